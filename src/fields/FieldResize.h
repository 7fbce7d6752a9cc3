#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;
struct FieldShowPos;

// Gives the listed fields the rectangle of a resize frame (display pixels
// from the displayed image's top-left corner) dragged by sizing handle
// `handle`, at the mouse-up with shift mask `shift`.
//
// The frame is tested against the drag's candidate guidelines (the shared
// snap state takes the result); without Shift a caught edge is laid onto
// its guideline. A line moves only the end the handle grabbed (GetEndType)
// to the frame's corner away from its other end. Other kinds take the
// frame in whole millimetres; a field turned by a quarter takes it across.
//
// Dropped without a message: a width or height of 0 or less, or a left or
// top edge on the image's right or bottom edge. Refused with message 1208:
// a string or image field beyond its kind's size limit. Either way no field
// changes, its snap state included, and the result is true.
//
// Otherwise each field's snap state is recorded (attached where an edge
// lies on the caught guideline, or where it belongs to the group last
// selected) and the fields are shown again, selected.
bool ResizeField(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, std::int32_t left,
                 std::int32_t top, std::int32_t width, std::int32_t height, std::int16_t handle,
                 std::int16_t shift);

// Which end of a line a corner handle grabs: a left-column handle (0, 2)
// the left end, or on a vertical line the upper one; a right-column handle
// (5, 7) the right or lower end. Both ends on one point: the start. Sets
// `startMoves` for those four handles only.
bool GetEndType(EditorContext& ctx, const FieldShowPos& pos, std::int32_t handle, bool& startMoves);
