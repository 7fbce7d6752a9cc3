#pragma once

#include <cstdint>

struct EditorContext;

// The zoom the tool shows (ZoomToolPercent): context/ToolValues.h.

// The zoom combo "ID_Zoom" (the view tools have no modes and no field
// list): takes the whole percentage from 1 to 100 left in its text (a
// trailing "%" dropped, a fraction cut off; outside the range message 1203)
// and, when it differs from the zoom last applied, shows the work area at
// that zoom: the work area's PaintZoom, every field's and vague area's Zoom
// and DisplayScale from the base image's resolution, every field, the vague
// area and the guidelines laid out anew with their selection, the view back
// at the image's top-left corner, the base image's facts, the menus and the
// rulers. `markModified` marks the layout modified (opening a layout gives
// false). A refused or unchanged value shows the zoom last applied again, or
// nothing before the first. Only while the toolbar is idle (not before the
// first layout, not while the program writes tool values) is anything
// applied. A magnifier that is on is suspended meanwhile and runs again
// at the end. Cache entry 1: the zoom applied.
bool CtlCboZoom(EditorContext& ctx, bool markModified);

// The zoom-in and zoom-out tools "ID_ZoomIn" and "ID_ZoomOut": write twice
// the zoom the combo shows (at most 100) or half of it rounded half up (at
// least 1) into the combo's text, then apply it as CtlCboZoom(true) does.
bool StepZoom(EditorContext& ctx, bool zoomIn);

// The colour-mode combo "ID_ColorMode": "ﾓﾉｸﾛ" (0) or "ﾌﾙｶﾗｰ" (1), the
// layout's ColorMode. An entry other than the layout's mode is kept and
// marks the layout modified; nothing is redrawn. Only an entry of the list
// is taken; another text shows the layout's mode again.
// Only while the toolbar is idle does anything happen. The argument is not
// read. Cache entry 0: the index applied.
bool CtlCboColorMode(EditorContext& ctx, std::int32_t unused);
