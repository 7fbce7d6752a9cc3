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

// `points` whole points at `scale`, in whole pixels (half to even).
std::int64_t ScaledPixels(std::int32_t points, const PdfPageScale& scale);

// The most pixels a PDF page may have as a base image, at the resolution
// its scale gives: a larger page is refused before it is drawn (the renderer
// needs four bytes a pixel). Well above the sheets the scale table names (an
// A3 page at 216 dpi has 9 million): 4096 x 4096 pixels are a square sheet
// of 1.4 m at 72 dpi, of 2.9 m at the 36 dpi of sheets from B0 up.
inline constexpr std::int64_t kLargestPdfPagePixels = std::int64_t(1) << 24;

// The longest side a PDF page may have as a base image, in whole points
// (11.5 m): the editor keeps a page's size in 16-bit whole points.
inline constexpr std::int32_t kLargestPdfPageSide = 32767;

// A PDF page as a base image: its size in whole points (half to even), the
// scale of that size, and the picture's size in pixels.
struct PdfPagePixels {
    std::int32_t x = 0;
    std::int32_t y = 0;
    PdfPageScale scale;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Why a PDF page cannot become a base image.
enum class PdfPageRefusal {
    None,
    NoSize,    // a side not a number, or under one whole point
    TooLarge,  // a side over kLargestPdfPageSide, or over kLargestPdfPagePixels pixels
};

// The one rule by which a PDF page of `widthPt` x `heightPt` points becomes a
// base image, or is refused before it is drawn, on every route that draws
// one (the editor's own, the file-writing printer driver, the print and
// preview engines): a page that one route opens, the others open too, at
// the same size. `page` is filled when the page is accepted.
PdfPageRefusal PdfPageAsBaseImage(double widthPt, double heightPt, PdfPagePixels& page);
