#pragma once

#include <QString>

struct EditorContext;

// The view switches other than the rulers. In each, `skipRefresh` false is
// the user's command: it marks the layout modified (the switches are saved
// with it) and refreshes the menus and the tools; the layout reader
// restoring the view passes true.

// Shows each of the six toolbars whose toggle tool ("ID_Standard",
// "ID_CommonProp", "ID_StringProp", "ID_ImageProp", "ID_FigureProp",
// "ID_StampProp") is down and hides the others, then lays the window out.
// With an image loaded the layout counts as modified and the menus and
// tools are refreshed.
bool ShowToolBar(EditorContext& ctx, bool imageLoaded);

// Shows the status bar while "ID_Statusbar" is down, else hides it, and
// records the switch in the layout's view settings. The caller lays the
// window out afterwards (RedrawWorkArea).
bool ShowStatusBar(EditorContext& ctx, bool skipRefresh);

// Opens the work area's pan window (250 x 250 pixels, "サムネイル画像", with
// the window's icon) or closes it, and records the "ID_Thumbnail" switch in
// the layout's view settings.
bool ShowThumbnail(EditorContext& ctx, bool show, bool skipRefresh);

// Writes the base image's panels of the status bar: 2 the paper size (from
// LxGetPaperSize; empty when the library knows no sheet near the page or
// cannot tell), 3 the resolution ("200x200(dpi)"), 4 the size in
// millimetres rounded up to a tenth ("210.0x297.0(mm)", ".5" below one) and
// 5 the file name of `imagePath`. A paper size that cannot be told never
// fails the refresh. Without a resolution panels 2 to 4 are emptied.
bool RefleshStatusBar(EditorContext& ctx, const QString& imagePath);
