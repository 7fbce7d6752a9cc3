#pragma once

struct EditorContext;

// The two pairs of option tools that set view settings of the open layout:
// they are no property tools of the selected fields and keep no cache
// entry. The click handler calls them after the toolbar has put the
// clicked tool of the pair down.

// The scaling quality, "ID_ScalingNormal" or "ID_ScalingHigh" down: the
// layout's ImageQuality (0 normal, 1 high) and the work area's PaintQuality
// (0, 2, repainted at once) follow the pressed tool; a change marks the
// layout modified. The
// menus and tools are refreshed after every click, changed or not. `busy`
// (the layout reader restoring the view) does nothing at all.
bool CtlOptScale(EditorContext& ctx, bool busy);

// The colour mode, "ID_ColorModeM" (0 monochrome) or "ID_ColorModeC" (1
// colour) down: the layout's ColorMode follows the pressed tool. Only a
// change marks the layout modified and refreshes menus and tools.
bool CtlOptColorMode(EditorContext& ctx);
