#pragma once

#include "platform/system/PdfDocuments.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// A PDF renderer that hands back plain Qt pictures. It is what the renderer
// module (libvelmora_poppler) implements: only Qt types cross the module's
// border, and the program turns the pictures into its own decoded images
// (RenderedPdfDocuments), so no type of the program's image codec is ever
// made inside the module.
class PdfRendererDocument {
public:
    virtual ~PdfRendererDocument() = default;
    // The first page's size; nothing when the document has no page.
    virtual std::optional<PdfPageSize> FirstPageSize() = 0;
    // The first page rendered at `dpi` dots per inch on both axes into a
    // picture of exactly `widthPx` x `heightPx` pixels that states that
    // resolution; a null picture when it cannot be rendered.
    virtual QImage RenderFirstPage(double dpi, std::int32_t widthPx, std::int32_t heightPx) = 0;
};

class PdfRenderer {
public:
    virtual ~PdfRenderer() = default;
    // Null when the file is missing or is no PDF that can be read.
    virtual std::unique_ptr<PdfRendererDocument> Open(const QString& path) = 0;
};
