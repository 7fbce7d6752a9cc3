#pragma once

#include "common/CoordinateConversion.h"

#include <cstdint>

struct EditorContext;

// Alignment and even spacing of the selected fields.

// What GetFieldShowSpecificPos measures of a field, in millimetres.
namespace ShowPosPart {
inline constexpr std::uint8_t Left = 0;
inline constexpr std::uint8_t Right = 1;
inline constexpr std::uint8_t Top = 2;
inline constexpr std::uint8_t Bottom = 3;
inline constexpr std::uint8_t CentreX = 4;
inline constexpr std::uint8_t CentreY = 5;
}  // namespace ShowPosPart

// The edges ArrangeField aligns (the same numbers as the edges above).
namespace ArrangeMode {
inline constexpr std::uint8_t Left = 0;
inline constexpr std::uint8_t Right = 1;
inline constexpr std::uint8_t Top = 2;
inline constexpr std::uint8_t Bottom = 3;
}  // namespace ArrangeMode

// The directions EvenArrangeField spaces along.
namespace EvenArrangeMode {
inline constexpr std::uint8_t Across = 0;
inline constexpr std::uint8_t Down = 1;
}  // namespace EvenArrangeMode

// One edge or centre of a field from its position record, as a whole
// millimetre (rounded half to even). A line is measured by its end points;
// a field turned by 90 or 270 degrees covers its height across and its
// width down. A centre counts the field as covering its extent e from its
// start: start + floor((e + 1) / 2) - 1. Another mode leaves `value` alone.
bool GetFieldShowSpecificPos(EditorContext& ctx, std::uint8_t mode, const FieldShowPos& pos,
                             std::int32_t& value);

// Moves the selected fields so that the chosen edge of each lies on the
// outermost such edge of the selection (lines keep length and direction).
// Only fields that really move change: the undo snapshot comes first, then
// each moving field loses its snap links, then the fields are shown and the
// menus and tools refreshed. When nothing moves, nothing changes and no
// snapshot is taken.
bool ArrangeField(EditorContext& ctx, std::uint8_t mode);

// Moves the selected fields along one axis so that their centres are evenly
// spaced between the two outermost centres; the first gaps take the
// remainder of the division, one millimetre each. Snapshot, snap links and
// refresh as in ArrangeField.
bool EvenArrangeField(EditorContext& ctx, std::uint8_t mode);
