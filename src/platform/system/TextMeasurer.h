#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// A font as the measuring surface takes it: face name as stored, size in
// points, bold and italic.
struct MeasuringFont {
    QString Name;
    float Size = 9.0f;
    bool Bold = false;
    bool Italic = false;

    bool operator==(const MeasuringFont&) const = default;
};

// The extent of a text in pixels.
struct TextExtent {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};

// The surface on which texts are measured, at 96 pixels per inch. The text
// comes in its code page 932 form, as it is drawn.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual TextExtent Measure(const MeasuringFont& font, const QByteArray& systemText) = 0;
    // True when a text never measures smaller in a larger size of the same
    // face (neither wider nor higher): the fit search may then bracket the
    // fitting size instead of stepping up to it, and finds the same size.
    virtual bool ExtentGrowsWithSize() const { return false; }

    // The fit search's answer for a question asked before: the first pixel
    // size at which `text` in the face reaches `limitW` or `limitH` pixels.
    // A measurer whose extents never change may keep the answers (a zoom
    // change fits every string field again, each in the same box); the
    // default keeps none.
    struct FitQuestion {
        const QString& fontName;
        bool bold = false;
        bool italic = false;
        const QString& text;
        double limitW = 0;
        double limitH = 0;
    };
    virtual std::optional<std::int32_t> KnownFit(const FitQuestion& /*question*/) const { return std::nullopt; }
    virtual void KeepFit(const FitQuestion& /*question*/, std::int32_t /*firstReaching*/) {}
};
