/*
 * Runs SetLoadField on small layout texts and checks the fields, show positions and group numbers
 * it gives, and the slots it reserves or frees again. A text is first written to in.lay, then the
 * call gets the section numbers to read. Results arrive in the outputs positions, count and
 * groups, and in the context, where the index in a position names the loaded element. The
 * fixture's accessors look fields up through positions, so they need a successful read first.
 * Where one case must not affect another, a new LayoutFixture with its own context is built for
 * it.
 */
#include "layoutfile/FieldSectionReader.h"
#include "layoutfile/LayoutFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class FieldSectionReaderTest : public ::testing::Test {
protected:
    // Members are initialised in this order: t refers into f and file is built through t, so f has
    // to stay first.
    LayoutFixture f;
    TestContext& t = f.t;
    QString file = t.Path("in.lay");
    std::vector<FieldShowPos> positions;
    std::vector<std::int16_t> groups;
    std::int16_t count = 0;

    // Reads the given sections of a file made of `text`.
    bool Read(const QString& text, const std::vector<std::int16_t>& sections = {0}) {
        // The file is overwritten and the three outputs are emptied on each call, but the context
        // is not renewed: what an earlier read left in t.ctx is still there for the next one.
        t.WriteFile("in.lay", text);
        positions.clear();
        groups.clear();
        count = 0;
        return SetLoadField(t.ctx, file, sections, positions, count, groups);
    }
    // One section "0" of the given kind and further lines.
    bool ReadOne(const QString& kind, const QString& lines = {}) {
        // The kind is always the first key of the section. Further lines go in as given, so the
        // caller supplies the line ends.
        return Read("[0]\r\n属性=" + kind + "\r\n" + lines);
    }
    // The argument counts the fields read, not the sections: after a dropped section the two
    // differ. at() throws when the read gave fewer fields than the test expects.
    LayoutFieldModel& Field(int i = 0) {
        return t.ctx.frmMain.LayoutField[positions.at(static_cast<size_t>(i)).index];
    }
    FieldSlot& Slot(int i = 0) { return f.Slot(Field(i)); }
};

// After a failed read no slot is left reserved: every slot is free, no
// element above 0 is loaded and element 0 is fresh.
void ExpectNothingReserved(EditorContext& ctx) {
    // The table and the control array are walked with the same index. Element 0 is left out of the
    // Exists check because it is there even when nothing is loaded; it is compared with a new
    // model below instead.
    for (size_t n = 0; n < ctx.fields.FieldTable.size(); ++n) {
        EXPECT_EQ(ctx.fields.FieldTable[n].Order, SlotOrder::Free) << n;
        // A guideline link has to go too: -1 means no link, while 0 would name a guideline.
        EXPECT_EQ(ctx.fields.FieldTable[n].HGuideNo, -1) << n;
        if (n > 0) {
            EXPECT_FALSE(ctx.frmMain.LayoutField.Exists(static_cast<int>(n))) << n;
        }
    }
    // Expected values are taken from a newly built model rather than written out, so this check
    // follows the model's own defaults.
    const LayoutFieldModel fresh(0, FieldControlType::LayoutField);
    const LayoutFieldModel& e = ctx.frmMain.LayoutField[0];
    EXPECT_EQ(e.FieldKind, fresh.FieldKind);
    EXPECT_EQ(e.CompPattern, fresh.CompPattern);
    EXPECT_EQ(e.Zoom, fresh.Zoom);
    EXPECT_FALSE(e.Visible());
}

