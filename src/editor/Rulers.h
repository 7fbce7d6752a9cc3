#pragma once

struct EditorContext;

// Lays the main window's client out: the horizontal ruler along the top,
// the vertical ruler along the left (17 pixels thick; the work area starts
// 19 pixels in from the top and left edges with the rulers on, 1 without),
// the work area in the rest, above the status bar while it is on; the work
// area is never smaller than 4 x 4 pixels. Then draws the rulers and
// repaints the window.
bool RedrawWorkArea(EditorContext& ctx);

// Draws the millimetre scales of the two rulers for the part of the base
// image that the work area shows at the current zoom and scroll position;
// nothing while the rulers are switched off ("ID_Ruler" up). Ticks are
// never closer than 4 pixels (every millimetre, then every 5, then long
// ticks every 10, 50, 100, 500 ... mm) and labels never closer than the
// width of "0000" plus 3 pixels. Without a scale (no base image) the rulers
// are cleared and nothing is drawn.
bool DrawRuler(EditorContext& ctx);

// Shows the rulers while "ID_Ruler" is down, hides them while it is up, and
// records the switch in the layout's view settings. The user's command
// (`skipRefresh` false) marks the layout modified and refreshes the menus
// and the tools; the layout reader restoring the view passes true. The
// caller lays the window out afterwards (RedrawWorkArea).
bool ShowRuler(EditorContext& ctx, bool skipRefresh);
