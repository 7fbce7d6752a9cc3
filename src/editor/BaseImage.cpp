#include "editor/BaseImage.h"

#include "common/ErrorConvention.h"
#include "common/FileOpenDialog.h"
#include "common/IniHelpers.h"
#include "common/Messages.h"
#include "common/Rounding.h"
#include "common/Units.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "editor/PdfConversion.h"
#include "editor/PdfDriverConversion.h"
#include "editor/ViewBars.h"

namespace {

// The result of the direct conversion for a PDF that cannot be opened.
constexpr std::int32_t kPdfNotOpened = -2;
// The TIFF a PDF page becomes, in the work folder.
const QString kConvertedImage = QStringLiteral("TEMP\\dummy.tif");

const QString kDialogTitle = QStringLiteral("ベース画像読込み");
const QString kTiffFilter = QStringLiteral("画像ファイル(*.tif;*.tiff)|*.tif;*.tiff");
const QString kPdfFilter = QStringLiteral("|Acrobat PDFファイル(*.pdf)|*.pdf");
constexpr std::int16_t kDialogFlags = 320;

// Whole millimetres of `pixels` at `dotsPerMm`, rounded half up.
std::int32_t PixelsToMm(EditorContext& ctx, std::int32_t pixels, double dotsPerMm) {
    if (dotsPerMm == 0.0) Raise(VbError::DivisionByZero);
    double mm = 0;
    Require(CalcDecPoint(ctx, pixels / dotsPerMm, mm, RoundMode::HalfUp, 0));
    return Vb::ToInt32(mm);
}

// A PDF may be chosen: the PDF component is installed, PDF base images are
// allowed and the chosen route works.
bool PdfRouteOffered(const PdfFacts& pdf) {
    if (!pdf.PdfOptionInstalled || pdf.PdfMode <= 0) return false;
    return pdf.PdfToTiffConvert != 0 ? pdf.PdfDriverPresent : pdf.AcrobatReady;
}

// The image check with the resolution test; a refused image is reported
// with the check's reason (message 1206).
bool ImagePasses(EditorContext& ctx, const QString& image) {
    bool ok = false;
    QString reason;
    Require(CheckImageFile(ctx, image, true, ok, reason));
    if (!ok) ShowMainMessage(ctx, MessageNo::ImageUnusable, reason);
    return ok;
}

// BaseImagePath names `path` while this lives; the previous path comes back
// on every way out.
class BaseImagePathLent {
public:
    BaseImagePathLent(EditorContext& ctx, const QString& path)
        : target_(ctx.editor.baseImage.BaseImagePath), previous_(target_) {
        target_ = path;
    }
    ~BaseImagePathLent() { target_ = previous_; }
    BaseImagePathLent(const BaseImagePathLent&) = delete;
    BaseImagePathLent& operator=(const BaseImagePathLent&) = delete;

private:
    QString& target_;
    QString previous_;
};


}  // namespace

bool ShowBaseImage(EditorContext& ctx, const QString& imagePath, bool load) {
    return Guarded(ctx, "ShowBaseImage", [&] {
        ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        BaseImageFacts& image = ctx.editor.baseImage;
        // A PDF is shown through the TIFF its page became. The direct route
        // has put that page into the work area already; it is not read
        // again.
        const PdfFacts& pdf = ctx.editor.pdf;
        const QString file = pdf.BaseImageIsPdf ? pdf.ConvertedImagePath : imagePath;
        const bool reading = load && !(pdf.BaseImageIsPdf && pdf.PdfToTiffConvert == 0);
        if (reading) {
            try {
                area.Load(file, 0, 0, -1);
            } catch (const RuntimeError&) {
                ShowMainMessage(ctx, MessageNo::ImageUnusable, QString());
                return;
            }
        }
        // A picture without a resolution has no millimetres: it cannot be
        // a base image. A picture just read for it is not kept on show.
        if (area.BitmapXRes <= 0) {
            if (area.Bitmap() == 0 && !reading) return;  // nothing shown, nothing to measure
            if (reading) area.SetBitmap(0);
            ShowMainMessage(ctx, MessageNo::ImageUnusable, kResolutionOutOfRange);
            return;
        }
        BaseImageFacts facts = image;
        facts.BaseImageDpi = Vb::ToInt16(static_cast<double>(area.BitmapXRes));
        facts.DotsPerMm = facts.BaseImageDpi * kInchesPerMm;
        facts.BaseImageWidthPx = Vb::ToInt32(static_cast<double>(area.BitmapWidth));
        facts.BaseImageWidthMm = PixelsToMm(ctx, facts.BaseImageWidthPx, facts.DotsPerMm);
        facts.BaseImageHeightPx = Vb::ToInt32(static_cast<double>(area.BitmapHeight));
        facts.BaseImageHeightMm = PixelsToMm(ctx, facts.BaseImageHeightPx, facts.DotsPerMm);
        facts.BaseImageBpp = area.BitmapBits;
        image = facts;
        Require(RefleshStatusBar(ctx, imagePath));
        image.BaseImagePath = imagePath;
    });
}

