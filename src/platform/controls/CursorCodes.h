#pragma once

#include <cstdint>

// The cursor codes of a control's MousePointer member.
namespace CursorCode {
inline constexpr std::int16_t Default = 0;
inline constexpr std::int16_t Cross = 2;
inline constexpr std::int16_t SizeNESW = 6;  // bottom-left and top-right handles
inline constexpr std::int16_t SizeNS = 7;    // top-centre and bottom-centre handles
inline constexpr std::int16_t SizeNWSE = 8;  // top-left and bottom-right handles
inline constexpr std::int16_t SizeWE = 9;    // middle-left and middle-right handles
inline constexpr std::int16_t Hourglass = 11;
inline constexpr std::int16_t SizeAll = 15;  // a body or a guideline: a press moves it
}  // namespace CursorCode

// Whether a cursor is one of the four sizing cursors.
inline bool IsSizingCursor(std::int16_t cursor) {
    return cursor >= CursorCode::SizeNESW && cursor <= CursorCode::SizeWE;
}
