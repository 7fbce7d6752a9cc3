#pragma once

#include <cstdint>

// The last pointer position of each kind of drag step, in display pixels.
// Zero at start and never reset: a step at the position of the previous
// step of its kind is skipped, even when that step belonged to an earlier
// drag.
struct LastMousePos {
    std::int32_t MoveX = 0, MoveY = 0;                // MoveMoveFrame
    std::int32_t SelectX = 0, SelectY = 0;            // ResizeSelectFrame
    std::int32_t ResizeX = 0, ResizeY = 0;            // ResizeResizeFrame
    std::int32_t VagueResizeX = 0, VagueResizeY = 0;  // ResizeResizeFrame2
    std::int32_t VagueMoveX = 0, VagueMoveY = 0;      // MoveMoveFrame2
};

// What the drag frames keep between the steps of a drag (and after it).
struct DragFrameState {
    LastMousePos lastMousePos;
    // Work-area pixels of the move box when the move frame was made; the
    // mouse-up turns the frame's final position minus these into the move.
    std::int32_t DragBoxLeft = 0;
    std::int32_t DragBoxTop = 0;
    // The show size of the field or vague area when its resize frame was
    // made, in display pixels; the aspect-ratio rule reads them.
    std::int32_t ResizeStartWidth = 0;
    std::int32_t ResizeStartHeight = 0;
};
