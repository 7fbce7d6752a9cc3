#include "editor/BaseImage.h"

#include "common/ErrorConvention.h"
#include "common/FileOpenDialog.h"
#include "common/Rounding.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "editor/ViewBars.h"

namespace {

constexpr double kInchesPerMm = 0.03937007874015748;
constexpr std::int32_t kImageUnusable = 1206;

const QString kDialogTitle = QStringLiteral("ベース画像読込み");
const QString kTiffFilter = QStringLiteral("画像ファイル(*.tif;*.tiff)|*.tif;*.tiff");
constexpr std::int16_t kDialogFlags = 320;

// Whole millimetres of `pixels` at `dotsPerMm`, rounded half up.
std::int32_t PixelsToMm(EditorContext& ctx, std::int32_t pixels, double dotsPerMm) {
    if (dotsPerMm == 0.0) Raise(VbError::DivisionByZero);
    double mm = 0;
    Require(CalcDecPoint(ctx, pixels / dotsPerMm, mm, RoundMode::HalfUp, 0));
    return Vb::ToInt32(mm);
}

void ShowImageMessage(EditorContext& ctx, std::int32_t number, const QString& text) {
    Require(ShowMessage(ctx, number, ctx.common.MsgResult, kProgramTitle, text, MainWindowHandle(ctx)));
}


}  // namespace

bool ShowBaseImage(EditorContext& ctx, const QString& imagePath, bool load) {
    return Guarded(ctx, "ShowBaseImage", [&] {
        ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        BaseImageFacts& image = ctx.editor.baseImage;
        const bool reading = load;
        if (reading) {
            try {
                area.Load(imagePath, 0, 0, -1);
            } catch (const RuntimeError&) {
                ShowImageMessage(ctx, kImageUnusable, QString());
                return;
            }
        }
        // A picture without a resolution has no millimetres: it cannot be
        // a base image. A picture just read for it is not kept on show.
        if (area.BitmapXRes <= 0) {
            if (area.Bitmap() == 0 && !reading) return;  // nothing shown, nothing to measure
            if (reading) area.SetBitmap(0);
            ShowImageMessage(ctx, kImageUnusable, kResolutionOutOfRange);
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

// Least version: no PDF route is offered, so a chosen PDF goes to the image
// check like any other file and is refused there (message 1206). Still
// missing: the PDF settings read at start-up, the Acrobat check of the
// outside library, the two conversion routes that turn page 1 into the TIFF
// ("dummy.tif" of the work folder's "TEMP"), and the facts of a PDF base
// image (BaseImageIsPdf, ConvertedImagePath), which ShowBaseImage then loads
// in place of the PDF and a refused PDF leaves as they were.
bool GetBaseImgPath(EditorContext& ctx, QString& path, bool& abandoned) {
    return Guarded(ctx, "GetBaseImgPath", [&] {
        abandoned = false;
        FileDialogInfo info;
        info.Title = kDialogTitle;
        info.Filter = kTiffFilter;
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


        bool ok = false;
        QString reason;
        Require(CheckImageFile(ctx, chosen, true, ok, reason));
        if (!ok) {
            ShowImageMessage(ctx, kImageUnusable, reason);
            abandoned = true;
            return;
        }
        path = chosen;
    });
}
