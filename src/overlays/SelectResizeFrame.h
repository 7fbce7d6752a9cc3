#pragma once

#include <cstdint>

struct EditorContext;

// The rubber band, which selects fields or draws a new field or the vague
// area, and the resize frame of one field.

// Tool codes of the rubber band besides the field-drawing edit modes.
namespace BandTool {
inline constexpr std::int32_t Selection = 1;  // EditMode 1
inline constexpr std::int32_t Line = 4;       // EditMode 4, a new line
inline constexpr std::int32_t VagueArea = 12; // VagueEditMode 12
}  // namespace BandTool

// Shows the band with zero size where the last move box started, on the
// first pointer movement; every guideline becomes a snap candidate.
bool MakeSelectFrame(EditorContext& ctx);

// Spans the band from the mouse-down point to the pointer (x, y). With
// snap, the pointer is kept on the displayed image and the band's edges are
// tested against the guidelines (the result stays for the mouse-up). With
// the stamp tool down, or Shift with any tool but the selection, the line
// tool draws only across or down and the others draw a square that stays on
// the displayed image. Force runs the step at an unchanged pointer.
bool ResizeSelectFrame(EditorContext& ctx, std::int32_t tool, std::int32_t x, std::int32_t y, bool snap,
                       std::int16_t shift, bool force);

// Lays the resize outline over field `fieldNo` on the first movement of a
// handle drag and remembers its show size for the ratio rule (not of a
// line); every guideline becomes a snap candidate. `made` is set.
bool MakeResizeFrame(EditorContext& ctx, std::int16_t fieldNo, bool& made);

// Reshapes the outline for `handle` dragged to (x, y): the dragged point
// snapped to the guidelines, the outline kept on the displayed image; with
// Shift, or for a stamp, a line becomes horizontal or vertical through its
// fixed end and a corner keeps the start ratio. Force runs the step at an
// unchanged pointer.
bool ResizeResizeFrame(EditorContext& ctx, std::int16_t fieldNo, std::int32_t x, std::int32_t y,
                       std::int16_t handle, std::int16_t shift, bool force);
