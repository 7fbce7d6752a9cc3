#pragma once

#include "platform/controls/ImageCodec.h"

#include <QString>

#include <cstdint>
#include <optional>

struct EditorContext;
class PdfDocument;
struct PdfPageSize;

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

// The first page of `document`, whose size is `size`, as a base image: its
// size in whole points at the scale of that size (ScaleForPdfPage), in whole
// pixels, stating the scale's resolution. The editor's conversion and the
// print and preview engines both make the page this way, so that a field
// stands on the same spot of the page in the editor and on paper. Nothing
// when the page cannot be rendered; RuntimeError (overflow) for a size no
// page has.
std::optional<LoadedImage> RenderPdfBaseImage(PdfDocument& document, const PdfPageSize& size);

// Page 1 of the PDF `pdfPath` rendered at the scale of its size as the
// 24-bit TIFF `tiffPath` with its resolution, and handed to the work area
// as its picture (the work area is hidden; the caller shows it again once
// the new image is set up). Result 0 when done; -2 when the PDF cannot be
// opened or has no page; -1 when a step failed (the page could not be
// rendered, the TIFF could not be written; message 301 for an unexpected
// error). On every failure the work area and an existing TIFF stay as they
// were. While the page renders only repaints run; no input is handled.
std::int32_t ConvertPDFAcrobat(EditorContext& ctx, const QString& pdfPath, const QString& tiffPath);

// Page 1 of the PDF that BaseImagePath names as the TIFF ConvertedImagePath
// through the printer-driver route. True when the conversion ran to its end
// (the caller checks the TIFF); false after a reported failure.
bool ConvertTiffFromPDF(EditorContext& ctx, QString& pdfPath);