TEST_F(FieldSectionReaderTest, MissingKeysTakeTheReadersDefaultsForEachKind) {
    // The zoom comes from the editor's zoom text, not from the file: "75%" must show up as Zoom 75
    // in all four fields.
    f.SetZoomText("75%");
    ASSERT_TRUE(Read("[0]\r\n属性=文字\r\n[1]\r\n属性=画像\r\n[2]\r\n属性=直線\r\n[3]\r\n属性=スタンプ\r\n",
                     {0, 1, 2, 3}));
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const FieldShowPos& p = positions[static_cast<size_t>(i)];
        EXPECT_EQ(p.index, i);
        // Reading only reserves a slot; no final place in the order is given at this stage.
        EXPECT_EQ(Slot(i).Order, SlotOrder::Reserved);
        EXPECT_EQ(Slot(i).HGuideNo, -1);
        EXPECT_EQ(Slot(i).VGuideNo, -1);
        EXPECT_EQ(groups[static_cast<size_t>(i)], 0);
        const LayoutFieldModel& e = Field(i);
        EXPECT_EQ(e.Origin, 0);
        EXPECT_EQ(e.CompPattern, 1);
        EXPECT_EQ(e.AbsorbState, 0);
        EXPECT_EQ(e.Zoom, 75);
        // (0, 0) and 100 x 100 mm; a line from (0, 0) to (100, 100).
        EXPECT_EQ(std::vector<double>({p.x, p.y, p.width, p.height}),
                  std::vector<double>({0, 0, 100, 100}));
    }
    const LayoutFieldModel& s = Field(0);
    EXPECT_EQ(s.FieldKind, FieldKindCode::String);
    EXPECT_EQ(s.FontName, "ＭＳ Ｐゴシック");
    EXPECT_FALSE(s.FontBold);
    EXPECT_FALSE(s.FontItalic);
    EXPECT_EQ(s.FontSize, 32);
    // The display size is derived when its key is missing: three quarters of the font size, here
    // 32 * 3 / 4 = 24.
    EXPECT_EQ(s.DispFontSize, 24.0f);
    EXPECT_EQ(s.ForeColor, 0);
    // Colours are held as red + green * 256 + blue * 65536, so 16777215 is white (255 in each
    // part) and 0 is black.
    EXPECT_EQ(s.BackColor, 16777215);
    EXPECT_EQ(s.BackStyle, 0);
    EXPECT_EQ(s.TextAlign, 0);
    EXPECT_EQ(s.SizePriority, 0);
    EXPECT_EQ(s.DispString, "文字列項目");
    EXPECT_FALSE(s.FieldFrame);
    EXPECT_EQ(s.FieldName, "文字列項目");
    EXPECT_EQ(s.RotationAngle, 0);
    EXPECT_EQ(s.LineWidth, 1);
    EXPECT_EQ(s.LineColor, 0);

    const LayoutFieldModel& img = Field(1);
    EXPECT_EQ(img.FieldKind, FieldKindCode::Image);
    EXPECT_EQ(img.FitMode, 1);
    EXPECT_EQ(img.DispImage, "画像項目");
    EXPECT_EQ(img.FieldName, "画像項目");
    // The path library is asked even when the key is missing, and just once here, since only one
    // of the four sections is a picture.
    EXPECT_EQ(t.compImage->absPathCalls, QStringList({""}));  // an empty stored path

    EXPECT_EQ(Field(2).FieldKind, FieldKindCode::Line);
    EXPECT_EQ(Field(2).ArrowType, 0);

    const LayoutFieldModel& st = Field(3);
    EXPECT_EQ(st.FieldKind, FieldKindCode::Stamp);
    EXPECT_EQ(st.FieldName, "スタンプ項目");
    EXPECT_EQ(st.StampType, 0);
    EXPECT_EQ(st.FontName, "ＭＳ Ｐゴシック");
    // A stamp's colour defaults to 255, which is pure red, unlike the 0 (black) of a string field.
    EXPECT_EQ(st.ForeColor, 255);
    EXPECT_FALSE(st.VagueFlag);
    EXPECT_EQ(QStringList({st.TopString, st.CenterString, st.BottomString}),
              QStringList({"上段", "中段", "下段"}));
    EXPECT_EQ(QStringList({st.TopFieldName, st.CenterFieldName, st.BottomFieldName}),
              QStringList({"上段文字列項目", "中段文字列項目", "下段文字列項目"}));
    EXPECT_EQ(st.StampDateType, 0);
    // Missing keys are no error: the read succeeds and shows no message.
    EXPECT_TRUE(t.messages->calls.empty());
}

