#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// Z-order and groups of fields.

// The order commands: one step toward the front or the back, to the top or
// to the bottom of the stacking.
namespace OrderMode {
inline constexpr std::uint8_t Front = 0;
inline constexpr std::uint8_t Back = 1;
inline constexpr std::uint8_t Top = 2;
inline constexpr std::uint8_t Bottom = 3;
}  // namespace OrderMode

// Moves the selected fields in the stacking. The stacking is cut into
// blocks (a run of selected fields, a group, a single field); one step
// passes one block. Selected blocks move, the fields inside a block keep
// their order; to the top the selected blocks keep their order, to the
// bottom they end reversed. All fields are then numbered 0, 1, 2 ... and
// laid out again. Another mode changes nothing.
bool ChangeFieldOrder(EditorContext& ctx, std::uint8_t mode);

// Makes the first `count` listed fields (in ascending Order) one new group,
// LastGroupNo its number, and gathers them, in their order, into one
// unbroken run directly under the topmost of them. All fields are then
// numbered 0, 1, 2 ... and laid out again.
bool SetGroupField(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, std::int16_t count);

// A group number that no field has: one above the highest in use (1 when
// none is), or, once 32767 is in use, the smallest positive number that
// none has.
bool GetNewGroupNo(EditorContext& ctx, std::int16_t& groupNo);

// GetNewGroupNo for code that already runs under the error convention.
std::int16_t NewGroupNo(EditorContext& ctx);
