#pragma once

#include "editor/EditorState.h"

#include <QList>
#include <QRect>
#include <QSize>

// Where the main window opens, in screen pixels, for the rectangle kept at
// the last exit (twips). `screens` are the screens' available areas, the
// primary screen first; `designSize` is the window's design-time size.
//
// The window always opens shown normally on a screen the user can reach:
// - a rectangle that lies on a screen (enough of it to grab) stays there,
//   cut to that screen's size and moved inside it; a rectangle kept while
//   the window was maximised thus fills the screen;
// - a rectangle too small to be a working window (one kept while the window
//   was minimised) takes the design size;
// - a rectangle off every screen (a screen that has gone, a minimised
//   window's far-away place) is centred on the primary screen.
QRect PlaceMainWindow(const WindowRect& kept, QSize designSize, const QList<QRect>& screens);