// How single values are read, each on a fresh string (or line) field.
TEST_F(FieldSectionReaderTest, ValuesConvertByTheirKeysRules) {
    // The lines go below the kind line, and check looks only at what they should change. Line
    // widths with a half go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The background
    // style is turned round between file and model: 0 in the file gives 1, and 1 gives 0. A given
    // display font size wins over the derived one: 40 alone gives 30, with 10.5 beside it the
    // result is 10.5.
    struct Case {
        const char* kind;
        std::string lines;
        std::function<void(const LayoutFieldModel&)> check;
    } cases[] = {
        {"文字", "フォント太さ=700", [](auto& e) { EXPECT_TRUE(e.FontBold); }},
        // Another weight or flag leaves the member as the fresh element has it.
        {"文字", "フォント太さ=500\r\nフォント斜体=2\r\n枠=3",
         [](auto& e) { EXPECT_FALSE(e.FontBold || e.FontItalic || e.FieldFrame); }},
        {"文字", "フォント斜体=1\r\n枠=1", [](auto& e) { EXPECT_TRUE(e.FontItalic && e.FieldFrame); }},
        {"文字", "背景スタイル=0", [](auto& e) { EXPECT_EQ(e.BackStyle, 1); }},
        {"文字", "背景スタイル=1", [](auto& e) { EXPECT_EQ(e.BackStyle, 0); }},
        {"文字", "フォントサイズ=40", [](auto& e) { EXPECT_EQ(e.DispFontSize, 30.0f); }},
        {"文字", "フォントサイズ=40\r\n表示フォントサイズ=10.5",
         [](auto& e) { EXPECT_EQ(e.DispFontSize, 10.5f); }},
        {"文字", "線幅=2.5", [](auto& e) { EXPECT_EQ(e.LineWidth, 2); }},
        {"文字", "線幅=3.5", [](auto& e) { EXPECT_EQ(e.LineWidth, 4); }},
        {"文字", "前景色=0,0,255\r\n背景色=1,2,3\r\n線色=128,64,0",
         [](auto& e) {
             // Blue is the highest part: 0,0,255 becomes 255 * 65536 = 16711680.
             EXPECT_EQ(e.ForeColor, 16711680);
             EXPECT_EQ(e.BackColor, 1 + 2 * 256 + 3 * 65536);
             EXPECT_EQ(e.LineColor, 128 + 64 * 256);
         }},
        {"文字", "文字列=  御中  \r\nフォント種類=ＭＳ 明朝 ",
         [](auto& e) {
             // Blanks around a value are dropped, both before and after it; the blank inside the
             // font name below stays.
             EXPECT_EQ(e.DispString, "御中");
             EXPECT_EQ(e.FontName, "ＭＳ 明朝");
         }},
        {"文字", "文字列=" + std::string(3000, 'x'),  // read whole, no 256-byte cut
         [](auto& e) { EXPECT_EQ(e.DispString.size(), 3000); }},
        {"直線", "始点矢印=2\r\n終点矢印=0", [](auto& e) { EXPECT_EQ(e.ArrowType, 3); }},
        {"直線", "始点矢印=0\r\n終点矢印=1", [](auto& e) { EXPECT_EQ(e.ArrowType, 2); }},
        {"スタンプ", "位置指定=-1\r\nスタンプ形状=2\r\nスタンプ日付タイプ=4",
         [](auto& e) {
             // The flag is stored as -1 for true; without the key it stays false, as the next case
             // shows.
             EXPECT_TRUE(e.VagueFlag);
             EXPECT_EQ(e.StampType, 2);
             EXPECT_EQ(e.StampDateType, 4);
         }},
        {"スタンプ", "スタンプ形状=1", [](auto& e) {
             EXPECT_FALSE(e.VagueFlag);
             EXPECT_EQ(e.StampType, 1);
         }},
        // A kind name of no kind keeps the fresh element's kind (string).
        {"テキスト", "文字列=x", [](auto& e) {
             EXPECT_EQ(e.FieldKind, FieldKindCode::String);
             EXPECT_EQ(e.DispString, "x");
         }},
    };
    for (const Case& c : cases) {
        // With a new context per case the field is built on a fresh element, so a value left by
        // the case before cannot make a check pass.
        LayoutFixture fresh;
        fresh.t.WriteFile("in.lay", QString("[0]\r\n属性=") + c.kind + "\r\n" +
                                        QString::fromStdString(c.lines) + "\r\n");
        positions.clear();
        groups.clear();
        count = 0;
        // The trace is set only after this call, so the case's lines are added to the failure text
        // here by hand.
        ASSERT_TRUE(SetLoadField(fresh.ctx, fresh.t.Path("in.lay"), {0}, positions, count, groups))
            << c.lines;
        ASSERT_EQ(count, 1);
        SCOPED_TRACE(c.lines);
        c.check(fresh.ctx.frmMain.LayoutField[positions[0].index]);
        EXPECT_TRUE(fresh.t.messages->calls.empty());
    }
}

