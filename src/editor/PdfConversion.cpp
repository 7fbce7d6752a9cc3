#include "editor/PdfConversion.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "platform/system/PdfDocuments.h"

#include <optional>

namespace {

constexpr std::int32_t kConverted = 0;
constexpr std::int32_t kFailed = -1;
// The PDF cannot be opened, has no page, or its page is refused by its size.
constexpr std::int32_t kNotUsable = -2;

// The arguments of the imaging control's Save: TIFF, 24 bits per pixel.
constexpr std::int32_t kTiffFormat = 87;
constexpr std::int32_t kTiffBits = 24;
constexpr std::int32_t kSaveQuality = 2;

// The reasons message 1206 gives for a page refused by its size.
const QString kPdfPageWithoutSizeReason = QStringLiteral("ファイルフォーマットが不正です。");
const QString kPdfPageTooLargeReason = QStringLiteral("ページが大きすぎます。");

std::int32_t Convert(EditorContext& ctx, const QString& pdfPath, const QString& tiffPath, QString& refusal) {
    if (!ctx.services.pdfDocuments) Raise(VbError::ObjectRequired);
    const std::unique_ptr<PdfDocument> document = ctx.services.pdfDocuments->Open(pdfPath);
    if (!document) return kNotUsable;
    const std::optional<PdfPageSize> size = document->FirstPageSize();
    if (!size) return kNotUsable;
    std::optional<LoadedImage> page = RenderPdfBaseImage(*document, *size, refusal);
    if (!refusal.isEmpty()) return kNotUsable;
    if (!page) return kFailed;

    // The page goes through the hidden control, which writes the TIFF; the
    // work area takes it only once the file is written, so a failure keeps
    // the picture on show.
    ImagingControlModel& clip = ctx.frmMain.LedClipBoard;
    ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    const auto dpi = static_cast<std::int16_t>(page->info.XRes);
    if (clip.PastePicture(std::move(*page)) != 0) return kFailed;
    clip.BitmapXRes = dpi;
    clip.BitmapYRes = dpi;
    const bool saved = clip.Save(tiffPath, kTiffFormat, kTiffBits, kSaveQuality, 0) == 0;
    if (!saved) {
        clip.SetBitmap(0);
        return kFailed;
    }
    area.Visible = false;
    while (area.Bitmap() != 0) area.SetBitmap(0);
    area.TakeBitmap(clip);
    clip.SetBitmap(0);
    return kConverted;
}

}  // namespace

std::optional<LoadedImage> RenderPdfBaseImage(PdfDocument& document, const PdfPageSize& size, QString& refusal) {
    refusal.clear();
    // A page too large to draw is refused before the renderer allocates it.
    PdfPagePixels page;
    switch (PdfPageAsBaseImage(size.width, size.height, page)) {
        case PdfPageRefusal::None: break;
        case PdfPageRefusal::NoSize: refusal = kPdfPageWithoutSizeReason; return std::nullopt;
        case PdfPageRefusal::TooLarge: refusal = kPdfPageTooLargeReason; return std::nullopt;
    }
    return document.RenderFirstPage(page.scale.Dpi(), static_cast<std::int32_t>(page.width),
                                    static_cast<std::int32_t>(page.height));
}

std::int32_t ConvertPDFAcrobat(EditorContext& ctx, const QString& pdfPath, const QString& tiffPath,
                               QString& refusal) {
    refusal.clear();
    std::int32_t result = kFailed;
    if (!Guarded(ctx, "ConvertPDFAcrobat", [&] { result = Convert(ctx, pdfPath, tiffPath, refusal); })) {
        return kFailed;
    }
    return result;
}
