/*
 * Checks how a base image is shown, measured and chosen, and how the magnifier starts and stops.
 * Pictures are described to a fake codec by path, so a test sets size and resolution without real
 * image data. ShowBaseImage then fills the facts in the editor's context, which the tests compare
 * along with the messages shown. Both ShowBaseImage and GetBaseImgPath return true even when a
 * picture is refused, so refusals are seen through the messages, the facts and the abandoned flag.
 */
#include "editor/BaseImage.h"

#include "editor/Magnifier.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/TestContext.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class BaseImage : public ::testing::Test {
protected:
    // The work area must have the fake codec before a test shows a picture, as the files hold no
    // real image.
    BaseImage() { t.ctx.frmMain.ledWorkArea.SetCodec(&codec); }

    // A picture file of that size and resolution; returns its path.
    QString Picture(const QString& name, std::int32_t w, std::int32_t h, std::int32_t dpi) {
        // The content is a mere placeholder; the entry put into the codec under this path is what
        // makes the file readable as a picture.
        const QString path = t.WriteBytes(name, "picture");
        ImageFileInfo info;
        info.Width = w;
        info.Height = h;
        info.XRes = dpi;
        info.YRes = dpi;
        info.Bits = 1;
        codec.files.insert(path, info);
        return path;
    }
    // A reference to the live facts, so each call after another ShowBaseImage sees the new values.
    const BaseImageFacts& Facts() { return t.ctx.editor.baseImage; }

    TestContext t;
    FakeImageCodec codec;
};

