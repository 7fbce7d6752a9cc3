#pragma once

#include "platform/system/TextMeasurer.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <memory>

// Measures texts with Qt's font metrics at 96 pixels per inch, in the
// installed family that stands for the stored face name. Fitting a font
// measures the same texts in the same fonts again at every zoom change, so
// the metrics of each font and the extent of each text are kept (the
// installed fonts do not change while the program runs); both tables are
// bounded.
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

    QHash<QString, std::shared_ptr<QFontMetrics>> metrics_;
    QHash<QString, TextExtent> extents_;
    QHash<QString, std::int32_t> fits_;
};
