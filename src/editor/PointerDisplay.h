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
// without they are taken away. The rulers draw them at the recorded
// position (GuideDrawLastX/GuideDrawLastY) under the current display
// origin, so a scroll moves them with the image.
bool DrawGuideLine(EditorContext& ctx, bool draw, std::int32_t x, std::int32_t y);