// Values the writer never produces take the reader's default for the key.
TEST_F(FieldSectionReaderTest, ValuesTheWriterNeverProducesTakeTheDefault) {
    // These values convert to numbers but lie outside what their keys allow, for example 16 as the
    // snap state or 45 as the angle. Such a value is replaced by the default and the read goes on,
    // unlike one that does not convert, which ends it.
    ASSERT_TRUE(ReadOne("文字",
                        "幅=-5\r\n高さ=-1\r\nグループ=-2\r\n合成パターン=9\r\n吸着状態=16\r\n"
                        "フォントサイズ=0\r\n表示フォントサイズ=-3\r\n文字配置=3\r\n優先サイズ=7\r\n"
                        "回転角度=45\r\n線幅=0\r\n"));
    const LayoutFieldModel& e = Field();
    EXPECT_EQ(positions[0].width, 100);
    EXPECT_EQ(positions[0].height, 100);
    EXPECT_EQ(groups[0], 0);
    EXPECT_EQ(e.CompPattern, 1);
    EXPECT_EQ(e.AbsorbState, 0);
    EXPECT_EQ(e.FontSize, 32);
    // Both sizes fall back here: -3 is refused as a display size, and the size derived instead
    // uses the default 32, not the 0 from the file, giving 24.
    EXPECT_EQ(e.DispFontSize, 24.0f);
    EXPECT_EQ(e.TextAlign, 0);
    EXPECT_EQ(e.SizePriority, 0);
    EXPECT_EQ(e.RotationAngle, 0);
    EXPECT_EQ(e.LineWidth, 1);

    // The read above left its slot reserved in t.ctx. A second context lets the three sections
    // land in elements 0, 1 and 2, which are addressed directly below.
    LayoutFixture more;
    more.t.WriteFile("in.lay",
                     "[0]\r\n属性=画像\r\n変倍=3\r\n[1]\r\n属性=スタンプ\r\nスタンプ形状=3\r\n"
                     "スタンプ日付タイプ=7\r\n[2]\r\n属性=四角\r\n線幅=656\r\n");
    positions.clear();
    groups.clear();
    count = 0;
    ASSERT_TRUE(SetLoadField(more.ctx, more.t.Path("in.lay"), {0, 1, 2}, positions, count, groups));
    EXPECT_EQ(more.ctx.frmMain.LayoutField[0].FitMode, 1);
    EXPECT_EQ(more.ctx.frmMain.LayoutField[1].StampType, 0);
    EXPECT_EQ(more.ctx.frmMain.LayoutField[1].StampDateType, 0);
    // 656 is just past the widest line accepted; a width of 655 is read back unchanged in
    // golden_corner1.lay.
    EXPECT_EQ(more.ctx.frmMain.LayoutField[2].LineWidth, 1);
    EXPECT_TRUE(more.t.messages->calls.empty());
}

