#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <cstddef>
#include <memory>

struct MeasuringFont;

// The fonts that fields are drawn or measured in, each resolved once per
// stored face, size, weight and slant and then held by the object that uses
// them (the text measurer, a work area's element layer, a page being made).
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
// go, and all of them when the owner goes. Qt's font cache is per thread:
// fonts are held only on the application's thread (elsewhere each call
// makes its font afresh), and an owner must go before the application does.
class ResolvedFonts {
public:
    // How many fonts each table may hold.
    static constexpr std::size_t kMaxDrawing = 256;
    static constexpr std::size_t kMaxMeasuring = 512;

    ResolvedFonts();
    ~ResolvedFonts();
    ResolvedFonts(const ResolvedFonts&) = delete;
    ResolvedFonts& operator=(const ResolvedFonts&) = delete;

    // Drawing: the installed family that stands for `face`, at `pixelSize`
    // whole pixels (at least 1).
    QFont ForDrawing(const QString& face, int pixelSize, bool bold, bool italic);

    // Measuring: the installed family that stands for the font's face, at
    // its size in points on a surface of 96 pixels per inch.
    QFontMetrics ForMeasuring(const MeasuringFont& font);

    // How many fonts each table holds now.
    std::size_t DrawingHeld() const;
    std::size_t MeasuringHeld() const;

    // How many of these holders the process has now: each belongs to the
    // object that uses its fonts, so none is left once those objects are.
    static std::size_t Holders();

    // The same fonts made afresh, held by nobody: for a single use.
    static QFont FreshDrawingFont(const QString& face, int pixelSize, bool bold, bool italic);
    static QFontMetrics FreshMeasuringMetrics(const MeasuringFont& font);

private:
    struct Tables;
    std::unique_ptr<Tables> tables_;
};
