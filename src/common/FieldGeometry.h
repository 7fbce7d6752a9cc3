#pragma once

#include <cstdint>

// Origin corners: the corner from which a field's position is measured.
// Any value other than 0 to 3 counts as the top-left corner.
namespace OriginCode {
inline constexpr std::int32_t TopLeft = 0;
inline constexpr std::int32_t BottomLeft = 1;
inline constexpr std::int32_t TopRight = 2;
inline constexpr std::int32_t BottomRight = 3;
}  // namespace OriginCode

// Whether an origin corner measures X from the right edge.
constexpr bool MeasuresFromRight(std::int32_t origin) {
    return origin == OriginCode::TopRight || origin == OriginCode::BottomRight;
}

// Whether an origin corner measures Y from the bottom edge.
constexpr bool MeasuresFromBottom(std::int32_t origin) {
    return origin == OriginCode::BottomLeft || origin == OriginCode::BottomRight;
}

// A rotation a field can have: a whole quarter turn (0, 90, 180, 270).
constexpr bool IsRightAngle(std::int32_t angle) {
    return angle == 0 || angle == 90 || angle == 180 || angle == 270;
}

// A rotation that swaps a field's width and height.
constexpr bool IsQuarterTurn(std::int16_t angle) {
    return angle == 90 || angle == 270;
}
