#pragma once

#include "platform/system/TextMeasurer.h"

#include <QString>

#include <cstdint>

struct EditorContext;

// Keeps the main window's measuring font and puts it back when the scope
// ends, however it ends.
class FontRestorer {
public:
    explicit FontRestorer(MeasuringFont& font) : font_(font), saved_(font) {}
    ~FontRestorer() { font_ = saved_; }
    FontRestorer(const FontRestorer&) = delete;
    FontRestorer& operator=(const FontRestorer&) = delete;

private:
    MeasuringFont& font_;
    MeasuringFont saved_;
};

// The text and font of a fit search; GetFitFontSize only reads it.
struct FitTextInfo {
    QString FontName;
    bool FontBold = false;
    bool FontItalic = false;
    QString Text;  // the text as it will be shown
};

// The extent of a text in the main window's measuring font: pixels with
// `inPixels` not 0, else whole millimetres of the base image, rounded up.
// An empty text measures 0 x 0.
bool GetStringFieldSize(EditorContext& ctx, const QString& text, std::int32_t& width,
                        std::int32_t& height, std::uint8_t inPixels);

// The extent in whole millimetres of the base image (rounded up) of a text
// in face `fontName` at `pixelSize` pixels (96 per inch), measured in the
// main window's font at the base image's resolution; the font is as before
// afterwards. Throws under the error convention.
void MeasureTextOnImage(EditorContext& ctx, const QString& fontName, bool bold, bool italic, double pixelSize,
                        const QString& text, std::int32_t& widthMm, std::int32_t& heightMm);

// The largest font size, in pixels at 96 pixels per inch, at which the text
// stays strictly inside a box of widthMm x heightMm on the base image. The
// measuring font is as before afterwards.
bool GetFitFontSize(EditorContext& ctx, std::int32_t widthMm, std::int32_t heightMm,
                    const FitTextInfo& info, double& size);
