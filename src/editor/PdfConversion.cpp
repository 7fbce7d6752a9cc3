#include "editor/PdfConversion.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "platform/system/PdfDocuments.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr std::int32_t kConverted = 0;
constexpr std::int32_t kFailed = -1;
constexpr std::int32_t kNotOpened = -2;

// The arguments of the imaging control's Save: TIFF, 24 bits per pixel.
constexpr std::int32_t kTiffFormat = 87;
constexpr std::int32_t kTiffBits = 24;
constexpr std::int32_t kSaveQuality = 2;

// A size in points as whole points, the way a page reports its size.
std::int32_t WholePoints(double points) {
    if (!std::isfinite(points) || points <= 0 || points > std::numeric_limits<std::int16_t>::max()) {
        Raise(VbError::Overflow);
    }
    return static_cast<std::int32_t>(std::nearbyint(points));
}

std::int32_t Convert(EditorContext& ctx, const QString& pdfPath, const QString& tiffPath) {
    if (!ctx.services.pdfDocuments) Raise(VbError::ObjectRequired);
    const std::unique_ptr<PdfDocument> document = ctx.services.pdfDocuments->Open(pdfPath);
    if (!document) return kNotOpened;
    const std::optional<PdfPageSize> size = document->FirstPageSize();
    if (!size) return kNotOpened;
    std::optional<LoadedImage> page = RenderPdfBaseImage(*document, *size);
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

std::optional<LoadedImage> RenderPdfBaseImage(PdfDocument& document, const PdfPageSize& size) {
    const std::int32_t x = WholePoints(size.width);
    const std::int32_t y = WholePoints(size.height);
    const PdfPageScale scale = ScaleForPdfPage(x, y);
    const std::int64_t width = ScaledPixels(x, scale);
    const std::int64_t height = ScaledPixels(y, scale);
    // A page too large to draw is refused before the renderer allocates it.
    if (width * height > kLargestPdfPagePixels) return std::nullopt;
    return document.RenderFirstPage(scale.Dpi(), static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

std::int32_t ConvertPDFAcrobat(EditorContext& ctx, const QString& pdfPath, const QString& tiffPath) {
    std::int32_t result = kFailed;
    if (!Guarded(ctx, "ConvertPDFAcrobat", [&] { result = Convert(ctx, pdfPath, tiffPath); })) return kFailed;
    return result;
}
