#pragma once

#include <cstdint>

struct EditorContext;

// Where the pointer is, shown while it moves over the work area. Positions
// are display pixels; millimetres are counted from the base image's
// top-left corner.

// The position panel of the status bar: "(X,Y)", or "(X0,Y0)-(X,Y)" from
// the pending press point while a gesture other than a move runs; empty
// when `show` is false.
bool SetPointInfo(EditorContext& ctx, bool show, std::int32_t x, std::int32_t y);

// The pointer marks across the two rulers: with `draw` they stand at (x, y),
// without they are taken away. The position is recorded
// (GuideDrawLastX/GuideDrawLastY) and each ruler shows its mark at the
// recorded position under the current display origin.
bool DrawGuideLine(EditorContext& ctx, bool draw, std::int32_t x, std::int32_t y);

// Puts the rulers' pointer marks where the recorded position lies under the
// current display origin (none while nothing is recorded). The rulers are
// drawn again after a scroll or a zoom, and the marks then follow the image.
void PlacePointerMarks(EditorContext& ctx);
