#pragma once

#include <cmath>
#include <cstdint>

// Container positions of controls are kept in twips. The screen has 15
// twips per pixel on both axes.
inline constexpr float kTwipsPerPixelX = 15.0f;
inline constexpr float kTwipsPerPixelY = 15.0f;

// The same in whole numbers, for the window rectangles kept in twips.
inline constexpr std::int32_t kTwipsPerPixel = 15;

// A position or extent in twips as whole pixels, rounded to the nearest.
inline int WholePixelsX(float twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixelX));
}
inline int WholePixelsY(float twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixelY));
}
