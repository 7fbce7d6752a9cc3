#pragma once

#include "platform/system/PaintEventPump.h"
#include "platform/system/PdfDocuments.h"
#include "platform/system/PopplerPdfRenderer.h"

#include <chrono>
#include <functional>

// PDF documents through poppler linked in (the editor itself goes through
// the renderer module, DynamicPdfDocuments). A page is rendered on a worker
// thread while the calling thread waits; meanwhile it only lets pending
// paint requests through (`paintPending`, by default PumpPaintEvents), so
// the windows keep their pictures but no input, timer or other handler runs
// in between. A rendering that takes longer than `renderLimit` is stopped
// and gives nothing.
class PopplerPdfDocuments final : public PdfDocuments {
public:
    explicit PopplerPdfDocuments(std::function<void()> paintPending = PumpPaintEvents,
                                 std::chrono::milliseconds renderLimit = std::chrono::seconds(60));
    std::unique_ptr<PdfDocument> Open(const QString& path) override;

private:
    PopplerPdfRenderer renderer_;
};