// A colour with a part outside 0 to 255 gets the key's default; parts at
// the ends of the range are kept.
TEST_F(FieldSectionReaderTest, AColourWithAPartBeyondAByteTakesTheDefault) {
    // The last three members are the expected colours. Where a kind has no such colour the number
    // is only a filler, and the conditions in the loop skip it. One bad part discards the whole
    // colour: 300,0,0 gives the default 0, not a clipped red. Parts after the third are ignored,
    // so 1,2,3,4 gives 1 + 2 * 256 + 3 * 65536.
    struct Case {
        const char* kind;
        const char* lines;
        std::int32_t fore, back, line;
    } cases[] = {
        {"文字", "前景色=300,0,0\r\n背景色=0,0,256\r\n線色=0,-1,0", 0, 16777215, 0},
        {"文字", "前景色=255,255,255\r\n背景色=0,0,0\r\n線色=0,255,0", 16777215, 0, 255 * 256},
        {"文字", "前景色=0,999,0,7\r\n背景色=1,2,3,4", 0, 1 + 2 * 256 + 3 * 65536, 0},
        {"四角", "線色=0,0,1000", 0, 16777215, 0},
        {"スタンプ", "スタンプ色=256,0,0", 255, 16777215, 0},
        {"スタンプ", "スタンプ色=0,128,0", 128 * 256, 16777215, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        LayoutFixture fresh;
        fresh.t.WriteFile("in.lay", QString("[0]\r\n属性=") + c.kind + "\r\n" + c.lines + "\r\n");
        positions.clear();
        groups.clear();
        count = 0;
        ASSERT_TRUE(SetLoadField(fresh.ctx, fresh.t.Path("in.lay"), {0}, positions, count, groups));
        ASSERT_EQ(count, 1);
        const LayoutFieldModel& e = fresh.ctx.frmMain.LayoutField[positions[0].index];
        // A rectangle is not checked for a text colour, only for its line colour.
        if (QString(c.kind) != "四角") {
            EXPECT_EQ(e.ForeColor, c.fore);
        }
        if (QString(c.kind) == "文字") {
            EXPECT_EQ(e.BackColor, c.back);
        }
        // A stamp's colour key ends up in ForeColor, so its line colour is left out of the
        // comparison.
        if (QString(c.kind) != "スタンプ") {
            EXPECT_EQ(e.LineColor, c.line);
        }
        EXPECT_TRUE(fresh.t.messages->calls.empty());
    }
}

TEST_F(FieldSectionReaderTest, TheCornerMarksGiveTheOriginAndTheShowPosition) {
    // A minus sign is a mark, not a negative position: on X it means measured from the right edge
    // and adds 2 to Origin, on Y from the bottom edge and adds 1. With a page of 210 x 297 mm, X =
    // -12 is shown at 210 - 12 = 198.
    ASSERT_TRUE(Read("[0]\r\n属性=四角\r\n位置X=-12\r\n位置Y=7\r\n幅=20\r\n高さ=5\r\n"
                     "[1]\r\n属性=円\r\n位置X=-0\r\n位置Y=-0\r\n"
                     "[2]\r\n属性=直線\r\n位置X=-10\r\n位置Y=50\r\n幅=-30\r\n高さ=60\r\n"
                     "[3]\r\n属性=画像\r\n位置X=5\r\n位置Y=-297\r\n",
                     {0, 1, 2, 3}));
    ASSERT_EQ(count, 4);
    EXPECT_EQ(Field(0).Origin, 2);
    EXPECT_EQ(std::vector<double>({positions[0].x, positions[0].y, positions[0].width,
                                   positions[0].height}),
              std::vector<double>({198, 7, 20, 5}));
    // A marked 0 keeps its mark: measured from the right and bottom edges.
    EXPECT_EQ(Field(1).Origin, 3);
    // Comparing the number with 0 would lose this mark, as -0 equals 0; the sign has to be taken
    // from the text.
    EXPECT_EQ(positions[1].x, 210);
    EXPECT_EQ(positions[1].y, 297);
    // A line: the corner from "位置X" alone; both points converted.
    EXPECT_EQ(Field(2).Origin, 2);
    // For a line, width and height hold the second point, so the minus in "幅=-30" is a distance
    // too: 210 - 30 = 180. The first point is 210 - 10 = 200, and both Y values stay as given.
    EXPECT_EQ(std::vector<double>({positions[2].x, positions[2].y, positions[2].width,
                                   positions[2].height}),
              std::vector<double>({200, 50, 180, 60}));
    EXPECT_EQ(Field(3).Origin, 1);
    // Marked on Y only: 297 - 297 = 0, the top edge.
    EXPECT_EQ(positions[3].y, 0);
}

TEST_F(FieldSectionReaderTest, GroupsAndGuidelineLinksComeBackAsWritten) {
    ASSERT_TRUE(Read("[0]\r\n属性=円\r\nグループ=2\r\n吸着状態=5\r\n水平ガイドライン=12\r\n"
                     "垂直ガイドライン=3\r\n[1]\r\n属性=円\r\nグループ=1\r\n",
                     {0, 1}));
    // Groups run parallel to positions, one entry for each field in the order read.
    EXPECT_EQ(groups, std::vector<std::int16_t>({2, 1}));
    EXPECT_EQ(Field(0).AbsorbState, 5);
    // Links are kept as the file gives them; the guideline reader clears
    // those that name no guideline.
    EXPECT_EQ(Slot(0).HGuideNo, 12);
    EXPECT_EQ(Slot(0).VGuideNo, 3);
    // The second section names no guideline, and nothing of the first section's links carries over
    // to it.
    EXPECT_EQ(Slot(1).HGuideNo, -1);
}

// A section without a kind gives no field; the next one takes its slot.
TEST_F(FieldSectionReaderTest, ASectionWithoutAKindIsDroppedAndItsSlotReused) {
    // Element 0 exists before the read, so an old text is planted in it to show that the reader
    // does not build on what it finds there.
    t.ctx.frmMain.LayoutField[0].DispString = "stale";
    // Three ways of having no kind: an empty value in section 0, a missing key in section 1 and no
    // lines at all in section 3. Sections 2 and 4 remain and take slots 0 and 1.
    ASSERT_TRUE(Read("[0]\r\n属性=\r\n文字列=x\r\n[1]\r\n幅=5\r\n[2]\r\n属性=円\r\n[3]\r\n[4]\r\n属性=文字\r\n",
                     {0, 1, 2, 3, 4}));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(positions[0].index, 0);
    EXPECT_EQ(positions[1].index, 1);
    EXPECT_EQ(Field(0).FieldKind, FieldKindCode::Circle);
    EXPECT_EQ(Field(0).DispString, "");  // element 0 was made fresh
    // Two fields need slots 0 and 1 only. Anything left at 2 would be a slot kept for a dropped
    // section.
    EXPECT_FALSE(t.ctx.frmMain.LayoutField.Exists(2));
    EXPECT_EQ(t.ctx.fields.FieldTable[2].Order, SlotOrder::Free);
}

TEST_F(FieldSectionReaderTest, PicturePathsComeBackAbsolute) {
    const QString work = t.ctx.frmMain.WorkFolderName;
    // Backslashes become slashes first, then a path that starts with a slash counts as absolute
    // and stays; others are placed under the work folder.
    const std::pair<const char*, QString> cases[] = {
        {"IMAGE\\社印.bmp", work + "/IMAGE/社印.bmp"},
        {"IMAGE/社印.bmp", work + "/IMAGE/社印.bmp"},
        {"/srv/pictures/ロゴ.bmp", "/srv/pictures/ロゴ.bmp"},
        {"\\srv\\pictures\\ロゴ.bmp", "/srv/pictures/ロゴ.bmp"},
    };
    QString text;
    std::vector<std::int16_t> sections;
    for (std::int16_t i = 0; i < 4; ++i) {
        text += QString("[%1]\r\n属性=画像\r\n表示画像=%2\r\n").arg(i).arg(cases[i].first);
        sections.push_back(i);
    }
    ASSERT_TRUE(Read(text, sections));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Field(i).DispImage, cases[i].second) << i;

    // A stored path the library refuses ends the read, without a message,
    // and gives back the slots reserved.
    LayoutFixture other;
    other.t.compImage->failAbsPath = true;
    // The circle is read without trouble before the picture fails, so its slot has to be given
    // back as well.
    other.t.WriteFile("in.lay", "[0]\r\n属性=円\r\n[1]\r\n属性=画像\r\n表示画像=a.bmp\r\n");
    positions.clear();
    groups.clear();
    count = 0;
    EXPECT_FALSE(SetLoadField(other.ctx, other.t.Path("in.lay"), {0, 1}, positions, count, groups));
    EXPECT_TRUE(other.t.messages->calls.empty());
    ExpectNothingReserved(other.ctx);
}

