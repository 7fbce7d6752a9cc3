#include "fields/TextMeasure.h"

#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "platform/system/CodePage.h"

namespace {

// The fit search: a coarse pass in steps of 48 pixels, 60 steps, then
// single pixels inside the step where the text stopped fitting.
constexpr std::int32_t kCoarseStep = 48;
constexpr std::int32_t kCoarseSteps = 60;
constexpr double kPointsPerPixel = 0.75;
constexpr double kReferenceDpi = 96.0;

// Millimetres from pixels of the base image, any fraction counting as a
// whole millimetre.
std::int32_t PixelsToMmUp(EditorContext& ctx, std::int32_t pixels) {
    if (ctx.editor.baseImage.DotsPerMm == 0.0) Raise(VbError::DivisionByZero);
    double mm = 0;
    Require(CalcDecPoint(ctx, pixels / ctx.editor.baseImage.DotsPerMm, mm, RoundMode::Up, 0));
    return Vb::ToInt32(mm);
}

// True when the text, at `pixelSize`, reaches the limits.
bool Reaches(EditorContext& ctx, const QString& text, std::int32_t pixelSize, double limitW,
             double limitH) {
    ctx.frmMain.Font.Size = static_cast<float>(pixelSize * kPointsPerPixel);
    std::int32_t w = 0;
    std::int32_t h = 0;
    Require(GetStringFieldSize(ctx, text, w, h, 1));
    return w >= limitW || h >= limitH;
}

}  // namespace

bool GetStringFieldSize(EditorContext& ctx, const QString& text, std::int32_t& width,
                        std::int32_t& height, std::uint8_t inPixels) {
    return Guarded(ctx, "GetStringFieldSize", [&] {
        width = 0;
        height = 0;
        if (text.isEmpty()) return;
        if (!ctx.services.textMeasurer) Raise(VbError::ObjectRequired);
        const TextExtent extent =
            ctx.services.textMeasurer->Measure(ctx.frmMain.Font, CodePage::ToSystem(text));
        if (inPixels != 0) {
            width = extent.cx;
            height = extent.cy;
        } else {
            width = PixelsToMmUp(ctx, extent.cx);
            height = PixelsToMmUp(ctx, extent.cy);
        }
    });
}

void MeasureTextOnImage(EditorContext& ctx, const QString& fontName, bool bold, bool italic, double pixelSize,
                        const QString& text, std::int32_t& widthMm, std::int32_t& heightMm) {
    FontRestorer restore(ctx.frmMain.Font);
    double points = 0;
    Require(CalcDecPoint(ctx, ctx.editor.baseImage.BaseImageDpi / kReferenceDpi * pixelSize * kPointsPerPixel,
                         points, RoundMode::HalfUp, 2));
    MeasuringFont& font = ctx.frmMain.Font;
    font.Name = fontName;
    font.Bold = bold;
    font.Italic = italic;
    font.Size = static_cast<float>(points);
    Require(GetStringFieldSize(ctx, text, widthMm, heightMm, 0));
}

bool GetFitFontSize(EditorContext& ctx, std::int32_t widthMm, std::int32_t heightMm,
                    const FitTextInfo& info, double& size) {
    return Guarded(ctx, "GetFitFontSize", [&] {
        std::int32_t best = 0;
        {
            FontRestorer restore(ctx.frmMain.Font);
            MeasuringFont& font = ctx.frmMain.Font;
            font.Name = info.FontName;
            font.Bold = info.FontBold;
            font.Italic = info.FontItalic;

            double limitW = 0;
            double limitH = 0;
            Require(CalcDecPoint(ctx, widthMm * ctx.editor.baseImage.DotsPerMm, limitW, RoundMode::HalfUp, 0));
            Require(CalcDecPoint(ctx, heightMm * ctx.editor.baseImage.DotsPerMm, limitH, RoundMode::HalfUp, 0));

            std::int32_t k = 1;
            while (k <= kCoarseSteps && !Reaches(ctx, info.Text, kCoarseStep * k, limitW, limitH)) ++k;
            std::int32_t s = kCoarseStep * (k - 1) + 1;
            while (s <= kCoarseStep * k && !Reaches(ctx, info.Text, s, limitW, limitH)) ++s;
            best = s == 1 ? 1 : s - 1;
        }
        const double scale = ctx.editor.baseImage.BaseImageDpi / kReferenceDpi;
        if (scale == 0.0) Raise(VbError::DivisionByZero);
        double rounded = 0;
        Require(CalcDecPoint(ctx, best / scale, rounded, RoundMode::Down, 0));
        size = Vb::ToInt16(rounded);
    });
}
