#pragma once

#include "platform/controls/ImageCodec.h"

#include <QString>

#include <memory>
#include <optional>

// The size of a PDF page in points (1/72 inch), as its media box gives it
// after the page's rotation.
struct PdfPageSize {
    double width = 0;
    double height = 0;
};

// One open PDF document of the direct PDF route.
class PdfDocument {
public:
    virtual ~PdfDocument() = default;
    // The first page's size; nothing when the document has no page.
    virtual std::optional<PdfPageSize> FirstPageSize() = 0;
    // The first page rendered at `dpi` dots per inch on both axes into a
    // picture of `widthPx` x `heightPx` pixels from the page's top-left
    // corner (white beyond the page), stating that resolution; nothing when
    // it cannot be rendered.
    virtual std::optional<LoadedImage> RenderFirstPage(double dpi, std::int32_t widthPx,
                                                       std::int32_t heightPx) = 0;
};

// Opens PDF files for rendering.
class PdfDocuments {
public:
    virtual ~PdfDocuments() = default;
    // Null when the file is missing or is no PDF that can be read (damaged,
    // locked by a password).
    virtual std::unique_ptr<PdfDocument> Open(const QString& path) = 0;
};