// A value that does not convert ends the read with message 301; every slot
// the read reserved, those of the fields read before too, is free again.
TEST_F(FieldSectionReaderTest, AValueThatDoesNotConvertFailsWithMessage301) {
    // The second member is the end of the message text, which names the procedure that failed: a
    // colour with too few parts is reported by CalcColor, the rest by SetLoadField. A height of
    // 40000 is above 32767, the largest 16-bit number. A composition pattern of 300 fails here,
    // whereas 9 converts and merely takes the default.
    struct Case {
        const char* lines;
        const char* procedure;
    } cases[] = {
        {"高さ=40000", " SetLoadField"},
        {"合成パターン=300", " SetLoadField"},
        {"位置X=--5", " SetLoadField"},
        {"位置X=-2147483648", " SetLoadField"},  // its distance does not fit
        {"フォントサイズ=abc", " SetLoadField"},
        {"前景色=255,0", " CalcColor"},
    };
    for (const Case& c : cases) {
        LayoutFixture fresh;
        // A field with a link, a section without a kind (dropped), then the
        // failing one.
        fresh.t.WriteFile("in.lay", QString("[0]\r\n属性=円\r\n水平ガイドライン=3\r\n[1]\r\n幅=5\r\n"
                                            "[2]\r\n属性=文字\r\n") +
                                        c.lines + "\r\n");
        positions.clear();
        groups.clear();
        count = 0;
        EXPECT_FALSE(SetLoadField(fresh.ctx, fresh.t.Path("in.lay"), {0, 1, 2}, positions, count,
                                  groups))
            << c.lines;
        // The link to guideline 3 from the first section must be cleared too, or the next field
        // put in that slot would inherit it.
        ExpectNothingReserved(fresh.ctx);
        // Comparing the whole list also proves that the error is reported once, not again by each
        // caller on the way out.
        ASSERT_EQ(fresh.t.messages->Numbers(), std::vector<std::int32_t>({301})) << c.lines;
        EXPECT_TRUE(fresh.t.messages->Texts()[0].endsWith(c.procedure)) << c.lines;
    }
    // "幅" takes any 32-bit number.
    ASSERT_TRUE(ReadOne("四角", "幅=40000\r\n"));
    EXPECT_EQ(positions[0].width, 40000);
}

}  // namespace
