/*
 * Compares golden files with values written out in code, in both directions. For a layout, a
 * factory builds the expected Golden, the test reads a copy of the file, checks settings, fields,
 * vague area, guidelines and print settings, then writes the document and compares bytes. The
 * defaults file gets two separate tests, one that loads it and one that writes a table built in
 * code. A changed golden file therefore needs its factory changed with it.
 */
#include "fakes/TestContext.h"
#include "context/DefProp.h"
#include "layoutfile/DefaultFieldProps.h"
#include "layoutfile/LayoutCodec.h"
#include "layoutfile/LayoutFixture.h"
#include "layoutfile/LayoutFormat.h"
#include "layoutfile/PrintSettings.h"
#include "overlays/OverlayState.h"

#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <ostream>
#include <string>

namespace {

// ------------------------------------------------------------- layouts

DefProp Field(std::int32_t kind, std::int32_t origin, std::int32_t x, std::int32_t y,
              std::int32_t w, std::int32_t h, std::int16_t group) {
    // Sets what the layouts' fields share; members not named keep the defaults of DefProp. The
    // guideline links must be set to -1, since 0 is a real guideline number. For a line, w and h
    // are the second point, not a size.
    DefProp f;
    f.FieldKind = kind;
    f.Origin = origin;
    f.PosX = x;
    f.PosY = y;
    f.FieldWidth = w;
    f.FieldHeight = h;
    f.GroupNo = group;
    f.HGuideNo = -1;
    f.VGuideNo = -1;
    f.CompPattern = 1;
    return f;
}

LayoutConfigRecord Config(std::uint8_t colorMode, std::int16_t zoom, std::int32_t x,
                          std::int32_t y, std::uint8_t quality, std::uint8_t statusBar,
                          std::uint8_t ruler, std::uint8_t thumbnail) {
    // Several neighbouring parameters have the same type, so the compiler does not notice swapped
    // arguments; the order in the calls has to match the signature.
    LayoutConfigRecord c;
    c.ColorMode = colorMode;
    c.ZoomPercent = zoom;
    c.DisplayX = x;
    c.DisplayY = y;
    c.ImageQuality = quality;
    c.StatusBar = statusBar;
    c.Ruler = ruler;
    c.Thumbnail = thumbnail;
    return c;
}

// One golden layout: what reading it must give. Picture paths are given as
// stored; a relative one lies in the work folder.
struct Golden {
    const char* file;
    LayoutConfigRecord config;
    std::int32_t vagueOrigin;  // the corner of the marks in "vaguearea"
    std::array<std::int32_t, 4> vague;  // x, y, width, height from the top-left corner
    // The position in this list is the expected rank, and the first number of each pair is the
    // slot. The test compares the numbers as a list, so they must be in rising order.
    std::vector<std::pair<std::int16_t, LayoutCodec::GuidelineEntry>> guidelines;  // ascending number
    // Compared index by index with the fields read, so the order matters as much as the values.
    std::vector<DefProp> fields;                                      // in z-order
    PrintSettings print;
};

// golden.lay: every kind, the four corners among the fields, the vague area
// from the top-right corner, three guidelines, two groups.
Golden MainGolden() {
    // The guideline numbers 0, 1 and 3 leave a gap on purpose for the checks: number 3 must sit in
    // slot 3 but have rank 2.
    Golden g{"golden.lay", Config(1, 75, 12, 0, 1, 1, 0, 1), 2, {130, 30, 60, 40},
             {{0, {0, 30}}, {1, {1, 120}}, {3, {1, 45}}}, {}, {}};
    DefProp str = Field(FieldKindCode::String, 0, 20, 30, 80, 10, 1);
    str.AbsorbState = 5;
    // Links to guideline 0, which tells a link to the first guideline apart from -1, no link.
    str.HGuideNo = 0;
    str.VGuideNo = 3;
    str.FontName = "ＭＳ 明朝";
    str.FontBold = true;
    str.FontSize = 14;
    str.DispFontSize = 10.5f;
    str.ForeColor = 16711680;
    str.BackStyle = 0;
    str.BackColor = 16777215;
    str.TextAlign = 1;
    str.SizePriority = 2;
    str.DispString = "お客様名";
    str.FieldFrame = true;
    str.FieldName = "顧客名";
    str.LineWidth = 2;
    // Red 128 and green 64, the same sum the reader makes of 128,64,0.
    str.LineColor = 128 + 64 * 256;

    DefProp img = Field(FieldKindCode::Image, 1, 15, 120, 50, 40, 1);
    img.CompPattern = 0;
    img.FitMode = 2;
    // Kept as stored, with a backslash and relative; the test turns it into the absolute path that
    // reading gives.
    img.DispImage = "IMAGE\\社印.bmp";
    img.FieldName = "社印";
    img.RotationAngle = 90;

    // A level line from (10, 50) to (150, 50), with both X values measured from the right edge.
    DefProp line = Field(FieldKindCode::Line, 2, 10, 50, 150, 50, 0);
    line.ArrowType = 3;
    line.LineWidth = 3;
    line.LineColor = 255;

    DefProp rect = Field(FieldKindCode::Rectangle, 3, 120, 60, 100, 20, 2);
    rect.CompPattern = 6;
    rect.LineWidth = 1;

    DefProp circle = Field(FieldKindCode::Circle, 0, 130, 200, 30, 30, 2);
    circle.LineWidth = 1;
    circle.LineColor = 128 * 256;

    DefProp stamp = Field(FieldKindCode::Stamp, 3, 40, 45, 25, 25, 0);
    stamp.AbsorbState = 10;
    stamp.HGuideNo = 0;
    stamp.VGuideNo = 1;
    stamp.FieldName = "承認印";
    stamp.StampType = 1;
    stamp.FontName = "ＭＳ ゴシック";
    stamp.ForeColor = 255;
    stamp.VagueFlag = true;
    stamp.TopString = "経理部";
    stamp.CenterString = "日付";
    stamp.BottomString = "山田";
    stamp.TopFieldName = "部署名";
    stamp.CenterFieldName = "※システム日付";
    stamp.BottomFieldName = "担当者名";
    stamp.StampDateType = 2;
    // This order is the z-order expected from the file, not an order by kind; moving an entry
    // makes the comparison by index fail.
    g.fields = {str, img, line, rect, circle, stamp};

    g.print.PrintCompType = 1;
    g.print.PrintAddPageType = 1;
    g.print.PrintAddPageFilePath = "..\\ADD\\約款.pdf";
    g.print.PrintAddNotFileType = 0;
    g.print.PrintAddPageOrder = 1;
    g.print.PrintVaguePutField = 1;
    g.print.PrintPercent = 95;
    g.print.PrintPercentPosi = 2;
    return g;
}

// The vague area from the top-left corner; a transparent, turned string
// field; the print defaults.
Golden Corner0Golden() {
    // The empty braces at the end stand for no guidelines, no fields yet and print settings left
    // at their defaults.
    Golden g{"golden_corner0.lay", Config(0, 100, 0, 240, 0, 0, 1, 0), 0,
             {15, 25, 100, 50}, {}, {}, {}};
    DefProp str = Field(FieldKindCode::String, 0, 15, 25, 60, 12, 0);
    str.CompPattern = 4;
    str.FontName = "ＭＳ Ｐゴシック";
    str.FontItalic = true;
    str.FontSize = 32;
    str.DispFontSize = 24;
    str.BackStyle = 0;  // "背景スタイル" 1: transparent
    // Parts 255, 255 and 192 give 12648447, the number used for the string defaults further down.
    str.BackColor = 255 + 255 * 256 + 192 * 65536;
    str.DispString = "※システム日付";
    str.FieldName = "※システム日付";
    str.RotationAngle = 270;
    str.LineWidth = 1;
    g.fields = {str};
    return g;
}

// The vague area from the bottom-left corner; a line and a rectangle from
// that corner in one group, snapped to two guidelines; a reduced print.
Golden Corner1Golden() {
    // Guidelines 2 and 5 take slots 2 and 5 but ranks 0 and 1.
    Golden g{"golden_corner1.lay", Config(1, 50, 40, 0, 1, 1, 1, 1), 1,
             {20, 17, 170, 60}, {{2, {1, 20}}, {5, {0, 47}}}, {}, {}};
    // The line is measured from the bottom edge: on a page 297 mm high, 250 lies 297 - 250 = 47
    // from the top, which is where guideline 5 stands. Its X of 20 is the position of guideline 2.
    DefProp line = Field(FieldKindCode::Line, 1, 20, 250, 190, 250, 1);
    line.CompPattern = 3;
    line.AbsorbState = 5;
    line.HGuideNo = 5;
    line.VGuideNo = 2;
    line.ArrowType = 2;
    // The widest line that is kept; 656 would be read as the default 1.
    line.LineWidth = 655;
    line.LineColor = 255 + 255 * 65536;
    DefProp rect = Field(FieldKindCode::Rectangle, 1, 20, 280, 170, 30, 1);
    rect.CompPattern = 2;
    rect.AbsorbState = 1;
    // Only the upright guideline is linked, so HGuideNo stays at the -1 set by Field.
    rect.VGuideNo = 2;
    rect.LineWidth = 5;
    rect.LineColor = 255 * 65536;
    g.fields = {line, rect};
    g.print.PrintCompType = 2;
    g.print.PrintVaguePutField = 1;
    g.print.PrintPercent = 75;
    g.print.PrintPercentPosi = 4;
    return g;
}

// The vague area from the bottom-right corner; a picture outside the work
// folder and a stamp with the era date; an added page from a file.
Golden Corner3Golden() {
    // Corner 3 marks both directions, so X and Y of the vague area are each held as distances from
    // the far edges.
    Golden g{"golden_corner3.lay", Config(0, 25, 0, 0, 0, 1, 0, 0), 3,
             {20, 197, 50, 30}, {}, {}, {}};
    DefProp img = Field(FieldKindCode::Image, 3, 60, 40, 40, 20, 0);
    img.CompPattern = 5;
    img.FitMode = 0;
    // Starts with a slash, so the test expects it back unchanged, without the work folder in
    // front.
    img.DispImage = "/srv/pictures/ロゴ.bmp";
    img.FieldName = "ロゴ";
    img.RotationAngle = 180;
    DefProp stamp = Field(FieldKindCode::Stamp, 0, 150, 200, 30, 30, 0);
    stamp.FieldName = "受付印";
    stamp.FontName = "ＭＳ 明朝";
    stamp.ForeColor = 255;
    stamp.VagueFlag = true;
    stamp.TopString = "受付";
    stamp.CenterString = "日付";
    stamp.BottomString = "佐藤";
    stamp.TopFieldName = "上段文字列項目";
    stamp.CenterFieldName = "※システム日付";
    stamp.BottomFieldName = "担当者名";
    stamp.StampDateType = 4;
    g.fields = {img, stamp};
    g.print.PrintCompType = 1;
    g.print.PrintAddPageType = 1;
    // Print paths are compared as stored: unlike picture paths they keep their backslashes and
    // stay relative after reading.
    g.print.PrintAddPageFilePath = "ADD\\白紙.tif";
    g.print.PrintAddNotFileType = 1;
    g.print.PrintAddPageOrder = 0;
    return g;
}

// A golden layout by its file name, which names the case in the test's
// name and in a failure.
struct GoldenCase {
    // Only a name and a function pointer are kept as the parameter; the expected values are built
    // when the test runs, not while the suite is being registered.
    const char* file;
    Golden (*make)();

