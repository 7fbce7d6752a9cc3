#pragma once

struct EditorContext;

// Returns the document to an empty layout before every new or opened
// layout: no base image, no field, no guideline, no selection, no undo
// level, nothing copied, no file name, zoom 100. What lives for the whole
// run (settings, PDF flags, size limits, default properties, table sizes,
// the view switches) is kept.
bool InitEveryFile(EditorContext& ctx);
