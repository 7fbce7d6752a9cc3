#pragma once

#include <cstdint>

struct EditorContext;

// Decimal rounding modes of CalcDecPoint.
namespace RoundMode {
inline constexpr std::uint8_t HalfUp = 0;  // halves towards plus infinity
inline constexpr std::uint8_t Down = 1;    // towards minus infinity
inline constexpr std::uint8_t Up = 2;      // towards plus infinity
}  // namespace RoundMode

// Rounds `value` to `digits` decimals: 10^-d * round(10^d * value). Another
// mode leaves the scaled value unrounded. False (message 301) on a
// floating-point fault.
bool CalcDecPoint(EditorContext& ctx, double value, double& result, std::uint8_t mode,
                  std::int16_t digits);

// A pixel font size in points, px * 0.75 to the nearest half point (halves up).
bool GetStdFontSizePt(EditorContext& ctx, std::int16_t px, float& pt);
