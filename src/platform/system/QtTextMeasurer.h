#pragma once

#include "platform/system/ResolvedFonts.h"
#include "platform/system/TextMeasurer.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// Measures texts with Qt's font metrics at 96 pixels per inch, in the
// installed family that stands for the stored face name, each font resolved
// once and held by the measurer.
// Fitting a font measures the same texts in the same fonts again at every
// zoom change, so the extent of each text is kept (the installed fonts do not
// change while the program runs); the table is bounded.
class QtTextMeasurer final : public TextMeasurer {
public:
    TextExtent Measure(const MeasuringFont& font, const QByteArray& systemText) override;
    // A text's advance is the sum of its glyphs' scaled advances and its
    // height the font's ascent and descent, each of which grows with the
    // size of a scalable face.
    bool ExtentGrowsWithSize() const override { return true; }
    // The extents never change, nor then the fits found with them.
    std::optional<std::int32_t> KnownFit(const FitQuestion& question) const override;
    void KeepFit(const FitQuestion& question, std::int32_t firstReaching) override;

private:
    static QString FontKey(const MeasuringFont& font);
    static QString FitKey(const FitQuestion& question);

    ResolvedFonts fonts_;
    QHash<QString, TextExtent> extents_;
    QHash<QString, std::int32_t> fits_;
};
