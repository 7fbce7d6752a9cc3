#include "layoutfile/LayoutConfig.h"
#include "layoutfile/LayoutFixture.h"

#include <gtest/gtest.h>

namespace {

class LayoutConfigTest : public ::testing::Test {
protected:
    LayoutFixture f;
    TestContext& t = f.t;
    std::vector<std::int16_t> sections;
    std::int16_t sectionCount = -1;
    bool ok = false;

    // Loads a file made of `text`; `image` is the "画像名" line's value.
    bool Load(const QString& text, const QString& image = "TIFF\\base.tif",
              const QString& override = {}) {
        const QString file = t.WriteFile("a.lay", "[config]\r\n画像名=" + image + "\r\n" + text);
        return LoadConfig(t.ctx, file, override, sections, sectionCount, ok);
    }
};

TEST_F(LayoutConfigTest, MissingValuesTakeTheirDefaults) {
    t.ctx.editor.baseImage.BaseImagePath.clear();
    t.ctx.layoutFile.LayoutConfig.Ruler = 1;
    t.ctx.layoutFile.LayoutConfig.ColorMode = 1;
    ASSERT_TRUE(Load(""));
    ASSERT_TRUE(ok);
    const LayoutConfigRecord& c = t.ctx.layoutFile.LayoutConfig;
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImagePath, f.baseImage);
    EXPECT_EQ(c.ColorMode, 0);
    EXPECT_EQ(c.ZoomPercent, 100);
    EXPECT_EQ(c.DisplayX, 0);
    EXPECT_EQ(c.DisplayY, 0);
    EXPECT_EQ(c.ImageQuality, 0);
    EXPECT_EQ(c.Ruler, 0);
    EXPECT_EQ(c.StatusBar, 1);
    EXPECT_EQ(c.Thumbnail, 0);
    EXPECT_EQ(t.ctx.properties.PropToolCache[PropCacheEntry::ColorMode], PropToolValue{0.0});
    EXPECT_EQ(sectionCount, 0);
    EXPECT_TRUE(sections.empty());
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(LayoutConfigTest, ValuesAreStoredWithinTheirTypesOnly) {
    ASSERT_TRUE(Load("カラーモード=2\r\nズーム=500\r\n表示X=12.5\r\n表示Y=-3\r\n画質モード=1\r\n"
                     "ルーラー=2\r\nステータスバー=0\r\nサムネイル= 1 \r\n"));
    ASSERT_TRUE(ok);
    const LayoutConfigRecord& c = t.ctx.layoutFile.LayoutConfig;
    EXPECT_EQ(c.ColorMode, 2);
    EXPECT_EQ(c.ZoomPercent, 500);  // the zoom tool decides later
    EXPECT_EQ(c.DisplayX, 12);      // half to even
    EXPECT_EQ(c.DisplayY, -3);
    EXPECT_EQ(c.ImageQuality, 1);
    EXPECT_EQ(c.Ruler, 2);
    EXPECT_EQ(c.StatusBar, 0);
    EXPECT_EQ(c.Thumbnail, 1);
    EXPECT_EQ(t.ctx.properties.PropToolCache[PropCacheEntry::ColorMode], PropToolValue{2.0});

    for (const char* line : {"カラーモード=256", "ズーム=40000", "ルーラー=-1", "表示X=x"}) {
        LayoutFixture fresh;
        const QString file = fresh.t.WriteFile(
            "a.lay", QString("[config]\r\n画像名=TIFF\\base.tif\r\n") + line + "\r\n");
        EXPECT_FALSE(LoadConfig(fresh.ctx, file, {}, sections, sectionCount, ok)) << line;
        EXPECT_FALSE(ok);
        ASSERT_EQ(fresh.t.messages->Numbers(), std::vector<std::int32_t>({301})) << line;
        EXPECT_TRUE(fresh.t.messages->Texts()[0].endsWith(" LoadConfig"));
    }
}

TEST_F(LayoutConfigTest, AFileWithoutConfigIsRefusedWith1202) {
    for (const char* text : {"[Config]\r\nズーム=50\r\n[0]\r\n", "[0]\r\n属性=円\r\n", ""}) {
        LayoutFixture fresh;
        const QString file = fresh.t.WriteFile("a.lay", text);
        ASSERT_TRUE(LoadConfig(fresh.ctx, file, {}, sections, sectionCount, ok)) << text;
        EXPECT_FALSE(ok);
        ASSERT_EQ(fresh.t.messages->Numbers(), std::vector<std::int32_t>({1202}));
        EXPECT_EQ(fresh.t.messages->Texts()[0], "Configセクションがありません。");
    }
    // The name check looks for the text anywhere in the list of names; the
    // name then fails as a field section's number.
    const QString file = t.WriteFile("b.lay", "[myconfig]\r\n");
    EXPECT_FALSE(LoadConfig(t.ctx, file, f.baseImage, sections, sectionCount, ok));
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>({301}));
}

TEST_F(LayoutConfigTest, TheBaseImageMustBeThereReadableAndOf100To600Dpi) {
    f.AddImage("TIFF/low.tif", 72);
    t.WriteBytes("TIFF/broken.tif", "not an image");
    struct Case {
        const char* image;
        const char* reason;
    } cases[] = {
        {"TIFF\\missing.tif", ""},
        {"", ""},
        {"TIFF\\broken.tif", "ファイルフォーマットが不正です。"},
        {"TIFF\\low.tif", "解像度が範囲外です。"},
    };
    for (const Case& c : cases) {
        t.messages->calls.clear();
        ASSERT_TRUE(Load("", c.image)) << c.image;
        EXPECT_FALSE(ok) << c.image;
        ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>({1206})) << c.image;
        EXPECT_EQ(t.messages->Texts()[0], QString(c.reason)) << c.image;
    }
    // A PDF is not tested here; an override stands for the file's name.
    t.messages->calls.clear();
    ASSERT_TRUE(Load("", "TIFF\\missing.pdf"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImagePath, t.ctx.frmMain.WorkFolderName + "/TIFF/missing.pdf");
    ASSERT_TRUE(Load("", "TIFF\\missing.tif", f.baseImage));
    EXPECT_TRUE(ok);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImagePath, f.baseImage);
    EXPECT_TRUE(t.messages->calls.empty());

    // A name the path library refuses fails without a message.
    t.compImage->failAbsPath = true;
    EXPECT_FALSE(Load(""));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(LayoutConfigTest, FieldSectionsAreListedByNumberOnceEachAtMost300) {
    ASSERT_TRUE(Load("[vaguearea]\r\n[10]\r\n[guideline]\r\n[2]\r\n[7]\r\n[07]\r\n[Print]\r\n"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(sections, std::vector<std::int16_t>({2, 7, 10}));
    EXPECT_EQ(sectionCount, 3);

    QString many;
    for (int n = 304; n >= 0; --n) many += QString("[%1]\r\n").arg(n);
    ASSERT_TRUE(Load(many));
    ASSERT_EQ(sectionCount, 300);
    EXPECT_EQ(sections.front(), 0);
    EXPECT_EQ(sections.back(), 299);

    // A section name that is no number fails the load.
    EXPECT_FALSE(Load("[0]\r\n[print]\r\n"));
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>({301}));
}

}  // namespace
