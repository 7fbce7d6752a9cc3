#include "common/PdfPageScale.h"

#include <cmath>
#include <initializer_list>

namespace {

// A page fits a sheet of `shortSide` x `longSide` points in either
// orientation.
bool Fits(std::int32_t x, std::int32_t y, std::int32_t shortSide, std::int32_t longSide) {
    return (x <= longSide && y <= shortSide) || (x <= shortSide && y <= longSide);
}

// A page is at least the sheet in either orientation.
bool AtLeast(std::int32_t x, std::int32_t y, std::int32_t shortSide, std::int32_t longSide) {
    return (x >= longSide && y >= shortSide) || (x >= shortSide && y >= longSide);
}

}  // namespace

PdfPageScale ScaleForPdfPage(std::int32_t x, std::int32_t y) {
    if (Fits(x, y, 595, 842)) return {4, 1};     // A4
    if (Fits(x, y, 842, 1191)) return {3, 1};    // A3
    if (Fits(x, y, 1191, 1684)) return {2, 1};   // A2
    if (AtLeast(x, y, 2920, 4127)) return {1, 2};  // B0 and larger
    return {1, 1};
}

std::int64_t ScaledPixels(std::int32_t points, const PdfPageScale& scale) {
    return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(points) * scale.multiplier / scale.divisor));
}

PdfPageRefusal PdfPageAsBaseImage(double widthPt, double heightPt, PdfPagePixels& page) {
    // Compared before any conversion: a size that is no number, or that no
    // whole number of the page's type holds, is refused as it stands.
    for (const double side : {widthPt, heightPt}) {
        if (!(side >= 0.5)) return PdfPageRefusal::NoSize;  // NaN included
    }
    for (const double side : {widthPt, heightPt}) {
        if (side > kLargestPdfPageSide + 0.5) return PdfPageRefusal::TooLarge;
    }
    PdfPagePixels sized;
    sized.x = static_cast<std::int32_t>(std::nearbyint(widthPt));
    sized.y = static_cast<std::int32_t>(std::nearbyint(heightPt));
    if (sized.x < 1 || sized.y < 1) return PdfPageRefusal::NoSize;  // 0.5 rounds to 0
    if (sized.x > kLargestPdfPageSide || sized.y > kLargestPdfPageSide) return PdfPageRefusal::TooLarge;
    sized.scale = ScaleForPdfPage(sized.x, sized.y);
    sized.width = ScaledPixels(sized.x, sized.scale);
    sized.height = ScaledPixels(sized.y, sized.scale);
    if (sized.width * sized.height > kLargestPdfPagePixels) return PdfPageRefusal::TooLarge;
    page = sized;
    return PdfPageRefusal::None;
}
