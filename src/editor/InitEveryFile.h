#pragma once

struct EditorContext;

// Returns the document state to that of an empty layout, before every new
// or opened layout: no base image (and not a PDF), no field, no guideline in
// use, no selection, no undo level, nothing to paste, no file name, zoom
// 100 %. What lives for the whole run stays: the settings, the PDF routes,
// the size limits, the default field properties, the sizes of the tables,
// and the layout's colour mode, image quality and view switches. The
// field and vague-area elements are left to the callers, which unload them
// first. The work area's picture is released, except a converted PDF page
// of the direct rendering route, which the next base image replaces.
bool InitEveryFile(EditorContext& ctx);
