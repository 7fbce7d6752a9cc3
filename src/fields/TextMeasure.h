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

// The largest font size, in pixels at 96 pixels per inch, at which the text
// stays strictly inside a box of widthMm x heightMm on the base image. The
// measuring font is as before afterwards.
bool GetFitFontSize(EditorContext& ctx, std::int32_t widthMm, std::int32_t heightMm,
                    const FitTextInfo& info, double& size);
