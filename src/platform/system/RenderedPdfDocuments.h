#pragma once

#include "platform/system/PaintEventPump.h"
#include "platform/system/PdfDocuments.h"
#include "platform/system/PdfRenderer.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// A renderer's document as the program's PdfDocument: its pictures become
// decoded images of the program's codec (QtImageCodec) stating exactly the
// resolution asked for. Null stays null.
std::unique_ptr<PdfDocument> AsPdfDocument(std::unique_ptr<PdfRendererDocument> document);

// PDF documents through the renderer module (libvelmora_poppler in
// `folder`), loaded on the first Open and kept loaded. While a page renders
// only `paintPending` runs on the calling thread; a rendering longer than
// `renderLimit` gives nothing. Open throws RuntimeError (file not found, as
// for the other libraries of the program) when the module cannot be loaded
// or lacks its entry.
class DynamicPdfDocuments final : public PdfDocuments {
public:
    explicit DynamicPdfDocuments(QString folder, std::function<void()> paintPending = PumpPaintEvents,
                                 std::chrono::milliseconds renderLimit = std::chrono::seconds(60));
    std::unique_ptr<PdfDocument> Open(const QString& path) override;

private:
    QString folder_;
    std::function<void()> paintPending_;
    std::chrono::milliseconds renderLimit_;
    std::unique_ptr<PdfRenderer> renderer_;
};
