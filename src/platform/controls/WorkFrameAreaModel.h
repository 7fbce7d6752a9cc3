#pragma once

#include <cstdint>

// The drag-frame control of the work area.
//
// Least version: only FrameItemCount, which reads at least 1 at all times;
// the frames themselves (kinds, inner frames, placement, ClearFrame, ZOrder)
// and their drawing come with the drag frames.
class WorkFrameAreaModel {
public:
    std::int16_t FrameItemCount() const { return 1; }
};
