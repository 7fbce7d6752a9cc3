/*
 * Loads the PDF renderer module when a document is first opened and wraps the documents it gives
 * for the rest of the program. The renderer is created once and reused by later calls, while each
 * opened document is owned by its own wrapper. Rendered pictures are checked for size and
 * converted on their way through.
 */
#include "platform/system/RenderedPdfDocuments.h"

#include "common/Errors.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/ModuleEntries.h"

#include <QLibrary>

#include <cmath>

namespace {

class RenderedPdfDocument final : public PdfDocument {
public:
    explicit RenderedPdfDocument(std::unique_ptr<PdfRendererDocument> document) : document_(std::move(document)) {}

    std::optional<PdfPageSize> FirstPageSize() override { return document_->FirstPageSize(); }

    // A null picture or one of another size counts as no picture, so a caller that gets one can
    // rely on its dimensions. The stated resolution is a whole number: 150.5 dpi is recorded as
    // 151.
    std::optional<LoadedImage> RenderFirstPage(double dpi, std::int32_t widthPx, std::int32_t heightPx) override {
        QImage image = document_->RenderFirstPage(dpi, widthPx, heightPx);
        if (image.isNull() || image.width() != widthPx || image.height() != heightPx) return std::nullopt;
        LoadedImage picture = QtImageCodec::FromQImage(std::move(image));
        // The resolution exactly as asked, not as it comes back through
        // dots per metre.
        picture.info.XRes = picture.info.YRes = static_cast<std::int32_t>(std::lround(dpi));
        return picture;
    }

private:
    std::unique_ptr<PdfRendererDocument> document_;
};

}  // namespace

std::unique_ptr<PdfDocument> AsPdfDocument(std::unique_ptr<PdfRendererDocument> document) {
    if (!document) return nullptr;
    return std::make_unique<RenderedPdfDocument>(std::move(document));
}

DynamicPdfDocuments::DynamicPdfDocuments(QString folder, std::function<void()> paintPending,
                                         std::chrono::milliseconds renderLimit)
    : folder_(std::move(folder)), paintPending_(std::move(paintPending)), renderLimit_(renderLimit) {}

std::unique_ptr<PdfDocument> DynamicPdfDocuments::Open(const QString& path) {
    // A failed attempt leaves `renderer_` null, so the next call tries to load the module again.
    if (!renderer_) {
        // Only the module beside the program: a bare name would let the
        // loader take one from anywhere on its search path.
        QLibrary module(ModuleFile(folder_, kPdfRendererModule));
        // QLibrary does not unload in its destructor, so the renderer's code stays in place after
        // `module` goes out of scope.
        const auto create =
            module.load() ? reinterpret_cast<PdfRendererFactory>(module.resolve(kPdfRendererEntry)) : nullptr;
        // The factory gets the address of the member, not a copy. `renderer_` is declared after
        // `paintPending_` and so is destroyed before it.
        PdfRenderer* renderer = create ? create(&paintPending_, renderLimit_.count()) : nullptr;
        if (renderer == nullptr) {
            throw RuntimeError{VbError::FileNotFound, QStringLiteral("DLL '") +
                                                          QLatin1String(kPdfRendererModule) +
                                                          QStringLiteral("' が見つかりません。")};
        }
        renderer_.reset(renderer);
    }
    return AsPdfDocument(renderer_->Open(path));
}
