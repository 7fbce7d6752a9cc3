#pragma once

#include <cstdint>

struct EditorContext;

// Sets the work area's mouse capture while the pointer (x, y) (display
// pixels) is over its drawing area, which is the client less its scroll
// bars and less the shown thumbnail window and the floating toolbars; at
// the first move outside the capture is released. `inside` tells which; it
// is left unwritten while a toolbar menu or the context menu is open (the
// capture is then always released).
bool CtlCapture(EditorContext& ctx, std::int32_t x, std::int32_t y, bool& inside);
