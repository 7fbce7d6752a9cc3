#pragma once

struct EditorContext;

// The zoom in percent: the number at the start of the zoom tool's text (a
// whole percentage followed by "%"), 0 when the text starts with none.
// Throws under the error convention when the toolbar has no zoom tool.
double ZoomToolPercent(EditorContext& ctx);
