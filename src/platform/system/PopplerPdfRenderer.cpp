/*
 * Opens PDF files with poppler and renders their first page into a QImage under a time limit. Open
 * hands each document its own copy of the paint callback and the limit. Rendering runs through
 * RunBeside, and the two sides share one atomic flag: the waiting side sets it at the deadline,
 * and poppler reads it through RenderingStopped.
 */
#include "platform/system/PopplerPdfRenderer.h"

#include "platform/system/WorkBeside.h"

#include <poppler/qt6/poppler-qt6.h>

#include <atomic>
#include <cmath>

namespace {

constexpr double kMetresPerInch = 0.0254;

// Poppler asks this while it renders: true stops the rendering.
bool RenderingStopped(const QVariant& flag) {
    // The QVariant carries the flag's address as a number, so the atomic must outlive the
    // rendering.
    return reinterpret_cast<const std::atomic<bool>*>(flag.value<quintptr>())->load();
}

class PopplerPdfPage final : public PdfRendererDocument {
public:
    PopplerPdfPage(std::unique_ptr<Poppler::Document> document, std::function<void()> paintPending,
                   std::chrono::milliseconds renderLimit)
        : document_(std::move(document)), paintPending_(std::move(paintPending)), renderLimit_(renderLimit) {
        // The same smoothing of edges and text as poppler's own page
        // renderers use by default.
        document_->setRenderHint(Poppler::Document::Antialiasing, true);
        document_->setRenderHint(Poppler::Document::TextAntialiasing, true);
    }

    std::optional<PdfPageSize> FirstPageSize() override {
        if (document_->numPages() < 1) return std::nullopt;
        const std::unique_ptr<Poppler::Page> page = document_->page(0);
        if (!page) return std::nullopt;
        const QSizeF size = page->pageSizeF();
        return PdfPageSize{size.width(), size.height()};
    }

    QImage RenderFirstPage(double dpi, std::int32_t widthPx, std::int32_t heightPx) override {
        // Written as !(dpi > 0) so that a NaN is turned away as well as zero and negative values.
        if (!(dpi > 0) || widthPx <= 0 || heightPx <= 0 || document_->numPages() < 1) return {};
        std::unique_ptr<Poppler::Page> page = document_->page(0);
        if (!page) return {};

        std::atomic<bool> stop{false};
        const QVariant stopFlag = QVariant::fromValue(reinterpret_cast<quintptr>(&stop));
        // The steady clock keeps the limit unaffected by changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + renderLimit_;
        QImage image = RunBeside(
            [&] {
                return page->renderToImage(dpi, dpi, 0, 0, widthPx, heightPx, Poppler::Page::Rotate0, nullptr,
                                           nullptr, RenderingStopped, stopFlag);
            },
            [&] {
                if (paintPending_) paintPending_();
                // This only asks for the stop; the rendering ends when poppler next calls
                // RenderingStopped, so the limit can be overrun a little.
                if (std::chrono::steady_clock::now() >= deadline) stop = true;
            });
        // A stopped rendering may still return a partly drawn picture, so the flag counts even
        // when the image has the right size.
        if (stop || image.isNull() || image.width() != widthPx || image.height() != heightPx) return {};
        // QImage keeps its resolution in whole dots per metre: 300 dpi is 300 / 0.0254 = 11811.02,
        // stored as 11811.
        const int dotsPerMetre = static_cast<int>(std::lround(dpi / kMetresPerInch));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }

private:
    std::unique_ptr<Poppler::Document> document_;
    std::function<void()> paintPending_;
    std::chrono::milliseconds renderLimit_;
};

}  // namespace

PopplerPdfRenderer::PopplerPdfRenderer(std::function<void()> paintPending, std::chrono::milliseconds renderLimit)
    : paintPending_(std::move(paintPending)), renderLimit_(renderLimit) {
    // A file that is no PDF is a result, not a message on the terminal.
    Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
}

std::unique_ptr<PdfRendererDocument> PopplerPdfRenderer::Open(const QString& path) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // Poppler returns a document object even for a file that still needs its password, hence the
    // separate check.
    if (!document || document->isLocked()) return nullptr;
    return std::make_unique<PopplerPdfPage>(std::move(document), paintPending_, renderLimit_);
}
