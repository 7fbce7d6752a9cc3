#pragma once

#include <QString>

// Font sizes and line widths are kept in pixels of a 96-dpi screen, whatever
// the screen; a point is 0.75 of such a pixel.
inline constexpr double kReferenceDpi = 96.0;
inline constexpr double kPointsPerPixel = 0.75;

// The suffix of a font size in points as the font-size tools show it
// ("10.5pt").
inline const QString kPointSuffix = QStringLiteral("pt");

// A millimetre in inches (1 / 25.4), for a base image's pixels at its dpi.
inline constexpr double kInchesPerMm = 0.03937007874015748;
