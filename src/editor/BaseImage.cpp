#include "editor/BaseImage.h"

#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "editor/ViewBars.h"

namespace {

constexpr double kInchesPerMm = 0.03937007874015748;
constexpr std::int32_t kImageUnusable = 1206;

// Whole millimetres of `pixels` at `dotsPerMm`, rounded half up.
std::int32_t PixelsToMm(EditorContext& ctx, std::int32_t pixels, double dotsPerMm) {
    if (dotsPerMm == 0.0) Raise(VbError::DivisionByZero);
    double mm = 0;
    Require(CalcDecPoint(ctx, pixels / dotsPerMm, mm, RoundMode::HalfUp, 0));
    return Vb::ToInt32(mm);
}

}  // namespace

// Least version: loads the named file itself and works out the facts from
// the work area's picture. Still missing: a PDF base image (its converted
// TIFF, and the page the Acrobat route already placed in the work area).
bool ShowBaseImage(EditorContext& ctx, const QString& imagePath, bool load) {
    return Guarded(ctx, "ShowBaseImage", [&] {
        ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        if (load) {
            try {
                area.Load(imagePath, 0, 0, -1);
            } catch (const RuntimeError&) {
                Require(ShowMessage(ctx, kImageUnusable, ctx.common.MsgResult, kProgramTitle, QString(),
                                    MainWindowHandle(ctx)));
                return;
            }
        }
        BaseImageFacts& image = ctx.editor.baseImage;
        image.BaseImageDpi = Vb::ToInt16(static_cast<double>(area.BitmapXRes));
        image.DotsPerMm = image.BaseImageDpi * kInchesPerMm;
        image.BaseImageWidthPx = Vb::ToInt32(static_cast<double>(area.BitmapWidth));
        image.BaseImageWidthMm = PixelsToMm(ctx, image.BaseImageWidthPx, image.DotsPerMm);
        image.BaseImageHeightPx = Vb::ToInt32(static_cast<double>(area.BitmapHeight));
        image.BaseImageHeightMm = PixelsToMm(ctx, image.BaseImageHeightPx, image.DotsPerMm);
        image.BaseImageBpp = area.BitmapBits;
        Require(RefleshStatusBar(ctx, imagePath));
        image.BaseImagePath = imagePath;
    });
}
