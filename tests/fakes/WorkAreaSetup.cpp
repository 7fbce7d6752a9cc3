#include "fakes/WorkAreaSetup.h"

#include "common/VbNumeric.h"
#include "common/ToolIds.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::int32_t kGuidelineSlots = 10;

// Reads any file as a blank page of one size and resolution.
class BlankPageCodec final : public ImageCodec {
public:
    explicit BlankPageCodec(ImageFileInfo info) : info_(info) {}
    std::optional<ImageFileInfo> ReadInfo(const QString&) override { return info_; }
    std::optional<LoadedImage> Load(const QString&) override {
        // The path is ignored and the decoded image is default-constructed; only the size and
        // resolution in info_ matter.
        return LoadedImage{info_, std::make_shared<DecodedImage>()};
    }
    std::optional<LoadedImage> FromClipboard() override { return std::nullopt; }
    bool SaveTiff(const LoadedImage&, const QString&, int, double, double) override { return false; }

private:
    ImageFileInfo info_;
};

}  // namespace

void ShowBlankPage(TestContext& t, std::int32_t width, std::int32_t height, std::int32_t dpi) {
    ImagingControlModel& area = t.ctx.frmMain.ledWorkArea;
    if (area.Bitmap() != 0) return;
    ImageCodec* kept = area.CurrentCodec();
    BlankPageCodec page(ImageFileInfo{width, height, 1, dpi, dpi});
    // The codec is a local object whose address the work area now holds, so the former codec must
    // be put back before this function returns.
    area.SetCodec(&page);
    // The file's four bytes are no image; the codec in place never reads them.
    area.Load(t.WriteBytes(QStringLiteral(".workarea-page.tif"), "page"), 0, 0, 0);
    area.SetCodec(kept);
}

void SetUpWorkArea(TestContext& t, int zoom, int dpi) {
    EditorContext& ctx = t.ctx;
    BaseImageFacts& image = ctx.editor.baseImage;
    image.BaseImageDpi = static_cast<std::int16_t>(dpi);
    image.BaseImageBpp = 1;
    // At 200 dpi this is 210 / 25.4 * 200 = 1653.5, rounded to 1654, and the height rounds to
    // 2339: the default page size of ShowBlankPage.
    image.BaseImageWidthPx = static_cast<std::int32_t>(std::lround(210 / 25.4 * dpi));
    image.BaseImageHeightPx = static_cast<std::int32_t>(std::lround(297 / 25.4 * dpi));
    image.BaseImageWidthMm = 210;
    image.BaseImageHeightMm = 297;
    // The factor is 1 / 25.4, inches per millimetre; 200 dpi gives about 7.874 dots per
    // millimetre.
    image.DotsPerMm = dpi * 0.03937007874015748;
    ShowBlankPage(t, image.BaseImageWidthPx, image.BaseImageHeightPx, dpi);
    ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    // The picture's facts as the work area reports them, for the procedures
    // that work the base image's facts out again from the shown picture.
    area.BitmapWidth = static_cast<float>(image.BaseImageWidthPx);
    area.BitmapHeight = static_cast<float>(image.BaseImageHeightPx);
    area.BitmapXRes = static_cast<std::int16_t>(dpi);
    area.BitmapYRes = static_cast<std::int16_t>(dpi);
    area.BitmapBits = 1;
    area.hWnd = 2;
    area.ClientWidth = 800;
    area.ClientHeight = 600;
    SizeGuidelineTable(ctx, kGuidelineSlots);
    ctx.fields.undo.Size(kGuidelineSlots);
    // Last, so that the refresh works with the page facts, client size and tables set above.
    ZoomTo(t, zoom);
}

void ZoomTo(TestContext& t, int zoom) {
    t.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Zoom).ComboBox().SetText(QString::number(zoom) + "%");
    // A failed ASSERT leaves only this function; the caller carries on with the test already
    // marked as failed.
    ASSERT_TRUE(RefreshField(t.ctx));
}

std::int16_t AddField(TestContext& t, std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h, std::int32_t origin) {
    EditorContext& ctx = t.ctx;
    std::int16_t n = -1;
    bool ok = false;
    // EXPECT is used because ASSERT needs a function returning void. The reservation reports
    // twice: the return value and ok must both be true.
    EXPECT_TRUE(ReserveNewField(ctx, n, ok));
    EXPECT_TRUE(ok);
    LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
    e.FieldKind = kind;
    e.Origin = origin;
    e.PosX = x;
    e.PosY = y;
    e.FieldWidth = w;
    e.FieldHeight = h;
    e.FontName = QStringLiteral("ＭＳ 明朝");
    e.FontSize = 16;
    e.DispFontSize = 12.0f;
    e.DispString = QStringLiteral("Text");
    // Val reads the leading number, so the tool's text "100%" gives 100.
    e.Zoom = Vb::ToInt16(Vb::Val(ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Zoom).ComboBox().Text()));
    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    // The position is worked out from the element, so its kind, origin, rectangle and zoom must be
    // set before this call.
    EXPECT_TRUE(GetShowPos(ctx, {n}, pos, count));
    EXPECT_TRUE(ShowField(ctx, pos, true, false));
    return n;
}

std::int16_t AddGuideline(TestContext& t, std::int32_t direction, std::int32_t pos) {
    std::int16_t slot = -1;
    EXPECT_TRUE(ReserveNewGuideline(t.ctx, slot));
    GuidelineInfo& g = GuidelineAt(t.ctx, slot);
    // The slot number doubles as the guideline's unique number, which keeps it distinct among the
    // slots in use.
    g.UniqueNo = slot;
    g.Direction = direction;
    g.Pos = pos;
    EXPECT_TRUE(ShowGuideline(t.ctx, {slot}, true, false));
    return slot;
}
