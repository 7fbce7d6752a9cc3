#pragma once

#include <cstdint>

struct EditorContext;

// The move frame: the outline that follows the pointer while the selected
// fields and guidelines are dragged. The fields stay where they are until
// the mouse-up applies the move.

// Makes the frame on the first pointer movement of a move drag, over the
// items where they are: one box around the selected fields with an inner
// rectangle per field, and one guideline frame per selected guideline.
// Moving fields alone makes every guideline a snap candidate.
bool MakeMoveFrame(EditorContext& ctx);

// Moves the frame for the pointer (x, y) in display pixels: the box inside
// the displayed image, snapped to a guideline while no guideline is
// dragged; the guideline frames by the pointer's distance, limited so that
// the fields snapped to them stay on the displayed image. A pointer where
// the previous move step was changes nothing.
bool MoveMoveFrame(EditorContext& ctx, std::int32_t x, std::int32_t y);

// The displayed size of the base image in display pixels at the current
// display scale, each rounded half up.
bool GetCurBaseImgSize(EditorContext& ctx, std::int32_t& width, std::int32_t& height);
