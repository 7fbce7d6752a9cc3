#pragma once

#include <cstdint>

struct EditorContext;

// The move and resize frames of the vague area: the field frames' twins on
// the vague-area table and elements. They never snap to guidelines, show
// no guideline frames and leave the snap state alone.

// Makes the move outline over the selected vague areas: the box of the
// first listed area, one inner rectangle per area. Nothing without a
// selected area.
bool MakeMoveFrame2(EditorContext& ctx);

// Moves the outline for the pointer (x, y), kept inside the displayed
// image. A pointer where the previous vague-area move step was changes
// nothing; so does a frame that was not made.
bool MoveMoveFrame2(EditorContext& ctx, std::int32_t x, std::int32_t y);

// Lays the resize outline over vague area `areaNo` and remembers its show
// size for the ratio rule of the field frames. `made` is set.
bool MakeResizeFrame2(EditorContext& ctx, std::int16_t areaNo, bool& made);

// Reshapes the outline for `handle` dragged to (x, y), kept on the displayed
// image; Shift changes nothing. Force runs the step at an unchanged pointer.
bool ResizeResizeFrame2(EditorContext& ctx, std::int16_t areaNo, std::int32_t x, std::int32_t y,
                        std::int16_t handle, std::int16_t shift, bool force);
