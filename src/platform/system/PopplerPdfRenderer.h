#pragma once

#include "platform/system/PdfRenderer.h"

#include <chrono>
#include <functional>

// PDF pages rendered by poppler. A page is rendered on a worker thread while
// the calling thread waits; meanwhile it only calls `paintPending` (the
// program passes PumpPaintEvents), so the windows keep their pictures but no
// input, timer or other handler runs in between. A rendering that takes
// longer than `renderLimit` is stopped and gives nothing.
class PopplerPdfRenderer final : public PdfRenderer {
public:
    PopplerPdfRenderer(std::function<void()> paintPending, std::chrono::milliseconds renderLimit);
    std::unique_ptr<PdfRendererDocument> Open(const QString& path) override;

private:
    std::function<void()> paintPending_;
    std::chrono::milliseconds renderLimit_;
};
