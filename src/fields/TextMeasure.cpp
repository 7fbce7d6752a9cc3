#include "fields/TextMeasure.h"

#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/Units.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "platform/system/CodePage.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The fit search: a coarse pass in steps of 48 pixels, 60 steps, then
// single pixels inside the step where the text stopped fitting.
constexpr std::int32_t kCoarseStep = 48;
constexpr std::int32_t kCoarseSteps = 60;

// Millimetres from pixels of the base image, any fraction counting as a
// whole millimetre.
std::int32_t PixelsToMmUp(EditorContext& ctx, std::int32_t pixels) {
    if (ctx.editor.baseImage.DotsPerMm == 0.0) Raise(VbError::DivisionByZero);
    double mm = 0;
    Require(CalcDecPoint(ctx, pixels / ctx.editor.baseImage.DotsPerMm, mm, RoundMode::Up, 0));
    return Vb::ToInt32(mm);
}

// The text's extent in pixels at `pixelSize`, in the measuring font.
TextExtent ExtentAt(EditorContext& ctx, const QString& text, std::int32_t pixelSize) {
    ctx.frmMain.Font.Size = static_cast<float>(pixelSize * kPointsPerPixel);
    TextExtent extent;
    Require(GetStringFieldSize(ctx, text, extent.cx, extent.cy, 1));
    return extent;
}

// The largest size the search tries, and the first one past it.
constexpr std::int32_t kLargestTried = kCoarseStep * (kCoarseSteps + 1);

// The first pixel size from 1 to kLargestTried at which the text reaches
// the limits, or kLargestTried + 1 when none does, found as the two passes
// find it: every coarse step up to the first that reaches, then every pixel
// of that step.
std::int32_t FirstReachingByPasses(const std::function<bool(std::int32_t)>& reaches) {
    std::int32_t k = 1;
    while (k <= kCoarseSteps && !reaches(kCoarseStep * k)) ++k;
    std::int32_t s = kCoarseStep * (k - 1) + 1;
    while (s <= kCoarseStep * k && !reaches(s)) ++s;
    return s;
}

// The same size, for a measurer whose extents never shrink as the size
// grows: then "reaches" holds from one size upwards, and that size is
// bracketed from a guess and narrowed by halves. The guess scales the
// extent at the first coarse step to the limits, so that a few
// measurements find what the passes find in up to 108, and the fields of a
// layout, whose fits lie close together, are measured at the same few sizes
// (each size of a face is a font resolved anew the first time).
std::int32_t FirstReachingByBracket(const std::function<bool(std::int32_t)>& reaches,
                                    const std::function<TextExtent(std::int32_t)>& extentAt, double limitW,
                                    double limitH) {
    const TextExtent first = extentAt(kCoarseStep);
    // The size at which each extent, grown or shrunk in proportion, meets
    // its limit.
    double guess = kLargestTried + 1;
    if (first.cx > 0) guess = std::min(guess, limitW * kCoarseStep / first.cx);
    if (first.cy > 0) guess = std::min(guess, limitH * kCoarseStep / first.cy);
    // A bracket: the largest size known to fit (0 for none) and the smallest
    // known to reach (kLargestTried + 1 stands for none), and a probe inside
    // it at the guess.
    std::int32_t fits = 0, reached = kLargestTried + 1, probe = 0;
    if (first.cx >= limitW || first.cy >= limitH) {
        // Reaches at the first step already: the size lies below it.
        reached = kCoarseStep;
        probe = static_cast<std::int32_t>(std::clamp(std::ceil(guess), 1.0, kCoarseStep - 1.0));
    } else {
        fits = kCoarseStep;
        probe = static_cast<std::int32_t>(
            std::clamp(std::ceil(guess), kCoarseStep + 1.0, static_cast<double>(kLargestTried)));
    }
    // The bracket widened from the probe by doubling steps.
    std::int32_t step = 1;
    if (reaches(probe)) {
        reached = probe;
        while (reached - fits > 1) {
            const std::int32_t below = std::max(fits + 1, reached - step);
            if (!reaches(below)) {
                fits = below;
                break;
            }
            reached = below;
            step *= 2;
        }
    } else {
        fits = probe;
        while (reached - fits > 1) {
            const std::int32_t above = std::min(reached - 1, fits + step);
            if (reaches(above)) {
                reached = above;
                break;
            }
            fits = above;
            step *= 2;
        }
    }
    while (reached - fits > 1) {
        const std::int32_t mid = fits + (reached - fits) / 2;
        (reaches(mid) ? reached : fits) = mid;
    }
    return reached;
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

            const auto extentAt = [&](std::int32_t px) { return ExtentAt(ctx, info.Text, px); };
            const auto reaches = [&](std::int32_t px) {
                const TextExtent e = extentAt(px);
                return e.cx >= limitW || e.cy >= limitH;
            };
            TextMeasurer* measurer = ctx.services.textMeasurer.get();
            const TextMeasurer::FitQuestion question{info.FontName, info.FontBold, info.FontItalic,
                                                     info.Text, limitW, limitH};
            std::optional<std::int32_t> s = measurer ? measurer->KnownFit(question) : std::nullopt;
            if (!s) {
                const bool grows = measurer && measurer->ExtentGrowsWithSize();
                s = grows ? FirstReachingByBracket(reaches, extentAt, limitW, limitH) : FirstReachingByPasses(reaches);
                if (measurer) measurer->KeepFit(question, *s);
            }
            best = *s == 1 ? 1 : *s - 1;
        }
        const double scale = ctx.editor.baseImage.BaseImageDpi / kReferenceDpi;
        if (scale == 0.0) Raise(VbError::DivisionByZero);
        double rounded = 0;
        Require(CalcDecPoint(ctx, best / scale, rounded, RoundMode::Down, 0));
        size = Vb::ToInt16(rounded);
    });
}