    // GoogleTest finds this through the argument's type. Without it a failure would show the
    // parameter as raw bytes.
    friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.file; }
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique. "golden_corner0.lay" is cut at the dot to "golden_corner0".
std::string GoldenCaseName(const ::testing::TestParamInfo<GoldenCase>& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    for (char& c : name) {
        // The cast matters because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class GoldenLayout : public ::testing::TestWithParam<GoldenCase> {
protected:
    LayoutFixture f;
    TestContext& t = f.t;
};

// Reading a whole golden file gives every value; writing the read document
// gives its bytes again.
TEST_P(GoldenLayout, ReadsEveryValueAndWritesTheSameBytes) {
    const Golden g = GetParam().make();
    SCOPED_TRACE(g.file);
    // Guards the table of cases: a file name paired with the wrong factory stops here instead of
    // failing in many values later.
    ASSERT_STREQ(g.file, GetParam().file);
    // The test works on a copy under LAY, so the golden file itself is never the one read or
    // written.
    const QString file = t.WriteBytes(QString("LAY/") + g.file, GoldenBytes(g.file));
    const QString baseImage = f.AddImage("TIFF/請求書.tif");
    // The editor's vague-area corner is the file's, so that the marks
    // written come out as they stand.
    t.ctx.editor.VagueOrigin = g.vagueOrigin;

    const LayoutFixture::Read read = f.ReadLayout(file);
    ASSERT_TRUE(read.result);
    ASSERT_TRUE(read.loaded);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImagePath, baseImage);
    const LayoutConfigRecord& c = t.ctx.layoutFile.LayoutConfig;
    // Widened to int so that one comparison covers all eight settings and a failure prints
    // numbers; the byte members would print as characters.
    const std::vector<int> config = {c.ColorMode, c.ZoomPercent, c.DisplayX, c.DisplayY,
                                     c.ImageQuality, c.StatusBar, c.Ruler, c.Thumbnail};
    const std::vector<int> expectedConfig = {
        g.config.ColorMode,    g.config.ZoomPercent, g.config.DisplayX, g.config.DisplayY,
        g.config.ImageQuality, g.config.StatusBar,   g.config.Ruler,    g.config.Thumbnail};
    EXPECT_EQ(config, expectedConfig);

    // Has to stop the test on a mismatch, because the loop below uses the index of g.fields on
    // read.positions as well.
    ASSERT_EQ(static_cast<size_t>(read.count), g.fields.size());
    for (size_t i = 0; i < g.fields.size(); ++i) {
        DefProp expected = g.fields[i];
        // Only relative picture paths are rewritten: "IMAGE\\社印.bmp" is expected as the work
        // folder plus "/IMAGE/社印.bmp".
        if (expected.FieldKind == FieldKindCode::Image && !expected.DispImage.startsWith(u'/')) {
            expected.DispImage = t.ctx.frmMain.WorkFolderName + "/" +
                                 QString(expected.DispImage).replace(u'\\', u'/');
        }
        // The guideline links and snap bits survive the guideline reader.
        EXPECT_EQ(f.SectionProperties(t.ctx.frmMain.LayoutField[read.positions[i].index]),
                  LayoutFixture::SectionProperties(expected))
            << "field " << i;
    }

    // The vague area, shown from the top-left corner and held in the
    // editor's corner.
    ASSERT_EQ(read.vagueCount, 1);
    const FieldShowPos& v = read.vague.at(0);
    EXPECT_EQ(std::vector<double>({v.x, v.y, v.width, v.height}),
              std::vector<double>(g.vague.begin(), g.vague.end()));
    const LayoutFieldModel& area = t.ctx.frmMain.VagueArea[0];
    const auto [x, y, w, h] = g.vague;
    const std::int32_t W = LayoutFixture::kImageWidthMm, H = LayoutFixture::kImageHeightMm;
    // The table gives the area from the top-left corner, the model holds it from the marked one.
    // For golden.lay, with origin 2 and x = 130, PosX must be W - 130 while PosY stays 30. Width
    // and height do not depend on the corner.
    EXPECT_EQ(std::vector<int>({area.PosX, area.PosY, area.FieldWidth, area.FieldHeight}),
              std::vector<int>({LayoutCodec::MarksX(g.vagueOrigin) ? W - x : x,
                                LayoutCodec::MarksY(g.vagueOrigin) ? H - y : y, w, h}));
    EXPECT_EQ(area.FieldKind, FieldKindCode::Rectangle);
    EXPECT_TRUE(area.Visible());
    EXPECT_EQ(t.ctx.overlays.VagueAreaTable[0].Order, 0);

    // The guidelines, each in the slot of its number, ranked by number.
    std::vector<std::int16_t> numbers;
    for (const auto& [number, entry] : g.guidelines) numbers.push_back(number);
    EXPECT_EQ(read.guideNos, numbers);
    for (size_t i = 0; i < g.guidelines.size(); ++i) {
        const auto& [number, entry] = g.guidelines[i];
        // The number is the index into the table, while Order is the rank among the guidelines
        // present.
        const GuidelineInfo& guide = t.ctx.overlays.GuidelineTable.at(static_cast<size_t>(number));
        EXPECT_EQ(guide.UniqueNo, number);
        EXPECT_EQ(guide.Order, static_cast<std::int16_t>(i));
        EXPECT_EQ(LayoutCodec::GuidelineEntry({guide.Direction, guide.Pos}), entry);
        EXPECT_FALSE(guide.Selected);
        EXPECT_TRUE(t.ctx.frmMain.Guideline[number].Visible());
    }
    std::int16_t used = 0;
    // The loop above looks only at expected slots; counting the used ones shows that no other slot
    // was filled.
    for (const GuidelineInfo& guide : t.ctx.overlays.GuidelineTable) used += guide.Used() ? 1 : 0;
    EXPECT_EQ(used, static_cast<std::int16_t>(g.guidelines.size()));
    EXPECT_EQ(read.print, g.print);

    t.ctx.layoutFile.CurrentLayoutPath = file;
    t.ctx.layoutFile.PreviousLayoutPath = file;
    bool ok = false;
    // The return value and ok are separate results, and both must be true before the bytes are
    // worth comparing.
    ASSERT_TRUE(f.Write("written.lay", ok));
    ASSERT_TRUE(ok);
    // Equal bytes mean that reading lost nothing the file holds: picture paths made absolute must
    // go back to their stored form, and positions must get their corner marks again.
    EXPECT_EQ(t.ReadBytes("written.lay"), GoldenBytes(g.file));
    EXPECT_TRUE(t.messages->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, GoldenLayout,
                         ::testing::Values(GoldenCase{"golden.lay", &MainGolden},
                                           GoldenCase{"golden_corner0.lay", &Corner0Golden},
                                           GoldenCase{"golden_corner1.lay", &Corner1Golden},
                                           GoldenCase{"golden_corner3.lay", &Corner3Golden}),
                         GoldenCaseName);

// ------------------------------------------------------- DefFieldProp.dp

std::array<DefProp, FieldKindCode::Count> GoldenDefaults(EditorContext& ctx) {
    // The table starts from the cleared defaults of each kind and only the differing members are
    // set below, so a change in ClrDefProp changes the expected values too.
    std::array<DefProp, FieldKindCode::Count> table{};
    for (std::int16_t kind = 0; kind < FieldKindCode::Count; ++kind) {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns the table.
        EXPECT_TRUE(ClrDefProp(ctx, kind, table[static_cast<size_t>(kind)]));
    }
    // A reference into the table, here and for the other kinds: the settings change the entry
    // itself, and a copy would be lost.
    DefProp& str = table[FieldKindCode::String];
    str.Origin = 2;
    str.CompPattern = 3;
    str.FontName = "ＭＳ 明朝";
    str.FontBold = true;
    str.FontItalic = true;
    str.FontSize = 14;
    str.DispFontSize = 10.5f;
    str.ForeColor = 16711680;
    str.BackStyle = 1;
    str.BackColor = 12648447;
    str.TextAlign = 2;
    str.SizePriority = 1;
    str.DispString = "御中";
    str.FieldFrame = true;
    str.FieldName = "宛名";
    str.RotationAngle = 270;
    str.LineWidth = 2;
    // Green 128 alone: 128 * 256 = 32768.
    str.LineColor = 32768;

    DefProp& img = table[FieldKindCode::Image];
    img.Origin = 1;
    img.CompPattern = 4;
    img.FitMode = 0;
    // Stays as stored, since the defaults are compared without turning picture paths into absolute
    // ones.
    img.DispImage = "..\\IMAGE\\ロゴ.bmp";
    img.FieldName = "ロゴ";
    img.RotationAngle = 180;

    DefProp& line = table[FieldKindCode::Line];
    line.Origin = 3;
    line.ArrowType = 2;
    line.LineWidth = 4;
    line.LineColor = 255;

    DefProp& rect = table[FieldKindCode::Rectangle];
    rect.CompPattern = 5;
    rect.LineWidth = 3;
    // Blue 128 alone: 128 * 65536 = 8388608.
    rect.LineColor = 8388608;

    // Apart from its corner the circle keeps the cleared defaults, so the file must give those
    // values as well.
    table[FieldKindCode::Circle].Origin = 1;

    DefProp& stamp = table[FieldKindCode::Stamp];
    stamp.CompPattern = 2;
    stamp.StampType = 2;
    stamp.FontName = "ＭＳ ゴシック";
    stamp.ForeColor = 255;
    stamp.VagueFlag = true;
    stamp.TopString = "総務部";
    stamp.CenterString = "受付";
    stamp.BottomString = "佐藤";
    stamp.TopFieldName = "部署名";
    stamp.CenterFieldName = "※システム日付";
    stamp.BottomFieldName = "担当者名";
    stamp.StampDateType = 3;
    stamp.FieldName = "受付印";
    stamp.LineWidth = 2;
    stamp.LineColor = 16711680;
    return table;
}

TEST(GoldenDefaults, EveryKeyLoads) {
    TestContext t;
    // The file has to be in place under this name before the load, which is given only the
    // context.
    t.WriteBytes("DefFieldProp.dp", GoldenBytes("DefFieldProp.dp"));
    ASSERT_TRUE(LoadDefProp(t.ctx));
    const auto expected = GoldenDefaults(t.ctx);
    for (std::int32_t kind = 0; kind < FieldKindCode::Count; ++kind) {
        // Compared kind by kind, so a failure names the kind instead of reporting the whole table
        // as different.
        EXPECT_EQ(t.ctx.layoutFile.DefPropTable[static_cast<size_t>(kind)],
                  expected[static_cast<size_t>(kind)])
            << kind;
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST(GoldenDefaults, WritingThemGivesTheSameBytes) {
    TestContext t;
    // The table is filled from code, not by loading the file first. An error made alike in reading
    // and writing would cancel out in a round trip, but shows here.
    t.ctx.layoutFile.DefPropTable = GoldenDefaults(t.ctx);
    ASSERT_TRUE(WriteDefProp(t.ctx));
    EXPECT_EQ(t.ReadBytes("DefFieldProp.dp"), GoldenBytes("DefFieldProp.dp"));
    EXPECT_TRUE(t.messages->calls.empty());
}

}  // namespace
