#include "editor/BaseImage.h"

#include "editor/Magnifier.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/TestContext.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class BaseImage : public ::testing::Test {
protected:
    BaseImage() { t.ctx.frmMain.ledWorkArea.SetCodec(&codec); }

    // A picture file of that size and resolution; returns its path.
    QString Picture(const QString& name, std::int32_t w, std::int32_t h, std::int32_t dpi) {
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
    codec.files.clear();
    QFile::remove(path);
    ASSERT_TRUE(ShowBaseImage(t.ctx, path, false));
    EXPECT_EQ(Facts().BaseImageWidthMm, 127);
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(BaseImage, AnUnreadableFileShowsMessage1206AndKeepsTheFacts) {
    const QString path = Picture("a.tif", 500, 300, 100);
    ASSERT_TRUE(ShowBaseImage(t.ctx, path, true));
    t.WriteBytes("broken.tif", "not a picture");
    for (const char* name : {"missing.tif", "broken.tif"}) {
        EXPECT_TRUE(ShowBaseImage(t.ctx, t.Path(name), true)) << name;
    }
    EXPECT_EQ(t.messages->Numbers(), (std::vector<std::int32_t>{1206, 1206}));
    EXPECT_EQ(Facts().BaseImagePath, path);
    EXPECT_EQ(Facts().BaseImageWidthMm, 127);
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
    EXPECT_EQ(lens.crosshairColor, 128 + 128 * 256 + 128 * 65536);
    EXPECT_TRUE(lens.border);
    EXPECT_EQ(lens.borderSize, 1.0f);
    EXPECT_FALSE(lens.ellipse);
    EXPECT_EQ(lens.crosshair, 0);
    EXPECT_FALSE(lens.stretch);
    EXPECT_TRUE(lens.updateOnMove);
    StopMagGlass(t.ctx);
    EXPECT_FALSE(area.MagnifierActive());
    EXPECT_EQ(t.ctx.editor.mouse.EditMode, EditModeCode::Idle);
}

}  // namespace
