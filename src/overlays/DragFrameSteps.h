#pragma once

#include "platform/controls/WorkFrameAreaModel.h"

#include <cstdint>
#include <vector>

struct EditorContext;
struct FieldSlot;

// The steps that the drag frames of fields and their vague-area twins
// share. They throw under the error convention; the procedures that call
// them report.

// Work-area pixels as the twips of the frame controls.
float TwipsX(double pixels);
float TwipsY(double pixels);

// A drag step at the pointer (x, y): false when the pointer is where the
// previous step of this kind was and the step is not forced; otherwise the
// pointer becomes that previous position.
bool IsNewStep(std::int32_t& lastX, std::int32_t& lastY, std::int32_t x, std::int32_t y,
               bool force = false);

// A rectangle in display pixels, or in work-area pixels where said.
struct FrameBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Makes a move outline: the box at `left`, `top` (display pixels) with the
// extent of the frame and the inner rectangles. DragBoxLeft/DragBoxTop
// become the box's work-area position.
void ShowMoveOutline(EditorContext& ctx, std::int32_t left, std::int32_t top, std::int32_t frameWidth,
                     std::int32_t frameHeight, std::vector<FrameRect> rects);

// The work-area position of the move box for the pointer (x, y): moved by
// the pointer's distance from the mouse-down point and kept inside the
// displayed image; a box larger than the image keeps its left (top) edge on
// the image's edge.
FrameBox MovedBox(EditorContext& ctx, std::int32_t x, std::int32_t y);

// Makes a resize outline over a show rectangle, the frame's extent that of
// the rectangle.
void ShowResizeOutline(EditorContext& ctx, const FieldSlot& slot);

// The dragged point (x1, y1) and the fixed point (x2, y2) of a resize by
// `handle` at the pointer (x, y), from the show rectangle in `slot`. A
// handle code outside 0 to 7 is an invalid call.
struct HandlePoints {
    std::int32_t x1 = 0, y1 = 0;
    std::int32_t x2 = 0, y2 = 0;
};
HandlePoints ResizeHandlePoints(const FieldSlot& slot, std::int16_t handle, std::int32_t x, std::int32_t y);

// The rectangle between the two points, limited to the displayed image: a
// side past the left or top edge comes to the edge, the fixed point's
// coordinate giving the extent; one past the right or bottom edge ends
// there.
FrameBox ResizedBox(EditorContext& ctx, const HandlePoints& p);

// Reshapes the outline to `box` (display pixels) after a resize step.
void PlaceResizeOutline(EditorContext& ctx, const FrameBox& box);
