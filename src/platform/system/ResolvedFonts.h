#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <cstddef>

struct MeasuringFont;

// The fonts that fields are drawn and measured in, each resolved once per
// stored face, size, weight and slant and then held.
//
// Qt makes a font engine the first time a font is used (a fontconfig match
// and a font file opened at that size) and keeps it in its font cache only
// while something refers to it: a font made afresh for each drawing or
// measurement is matched again once the cache has trimmed its engine, which
// it does as soon as it has grown past a few megabytes, during the very paint
// that needs the engines. A layout in several faces and sizes then pays for
// its fonts again on every Open, zoom change and save. The fonts held here
// keep their engines referenced, so the cache keeps them, and a field's cost
// does not depend on how many fonts the layout uses.
//
// A held font is the very font a fresh one would be (the same request, so
// Qt hands out the same engine): extents and pixels stay what they were.
// Each table holds the fonts used last, up to its bound; the rest are let
// go. The fonts are held on the application's thread only (Qt's font cache
// is per thread); elsewhere each call makes its font afresh.
namespace ResolvedFonts {

// Drawing: the installed family that stands for `face`, at `pixelSize`
// whole pixels (at least 1).
QFont ForDrawing(const QString& face, int pixelSize, bool bold, bool italic);

// Measuring: the installed family that stands for the font's face, at its
// size in points on a surface of 96 pixels per inch.
QFontMetrics ForMeasuring(const MeasuringFont& font);

// How many fonts each table may hold, and holds now.
inline constexpr std::size_t kMaxDrawing = 256;
inline constexpr std::size_t kMaxMeasuring = 512;
std::size_t DrawingHeld();
std::size_t MeasuringHeld();

}  // namespace ResolvedFonts
