#pragma once

// Container positions of controls are kept in twips. The screen has 15
// twips per pixel on both axes.
inline constexpr float kTwipsPerPixelX = 15.0f;
inline constexpr float kTwipsPerPixelY = 15.0f;
