#pragma once

#include <cstdint>

// The zoom at which a PDF page of `x` x `y` whole points becomes a base
// image: multiplier / divisor of its size in points, and so 72 x multiplier
// / divisor dots per inch, which keeps the page's physical size. By the
// first sheet the page fits in either orientation: A4 4/1, A3 3/1, A2 2/1;
// a page of at least B0 1/2; any other 1/1.
struct PdfPageScale {
    std::int32_t multiplier = 1;
    std::int32_t divisor = 1;
    double Dpi() const { return 72.0 * multiplier / divisor; }
    std::int32_t ZoomPercent() const { return multiplier * 100 / divisor; }
    bool operator==(const PdfPageScale&) const = default;
};
PdfPageScale ScaleForPdfPage(std::int32_t x, std::int32_t y);