bool GetBaseImgPath(EditorContext& ctx, QString& path, bool& abandoned) {
    return Guarded(ctx, "GetBaseImgPath", [&] {
        abandoned = false;
        PdfFacts& pdf = ctx.editor.pdf;
        FileDialogInfo info;
        info.Title = kDialogTitle;
        info.Filter = PdfRouteOffered(pdf) ? kTiffFilter + kPdfFilter : kTiffFilter;
        info.Flags = kDialogFlags;
        info.Option = false;
        info.OwnerWnd = MainWindowHandle(ctx);
        bool cancelled = false;
        QString chosen;
        Require(OpenFileDialog(ctx, info, cancelled, chosen));
        if (cancelled) {
            abandoned = true;
            return;
        }

        // The facts of the image on show change only once the chosen one
        // has passed: a refused image leaves them as they were.
        if (GetFileExt(chosen) != QStringLiteral("pdf") || pdf.PdfMode == 0) {
            if (!ImagePasses(ctx, chosen)) {
                abandoned = true;
                return;
            }
            pdf.BaseImageIsPdf = false;
            path = chosen;
            return;
        }

        if (!pdf.PdfOptionInstalled) {
            ShowMainMessage(ctx, MessageNo::PdfOptionMissing, QString());
            abandoned = true;
            return;
        }
        if (!ctx.services.compImage) Raise(VbError::ObjectRequired);
        if (ctx.services.compImage->LxCheckAcrobatExec(1) != 1) {
            abandoned = true;
            return;
        }
        if (pdf.PdfToTiffConvert == 1 && !pdf.PdfDriverPresent) {
            ShowMainMessage(ctx, MessageNo::PdfDriverMissing, QString());
            abandoned = true;
            return;
        }

        const QString converted = WorkFolderPath(ctx, kConvertedImage);
        if (pdf.PdfToTiffConvert == 1) {
            // The driver route converts the file that BaseImagePath names;
            // afterwards it names the image on show again until that is
            // replaced.
            {
                BaseImagePathLent lent(ctx, chosen);
                QString pdfPath = chosen;
                Require(ConvertTiffFromPDF(ctx, pdfPath));
            }
            bool usable = false;
            Require(TakeDriverPage(ctx, converted, usable));
            if (!usable) {
                abandoned = true;
                return;
            }
        } else {
            if (!pdf.AcrobatReady) {
                ShowMainMessage(ctx, MessageNo::PdfRendererUnusable, QString());
                abandoned = true;
                return;
            }
            // The page converted here is already in the work area; its TIFF
            // needs no check.
            QString refusal;
            const std::int32_t result = ConvertPDFAcrobat(ctx, chosen, converted, refusal);
            if (result == kPdfNotOpened) {
                ShowMainMessage(ctx, MessageNo::ImageUnusable, refusal);
                abandoned = true;
                return;
            }
            if (result != 0) throw AlreadyReported{};
        }
        pdf.BaseImageIsPdf = true;
        pdf.ConvertedImagePath = converted;
        path = chosen;
    });
}

bool WorkAreaShowsPicture(const EditorContext& ctx) {
    return ctx.frmMain.ledWorkArea.Bitmap() != 0;
}
