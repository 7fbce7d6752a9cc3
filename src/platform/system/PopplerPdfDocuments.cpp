/*
 * Opens files with the poppler renderer it holds and hands each result through AsPdfDocument to
 * become a PdfDocument.
 */
#include "platform/system/PopplerPdfDocuments.h"

#include "platform/system/RenderedPdfDocuments.h"

PopplerPdfDocuments::PopplerPdfDocuments(std::function<void()> paintPending, std::chrono::milliseconds renderLimit)
    : renderer_(std::move(paintPending), renderLimit) {}

std::unique_ptr<PdfDocument> PopplerPdfDocuments::Open(const QString& path) {
    return AsPdfDocument(renderer_.Open(path));
}
