#include "layoutfile/LayoutConfig.h"
#include "layoutfile/LayoutFileState.h"
#include "layoutfile/LayoutFixture.h"
#include "platform/system/CodePage.h"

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

// Sections no reader can name: one whose name is empty or blank ("[]",
// "[ ]"), or holds a NUL. They give no field number (a NUL does not split a
// name into two numbers) and are listed, as written, among the field
// sections the reader does not reach, with a repeat of any of them; the
// list of field sections for a layout known to be whole is the same.
TEST_F(LayoutConfigTest, SectionsNoReaderCanNameAreListedAsNotReached) {
    const auto nul = [](const char* a, const char* b) { return QByteArray(a) + '\0' + QByteArray(b); };
    const struct {
        const char* name;
        QByteArray sections;  // the file after its section "config"
        std::vector<std::int16_t> numbers;
        QStringList unread;
    } cases[] = {
        {"empty", "[]\r\nk=1\r\n[1]\r\nk=1\r\n", {1}, {""}},
        {"blank", "[1]\r\n[ \t]\r\nk=1\r\n", {1}, {""}},
        {"a NUL between numbers", "[1]\r\n" + nul("[7", "8]\r\nk=1\r\n"), {1}, {QString("7") + QChar(0) + "8"}},
        {"a NUL after a number", nul("[7", "]\r\n") + "[1]\r\n", {1}, {QString("7") + QChar(0)}},
        {"a NUL alone", nul("[", "]\r\n"), {}, {QString(QChar(0))}},
        {"a NUL in config's name", nul("[con", "fig]\r\n") + "[2]\r\n", {2}, {QString("con") + QChar(0) + "fig"}},
        {"empty twice", "[]\r\n[0]\r\n[]\r\n", {0}, {"", ""}},
        {"with the others", "[+3]\r\n[]\r\n[3]\r\n[3]\r\n", {3}, {"+3", "", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutFixture fresh;
        const QString file = fresh.t.WriteBytes(
            "a.lay", CodePage::ToSystem(QStringLiteral("[config]\r\n画像名=TIFF\\base.tif\r\n")) + c.sections);
        ASSERT_TRUE(LoadConfig(fresh.ctx, file, {}, sections, sectionCount, ok));
        ASSERT_TRUE(ok);
        EXPECT_TRUE(fresh.t.messages->calls.empty());
        EXPECT_EQ(sections, c.numbers);
        const LayoutNotLoaded& notLoaded = fresh.ctx.layoutFile.NotLoaded;
        EXPECT_EQ(notLoaded.UnreadFieldSections, c.unread);
        EXPECT_TRUE(notLoaded.UnreadOtherSections.isEmpty());
        EXPECT_EQ(notLoaded.FieldsPastLimit, 0);
        EXPECT_TRUE(notLoaded.Any());

        std::vector<std::int16_t> listed;
        ASSERT_TRUE(ListFieldSections(fresh.ctx, file, listed));
        EXPECT_EQ(listed, c.numbers);
    }
}

// What was not loaded is told with each section name as a notice shows it:
// cut to a readable length, whatever the name's length, and with a mark
// for a name that is empty or holds a NUL; at most 20 names, the others
// counted.
TEST_F(LayoutConfigTest, ANoticeShowsEachNameCut) {
    const QString megabyte = QString(1 << 20, u'0') + u'7';
    LayoutNotLoaded notLoaded;
    notLoaded.UnreadFieldSections = {megabyte, QString(), QString("7") + QChar(0) + "8", "07"};
    for (int n = 0; n < 20; ++n) notLoaded.UnreadOtherSections << megabyte;
    const QStringList parts = NotLoadedParagraphs("form.lay", 3, notLoaded, 10);
    ASSERT_EQ(parts.size(), 1);
    const QString cut = QString(30, u'0') + u'…' + QStringLiteral("000000007");
    QStringList names = {cut, QStringLiteral("（名前なし）"), QStringLiteral("7\uFFFD8"), "07"};
    for (int n = 0; n < 16; ++n) names << cut;
    EXPECT_EQ(parts[0], QStringLiteral("レイアウト「form.lay」の次の 24 個のセクションは読み込めませんでした。"
                                       "フィールドのセクションは番号だけの名前のもの、同じ名前のセクションは最初のものだけを読み込みます。\n"
                                       "セクション名: ") +
                            names.join(", ") + QStringLiteral(" ほか 4 個"));
}

}  // namespace
