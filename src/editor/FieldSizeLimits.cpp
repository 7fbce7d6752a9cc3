/*
 * Turns a budget of image memory into the largest field rectangle of a given shape. One function
 * solves for a single shape: budget to pixel count, pixel count to a whole scale, scale to
 * millimetres at 600 dpi. The other runs it for both start-up shapes and stores the results in the
 * editor state only when both succeeded.
 */
#include "editor/FieldSizeLimits.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"

#include <cmath>

namespace {

constexpr double kBitsPerPixel = 24;
constexpr double kBitsPerByte = 8;
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;
// Dots per millimetre at 600 dpi (600 / 25.4).
constexpr double kDotsPerMmAt600 = 23.62204724409449;

// Rounded towards minus infinity, range-checked like every narrowing.
std::int16_t FloorToInt16(double value) {
    if (!std::isfinite(value)) Raise(VbError::Overflow);
    return Vb::ToInt16(std::floor(value));
}

}  // namespace

bool CalcFieldSizeLimit(EditorContext& ctx, std::int16_t budget, float ratioW, float ratioH,
                        std::int16_t& maxWidth, std::int16_t& maxHeight) {
    return Guarded(ctx, "CalcFieldSizeLimit", [&] {
        const double w = ratioW;
        const double h = ratioH;
        // The number of 24-bit pixels the budget holds.
        const double pixels = std::floor(budget / kBitsPerPixel * kBitsPerByte * kBytesPerMegabyte);
        const double shape = w * h;
        if (shape == 0.0) Raise(VbError::DivisionByZero);
        const double quotient = pixels / shape;
        // The negated comparison refuses NaN too; ratios of opposite sign give a negative quotient
        // and end here, before the square root.
        if (!(quotient >= 0.0) || !std::isfinite(quotient)) Raise(VbError::InvalidCall);
        // The largest whole scale whose rectangle holds at most that many.
        const double scale = std::floor(std::sqrt(quotient));
        // For (100, 40, 7): 34,952,533 pixels / 280 give scale 353, so 40 * 353 = 14,120 dots or
        // 597.7 mm, kept as 597.
        const std::int16_t width = FloorToInt16(w * scale / kDotsPerMmAt600);
        const std::int16_t height = FloorToInt16(h * scale / kDotsPerMmAt600);
        maxWidth = width;
        maxHeight = height;
    });
}

bool SetFieldSizeLimits(EditorContext& ctx) {
    SizeMm strings;
    SizeMm images;
    if (!CalcFieldSizeLimit(ctx, 100, 40.0f, 7.0f, strings.width, strings.height)) return false;
    if (!CalcFieldSizeLimit(ctx, 100, 1.0f, 1.0f, images.width, images.height)) return false;
    ctx.editor.StringFieldMaxSize = strings;
    ctx.editor.ImageFieldMaxSize = images;
    return true;
}
