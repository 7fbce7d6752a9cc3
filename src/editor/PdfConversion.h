#pragma once

#include "common/PdfPageScale.h"
#include "platform/controls/ImageCodec.h"

#include <QString>

#include <cstdint>
#include <optional>

struct EditorContext;
class PdfDocument;
struct PdfPageSize;

// The first page of `document`, whose size is `size`, as a base image: its
// size in whole points at the scale of that size (PdfPageAsBaseImage), in
// whole pixels, stating the scale's resolution. The editor's conversion and
// the print and preview engines both make the page this way, so that a field
// stands on the same spot of the page in the editor and on paper. Nothing
// when the page is refused by its size, with the reason in the user's words
// in `refusal`, or when it cannot be rendered (`refusal` empty).
std::optional<LoadedImage> RenderPdfBaseImage(PdfDocument& document, const PdfPageSize& size, QString& refusal);

// Page 1 of the PDF `pdfPath` rendered at the scale of its size as the
// 24-bit TIFF `tiffPath` with its resolution, and handed to the work area
// as its picture (the work area is hidden; the caller shows it again once
// the new image is set up). Result 0 when done; -2 when the PDF cannot be
// used as a base image: it cannot be opened, has no page, or its first page
// is refused by its size, with the reason in `refusal` for message 1206
// (empty for a PDF that cannot be opened); -1 when a step failed (the page
// could not be rendered, the TIFF could not be written; message 301 for an
// unexpected error). On every failure the work area and an existing TIFF
// stay as they were. While the page renders only repaints run; no input is
// handled.
std::int32_t ConvertPDFAcrobat(EditorContext& ctx, const QString& pdfPath, const QString& tiffPath,
                               QString& refusal);

// Page 1 of the PDF that BaseImagePath names through the printer-driver
// route, written beside "TEMP/dummy.tif" (TakeDriverPage puts it in place).
// A job that the wait gave up on, or that stopped in an error, is cancelled.
// A PDF the print engine refused (its message shown) is not waited for.
// True when the conversion ran to its end (TakeDriverPage checks the page);
// false after a reported failure.
bool ConvertTiffFromPDF(EditorContext& ctx, QString& pdfPath);
