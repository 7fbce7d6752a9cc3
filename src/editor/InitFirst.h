#pragma once

struct EditorContext;

// The start-up set-up of what lives for the whole run, once per process:
// the caption, the field-name and font lists, the applicability table, the
// field size limits, the editor settings of "EditorInfo.ini" ("MovePx",
// "VagueOrigin" and "GuidelineLimit", each range-checked and written back as
// kept), the PDF routes, the window rectangle, the default field
// properties and the tables sized once (guidelines and the undo store).
// False after a reported failure; the caller then ends the start-up.
bool InitFirst(EditorContext& ctx);