TEST_F(BaseImage, TheFactsComeFromTheShownPicture) {
    struct Case {
        std::int32_t w, h, dpi;
        std::int32_t widthMm, heightMm;
    };
    // 76.2 mm rounds down; 10.5 mm rounds up, not to the even number.
    const Case cases[] = {{500, 300, 100, 127, 76}, {105, 254, 254, 11, 25}, {1654, 2339, 200, 210, 297}};
    for (const Case& c : cases) {
        const QString path = Picture(QStringLiteral("%1.tif").arg(c.dpi), c.w, c.h, c.dpi);
        ASSERT_TRUE(ShowBaseImage(t.ctx, path, true));
        EXPECT_EQ(Facts().BaseImageDpi, c.dpi);
        // The factor is 1 / 25.4, inches per millimetre. At 100 dpi that is about 3.937 dots per
        // mm, so 500 px give 127 mm; at 254 dpi it is 10 dots per mm, so 105 px give 10.5 mm,
        // noted as 11.
        EXPECT_DOUBLE_EQ(Facts().DotsPerMm, c.dpi * 0.03937007874015748);
        EXPECT_EQ(Facts().BaseImageWidthPx, c.w);
        EXPECT_EQ(Facts().BaseImageHeightPx, c.h);
        EXPECT_EQ(Facts().BaseImageWidthMm, c.widthMm) << c.dpi;
        EXPECT_EQ(Facts().BaseImageHeightMm, c.heightMm) << c.dpi;
        EXPECT_EQ(Facts().BaseImageBpp, 1);
        EXPECT_EQ(Facts().BaseImagePath, path);
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// Without loading, the picture already shown gives the facts again; its
// file is not read.
TEST_F(BaseImage, WithoutLoadingTheShownPictureIsUsed) {
    const QString path = Picture("a.tif", 500, 300, 100);
    ASSERT_TRUE(ShowBaseImage(t.ctx, path, true));
    // With both the codec's entry and the file gone, any new read would fail, so the facts can
    // come only from the picture in the work area.
    codec.files.clear();
    QFile::remove(path);
    ASSERT_TRUE(ShowBaseImage(t.ctx, path, false));
    EXPECT_EQ(Facts().BaseImageWidthMm, 127);
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(BaseImage, AnUnreadableFileShowsMessage1206AndKeepsTheFacts) {
    const QString path = Picture("a.tif", 500, 300, 100);
    ASSERT_TRUE(ShowBaseImage(t.ctx, path, true));
    // Written without an entry in the codec: this file exists but cannot be decoded, while
    // missing.tif does not exist at all.
    t.WriteBytes("broken.tif", "not a picture");
    for (const char* name : {"missing.tif", "broken.tif"}) {
        EXPECT_TRUE(ShowBaseImage(t.ctx, t.Path(name), true)) << name;
    }
    EXPECT_EQ(t.messages->Numbers(), (std::vector<std::int32_t>{1206, 1206}));
    // Two failed loads later the facts still describe a.tif, the last picture that loaded.
    EXPECT_EQ(Facts().BaseImagePath, path);
    EXPECT_EQ(Facts().BaseImageWidthMm, 127);
}

// The facts of A4 pages at the resolutions scanners give; a page that
// states no resolution is refused and not shown, and the facts stay.
TEST_F(BaseImage, PagesOfEveryResolutionAndOneWithout) {
    struct Case {
        std::int32_t w, h, dpi;
        std::int32_t widthMm, heightMm;
    } cases[] = {
        {827, 1169, 100, 210, 297}, {1654, 2339, 200, 210, 297}, {2100, 2970, 254, 210, 297},
        {2480, 3508, 300, 210, 297}, {3307, 4677, 400, 210, 297},
    };
    // The pixel sizes differ but all round to 210 x 297 mm: 827 px at 100 dpi are 210.06 mm, 3307
    // px at 400 dpi are 209.99 mm.
    for (const Case& c : cases) {
        const QString path = Picture(QStringLiteral("a4-%1.tif").arg(c.dpi), c.w, c.h, c.dpi);
        ASSERT_TRUE(ShowBaseImage(t.ctx, path, true));
        EXPECT_EQ(Facts().BaseImageDpi, c.dpi);
        EXPECT_EQ(Facts().BaseImageWidthMm, c.widthMm) << c.dpi;
        EXPECT_EQ(Facts().BaseImageHeightMm, c.heightMm) << c.dpi;
        EXPECT_EQ(t.ctx.frmMain.sbStatusBar.Panel(2).Text, "A4") << c.dpi;
    }
    // A resolution of 0 stands for a page that states none; its pixel size is that of the good 200
    // dpi page, so only the resolution can cause the refusal.
    const QString none = Picture("none.tif", 1654, 2339, 0);
    ASSERT_TRUE(ShowBaseImage(t.ctx, none, true));
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
    EXPECT_EQ(t.messages->Texts().value(0), "解像度が範囲外です。");
    // The work area is emptied, so the 400 dpi page shown before is gone too, although the facts
    // checked below still describe it.
    EXPECT_EQ(t.ctx.frmMain.ledWorkArea.Bitmap(), 0);
    EXPECT_EQ(Facts().BaseImageDpi, 400);
    EXPECT_DOUBLE_EQ(Facts().DotsPerMm, 400 * 0.03937007874015748);
    EXPECT_TRUE(Facts().BaseImagePath.endsWith("a4-400.tif"));
    // Nothing shown: a refresh measures nothing and reports nothing.
    ASSERT_TRUE(ShowBaseImage(t.ctx, Facts().BaseImagePath, false));
    // Still the one message from the refused page.
    EXPECT_EQ(t.messages->calls.size(), 1u);
}

class BaseImageChoice : public BaseImage {
protected:
    BaseImageFacts& Facts() { return t.ctx.editor.baseImage; }
};

TEST_F(BaseImageChoice, TheDialogAsksForATiffAndTheChoiceIsChecked) {
    const QString good = Picture("good.tif", 1654, 2339, 200);
    const QString low = Picture("low.tif", 500, 300, 72);
    // The answers are queued and used up in this order, one for each GetBaseImgPath call below:
    // cancelled, accepted at 200 dpi, refused at 72 dpi.
    t.fileDialog->Cancel();
    t.fileDialog->Choose(good);
    t.fileDialog->Choose(low);
    QString path;
    bool abandoned = false;
    ASSERT_TRUE(GetBaseImgPath(t.ctx, path, abandoned));
    EXPECT_TRUE(abandoned);
    ASSERT_EQ(t.fileDialog->requests.size(), 1u);
    EXPECT_EQ(t.fileDialog->requests[0].Title, "ベース画像読込み");
    EXPECT_EQ(t.fileDialog->requests[0].Filter, "画像ファイル(*.tif;*.tiff)|*.tif;*.tiff");
    ASSERT_TRUE(GetBaseImgPath(t.ctx, path, abandoned));
    EXPECT_FALSE(abandoned);
    EXPECT_EQ(path, good);
    // Cleared because it still holds the good path; the check after the call then shows that a
    // refused choice writes none.
    path.clear();
    ASSERT_TRUE(GetBaseImgPath(t.ctx, path, abandoned));
    EXPECT_TRUE(abandoned);
    EXPECT_TRUE(path.isEmpty());
    // One message for three calls: cancelling and the good choice are silent, and only the 72 dpi
    // picture is reported.
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
    EXPECT_EQ(t.messages->Texts().value(0), "解像度が範囲外です。");
}

// Without a PDF route a chosen PDF (in any letter case) goes to the image
// check like any file and is refused there.
TEST_F(BaseImageChoice, APdfIsRefusedByTheImageCheck) {
    const QString pdf = t.WriteBytes("page.PDF", "%PDF-1.4");
    const QString before = Facts().BaseImagePath;
    QString path;
    bool abandoned = false;
    t.fileDialog->Choose(pdf);
    ASSERT_TRUE(GetBaseImgPath(t.ctx, path, abandoned));
    EXPECT_TRUE(abandoned);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
    // The number is the same 1206 as for a bad resolution; only the text tells that the format was
    // the reason.
    EXPECT_EQ(t.messages->Texts().value(0), "ファイルフォーマットが不正です。");
    // Choosing a file does not touch the facts of the base image.
    EXPECT_EQ(Facts().BaseImagePath, before);
}

TEST(Magnifier, TheLensStartsWithItsFixedSettingsAndStops) {
    TestContext t;
    ImagingControlModel& area = t.ctx.frmMain.ledWorkArea;
    StartMagGlass(t.ctx);
    ASSERT_TRUE(area.MagnifierActive());
    const MagnifierSettings& lens = area.Magnifier();
    EXPECT_EQ(lens.width, 200.0f);
    EXPECT_EQ(lens.height, 200.0f);
    EXPECT_EQ(lens.zoom, 300);
    EXPECT_EQ(lens.borderColor, 255);
    // One byte per colour channel, each 128: a medium grey, 8421504 as a number.
    EXPECT_EQ(lens.crosshairColor, 128 + 128 * 256 + 128 * 65536);
    EXPECT_TRUE(lens.border);
    EXPECT_EQ(lens.borderSize, 1.0f);
    EXPECT_FALSE(lens.ellipse);
    EXPECT_EQ(lens.crosshair, 0);
    EXPECT_FALSE(lens.stretch);
    EXPECT_TRUE(lens.updateOnMove);
    StopMagGlass(t.ctx);
    EXPECT_FALSE(area.MagnifierActive());
    // Stopping must also leave the editor in its idle mode, not just remove the lens.
    EXPECT_EQ(t.ctx.editor.mouse.EditMode, EditMode::Idle);
}

}  // namespace
