/*
 * Checks how the default properties of each field kind are reset, loaded from DefFieldProp.dp and
 * written back. The expected records are built by hand in BuiltIn; a test writes a small file,
 * calls LoadDefProp and compares entries of DefPropTable with such a record after changing just
 * the properties the file should have set. The writing tests go the other way: they load first,
 * edit the table in place, call WriteDefProp, and then load again or read single keys from the
 * file. Messages and boxes are recorded by the context, so the tests can also tell what was
 * reported.
 */
#include "common/Errors.h"
#include "context/DefProp.h"
#include "fakes/TestContext.h"
#include "layoutfile/DefaultFieldProps.h"
#include "layoutfile/LayoutValueIo.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The built-in defaults that every kind shares.
DefProp Common(std::int32_t kind) {
    // Fields not named here keep what a new DefProp holds, and they take part in the comparisons
    // too. A property added with another default must therefore be set here or in BuiltIn.
    DefProp d;
    // White: colours hold red in the low byte, then green, then blue, so 255 + 255 * 256 + 255 *
    // 65536 = 16777215.
    d.BackColor = 16777215;
    d.CompPattern = 1;
    d.FieldWidth = 100;
    d.FieldHeight = 100;
    d.FieldKind = kind;
    d.FitMode = 1;
    d.FontName = "ＭＳ Ｐゴシック";
    d.FontSize = 32;
    d.DispFontSize = 24;
    d.LineWidth = 1;
    d.DispImage = "画像項目";
    d.DispString = "文字列項目";
    return d;
}

// The complete record expected for a kind that no file has touched. Lines, rectangles and circles
// take the default branch, so their FieldName stays as a new DefProp has it.
DefProp BuiltIn(std::int32_t kind) {
    DefProp d = Common(kind);
    switch (kind) {
        case FieldKindCode::String: d.FieldName = "文字列項目"; break;
        case FieldKindCode::Image: d.FieldName = "画像項目"; break;
        case FieldKindCode::Stamp:
            d.FieldName = "スタンプ項目";
            d.TopString = "上段";
            d.CenterString = "中段";
            d.BottomString = "下段";
            d.TopFieldName = "上段文字列項目";
            d.CenterFieldName = "中段文字列項目";
            d.BottomFieldName = "下段文字列項目";
            break;
        default: break;
    }
    return d;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own context, table
// and message record.
class DefPropTest : public ::testing::Test {
   protected:
    TestContext t;
    // Returns a reference into the live table: the tests read results through it and also change
    // entries that WriteDefProp is then to save.
    DefProp& Entry(std::int32_t kind) {
        return t.ctx.layoutFile.DefPropTable[static_cast<size_t>(kind)];
    }
    void WriteDefFile(const QString& text) { t.WriteFile("DefFieldProp.dp", text); }
};

// A missing file is no error: the load succeeds, reports nothing and does not create the file.
TEST_F(DefPropTest, WithoutAFileEveryKindHasItsBuiltInDefaults) {
    ASSERT_TRUE(LoadDefProp(t.ctx));
    for (std::int32_t kind = 0; kind < FieldKindCode::Count; ++kind) {
        EXPECT_EQ(Entry(kind), BuiltIn(kind)) << kind;
    }
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_FALSE(QFile::exists(t.Path("DefFieldProp.dp")));
}

// ClrDefProp leaves the snap fields and StampType alone, and the stamp's own
// fields for the other kinds.
TEST_F(DefPropTest, ClrDefPropLeavesWhatItDoesNotOwn) {
    // Every value set here differs from the circle's default, so the comparison shows which ones
    // the reset touched. GroupNo, Origin, FontBold and ArrowType are missing from the expected
    // record below because they must go back to their defaults.
    DefProp r;
    r.AbsorbState = 5;
    r.HGuideNo = 3;
    r.VGuideNo = -1;
    r.StampType = 2;
    r.VagueFlag = true;
    r.TopString = "t";
    r.StampDateType = 4;
    r.GroupNo = 7;
    r.Origin = 3;
    r.FontBold = true;
    r.ArrowType = 3;
    ASSERT_TRUE(ClrDefProp(t.ctx, FieldKindCode::Circle, r));
    DefProp expected = BuiltIn(FieldKindCode::Circle);
    expected.AbsorbState = 5;
    expected.HGuideNo = 3;
    expected.VGuideNo = -1;
    expected.StampType = 2;
    expected.VagueFlag = true;
    expected.TopString = "t";
    expected.StampDateType = 4;
    EXPECT_EQ(r, expected);

    // The same record is now reset as a stamp. VagueFlag, TopString and StampDateType, which
    // survived the circle's reset, return to the stamp's defaults, while the snap fields and
    // StampType stay even here.
    ASSERT_TRUE(ClrDefProp(t.ctx, FieldKindCode::Stamp, r));
    expected = BuiltIn(FieldKindCode::Stamp);
    expected.AbsorbState = 5;
    expected.HGuideNo = 3;
    expected.VGuideNo = -1;
    expected.StampType = 2;
    EXPECT_EQ(r, expected);
}

TEST_F(DefPropTest, MissingSectionsKeysAndEmptyValuesKeepTheBuiltInDefaults) {
    // Covers an empty value, a value of spaces only, an unknown key, and kinds with no section at
    // all. The one real value, in the rectangle's section, shows that the file was read.
    WriteDefFile(
        "[文字]\r\n"
        "フォントサイズ=\r\n"
        "前景色=   \r\n"
        "未知のキー=5\r\n"
        "[四角]\r\n"
        "線幅=4\r\n");
    ASSERT_TRUE(LoadDefProp(t.ctx));
    EXPECT_EQ(Entry(FieldKindCode::String), BuiltIn(FieldKindCode::String));
    DefProp rect = BuiltIn(FieldKindCode::Rectangle);
    rect.LineWidth = 4;
    EXPECT_EQ(Entry(FieldKindCode::Rectangle), rect);
    EXPECT_EQ(Entry(FieldKindCode::Stamp), BuiltIn(FieldKindCode::Stamp));
    EXPECT_TRUE(t.messages->calls.empty());
}

// Each load is one batch of reads: a file another program changed since the
// last load is read anew.
TEST_F(DefPropTest, ALoadReadsTheFileAsAnotherProgramLeftIt) {
    WriteDefFile("[四角]\r\n線幅=4\r\n");
    ASSERT_TRUE(LoadDefProp(t.ctx));
    EXPECT_EQ(Entry(FieldKindCode::Rectangle).LineWidth, 4);
    WriteDefFile("[四角]\r\n線幅=12\r\n");
    ASSERT_TRUE(LoadDefProp(t.ctx));
    // The same context loads twice, so a value remembered from the first load would show here as
    // 4.
    EXPECT_EQ(Entry(FieldKindCode::Rectangle).LineWidth, 12);
}

// Each key's reading rule, one key at a time in the given section.
TEST_F(DefPropTest, ReadingRulesOfSingleKeys) {
    // Each row's function changes the built-in record as the line should; an empty one means the
    // value is ignored without a message. Colours are red,green,blue: 255,255,192 gives 255 +
    // 65280 + 12582912 = 12648447. Halves round to the even number, so 2.5 becomes 2 and 3.5
    // becomes 4. The background style is stored the other way round from the file: 0 gives 1, and
    // 1 gives 0.
    const struct {
        const char* section;
        const char* line;
        std::function<void(DefProp&)> expect;  // applied to the built-in record
    } cases[] = {
        {"文字", "フォント太さ=700", [](DefProp& d) { d.FontBold = true; }},
        {"文字", "フォント太さ=500", [](DefProp&) {}},
        {"文字", "フォント斜体=1", [](DefProp& d) { d.FontItalic = true; }},
        {"文字", "フォント斜体=2", [](DefProp&) {}},
        {"文字", "枠=1", [](DefProp& d) { d.FieldFrame = true; }},
        {"文字", "枠=2", [](DefProp&) {}},
        {"文字", "背景スタイル=0", [](DefProp& d) { d.BackStyle = 1; }},
        {"文字", "背景スタイル=1", [](DefProp& d) { d.BackStyle = 0; }},
        {"文字", "背景スタイル=5", [](DefProp&) {}},
        {"文字", "背景色=255,255,192", [](DefProp& d) { d.BackColor = 12648447; }},
        {"文字", "前景色=0.5,0,0", [](DefProp& d) { d.ForeColor = 0; }},
        {"文字", "前景色=1.5,0,0", [](DefProp& d) { d.ForeColor = 2; }},
        {"文字", "表示フォントサイズ=10.5", [](DefProp& d) { d.DispFontSize = 10.5f; }},
        {"文字", "フォントサイズ=40", [](DefProp& d) { d.FontSize = 40; }},
        {"文字", "文字配置=2", [](DefProp& d) { d.TextAlign = 2; }},
        {"文字", "優先サイズ=2", [](DefProp& d) { d.SizePriority = 2; }},
        {"文字", "原点=3", [](DefProp& d) { d.Origin = 3; }},
        {"文字", "変倍=2", [](DefProp& d) { d.FitMode = 2; }},  // any key in any section
        {"文字", "線幅=2.5", [](DefProp& d) { d.LineWidth = 2; }},
        {"文字", "線幅=3.5", [](DefProp& d) { d.LineWidth = 4; }},
        {"文字", "文字列=  前後  ", [](DefProp& d) { d.DispString = "前後"; }},
        {"画像", "表示画像=..\\IMAGE\\a.bmp", [](DefProp& d) { d.DispImage = "..\\IMAGE\\a.bmp"; }},
        {"画像", "回転角度=90", [](DefProp& d) { d.RotationAngle = 90; }},
        {"直線", "始点矢印=1", [](DefProp& d) { d.ArrowType = 1; }},
        {"直線", "終点矢印=1", [](DefProp& d) { d.ArrowType = 2; }},
        {"直線", "始点矢印=0", [](DefProp&) {}},
        {"直線", "終点矢印=2", [](DefProp&) {}},
        {"スタンプ", "位置指定=-1", [](DefProp& d) { d.VagueFlag = true; }},
        {"スタンプ", "位置指定=5", [](DefProp& d) { d.VagueFlag = true; }},
        {"スタンプ", "位置指定=True", [](DefProp& d) { d.VagueFlag = true; }},
        {"スタンプ", "位置指定=False", [](DefProp&) {}},
        {"スタンプ", "スタンプ色=0,0,255", [](DefProp& d) { d.ForeColor = 16711680; }},
        {"スタンプ", "スタンプ形状=2", [](DefProp& d) { d.StampType = 2; }},
        {"スタンプ", "スタンプ日付タイプ=4", [](DefProp& d) { d.StampDateType = 4; }},
        {"スタンプ", "下段フィールド名=担当", [](DefProp& d) { d.BottomFieldName = "担当"; }},
        {"スタンプ", "フォント種類=ＭＳ 明朝", [](DefProp& d) { d.FontName = "ＭＳ 明朝"; }},
        {"スタンプ", "フィールド名=印", [](DefProp& d) { d.FieldName = "印"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A context of its own for each row keeps one row's file and table entries from reaching
        // the next.
        TestContext fresh;
        fresh.WriteFile("DefFieldProp.dp", QString("[%1]\r\n%2\r\n").arg(c.section, c.line));
        ASSERT_TRUE(LoadDefProp(fresh.ctx));
        // The position in this list is the kind's number, so the order must follow FieldKindCode.
        // A section not listed gives -1, which would index far outside the table below.
        const std::int32_t kind =
            QStringList({"文字", "画像", "直線", "四角", "円", "スタンプ"}).indexOf(c.section);
        DefProp expected = BuiltIn(kind);
        c.expect(expected);
        EXPECT_EQ(fresh.ctx.layoutFile.DefPropTable[static_cast<size_t>(kind)], expected);
        EXPECT_TRUE(fresh.messages->calls.empty());
    }
}

// Key lists and values are read whole: a key behind 300 bytes of other
// keys, and a text of 128 full-width characters (256 bytes).
TEST_F(DefPropTest, LongKeyListsAndValuesAreReadWhole) {
    QString text = "[文字]\r\n";
    // The six full-width characters of each name take two bytes each, so with their numbers the 30
    // names come to 410 bytes before 線幅 is reached.
    for (int i = 0; i < 30; ++i) text += QString("手書きのキー%1=x\r\n").arg(i);
    text += "線幅=4\r\n文字列=" + QString(128, u'字') + "\r\n";
    WriteDefFile(text);
    ASSERT_TRUE(LoadDefProp(t.ctx));
    EXPECT_EQ(Entry(FieldKindCode::String).LineWidth, 4);
    EXPECT_EQ(Entry(FieldKindCode::String).DispString, QString(128, u'字'));
}

// The arrow keys only add their bit: both give 3 in either order, and a 0
// after a 1 takes nothing away.
TEST_F(DefPropTest, ArrowKeysOnlyAddTheirBits) {
    // 始点矢印 adds 1 and 終点矢印 adds 2. The rectangle and circle sections serve as further cases
    // because the arrow keys are read in any section.
    WriteDefFile(
        "[直線]\r\n終点矢印=1\r\n始点矢印=1\r\n"
        "[四角]\r\n始点矢印=1\r\n終点矢印=1\r\n"
        "[円]\r\n終点矢印=1\r\n始点矢印=0\r\n");
    ASSERT_TRUE(LoadDefProp(t.ctx));
    EXPECT_EQ(Entry(FieldKindCode::Line).ArrowType, 3);
    EXPECT_EQ(Entry(FieldKindCode::Rectangle).ArrowType, 3);
    EXPECT_EQ(Entry(FieldKindCode::Circle).ArrowType, 2);
}

// A value that does not convert: the first is reported once as message 301
// of LoadDefProp, that property gets the kind's built-in default, and every
// other key is still read, so the editor can start.
TEST_F(DefPropTest, BadValuesAreReportedOnceAndFallBackToTheBuiltInDefault) {
    // Five values here do not convert: text for a number, a colour of two parts, 300 for 変倍, a
    // colour of letters, and 9999999999, which is beyond a 32-bit integer. Good keys stand after
    // bad ones in every section to show that reading goes on.
    WriteDefFile(
        "[文字]\r\n"
        "フォントサイズ=abc\r\n"
        "前景色=0,0,255\r\n"
        "背景色=255,0\r\n"
        "文字列=読める\r\n"
        "[画像]\r\n"
        "変倍=300\r\n"
        "回転角度=90\r\n"
        "[スタンプ]\r\n"
        "スタンプ色=255,0,0\r\n"
        "前景色=x,y,z\r\n"
        "スタンプ日付タイプ=9999999999\r\n"
        "上段文字列=部\r\n");
    ASSERT_TRUE(LoadDefProp(t.ctx));
    // One message for all three sections, not one for each or for each bad value.
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_EQ(t.messages->Texts(),
              QStringList{RuntimeErrorDescription(VbError::TypeMismatch) + " LoadDefProp"});
    EXPECT_TRUE(t.boxes->calls.empty());

    DefProp str = BuiltIn(FieldKindCode::String);
    // From 0,0,255, the key right after the first bad one: 255 * 65536 = 16711680.
    str.ForeColor = 16711680;
    str.DispString = "読める";
    EXPECT_EQ(Entry(FieldKindCode::String), str);
    DefProp img = BuiltIn(FieldKindCode::Image);
    img.RotationAngle = 90;
    EXPECT_EQ(Entry(FieldKindCode::Image), img);
    // "前景色" failed after "スタンプ色" had set the same property: back to
    // the built-in black.
    DefProp stamp = BuiltIn(FieldKindCode::Stamp);
    stamp.TopString = "部";
    EXPECT_EQ(Entry(FieldKindCode::Stamp), stamp);
}

TEST_F(DefPropTest, WriteThenLoadGivesTheSameDefaults) {
    ASSERT_TRUE(LoadDefProp(t.ctx));
    // A reference, so the loop edits the very table that WriteDefProp saves.
    auto& table = t.ctx.layoutFile.DefPropTable;
    for (std::int32_t kind = 0; kind < FieldKindCode::Count; ++kind) {
        DefProp& d = table[static_cast<size_t>(kind)];
        d.Origin = (kind + 1) % 4;
        d.CompPattern = kind;
        d.FontName = "フォント" + QString::number(kind);
        d.FontBold = true;
        d.FontItalic = true;
        d.FontSize = 15;
        d.DispFontSize = 11.5f;
        // Differs by kind and crosses a byte: for the stamp, kind 5, it is 260, that is red 4 and
        // green 1, so a mixed-up colour part or section would show.
        d.ForeColor = 255 + kind;
        d.BackStyle = 1;
        d.BackColor = 65280;
        d.TextAlign = 1;
        d.SizePriority = 2;
        d.DispString = QString(128, u'字');  // 256 bytes: read whole
        d.FieldFrame = true;
        d.FitMode = 0;
        d.DispImage = "..\\IMAGE\\" + QString(300, u'p') + ".tif";
        d.ArrowType = 3;
        d.FieldName = "名" + QString::number(kind);
        d.RotationAngle = 180;
        d.LineWidth = 5;
        d.LineColor = 16711935;
        d.StampType = 2;
        d.VagueFlag = true;
        d.TopString = "上";
        d.CenterString = "中";
        d.BottomString = "下";
        d.TopFieldName = "上名";
        d.CenterFieldName = "中名";
        d.BottomFieldName = "下名";
        d.StampDateType = 3;
        // Not kept in the file.
        d.PosX = 5;
        // Must come back as the built-in 100, not as 7, since the file does not carry it.
        d.FieldWidth = 7;
        d.GroupNo = 2;
    }
    // Kept aside because the load below overwrites the table, and the comparison needs the values
    // as they were written.
    const auto written = table;
    ASSERT_TRUE(WriteDefProp(t.ctx));
    ASSERT_TRUE(LoadDefProp(t.ctx));
    for (std::int32_t kind = 0; kind < FieldKindCode::Count; ++kind) {
        SCOPED_TRACE(kind);
        const DefProp& w = written[static_cast<size_t>(kind)];
        const DefProp& r = table[static_cast<size_t>(kind)];
        // Every kind was given the same sort of values, but a section holds only the keys its kind
        // uses. Where a key is not among them, the load must give the built-in value, which is
        // what each choice between w and b below states.
        const DefProp b = BuiltIn(kind);
        EXPECT_EQ(r.Origin, w.Origin);
        EXPECT_EQ(r.CompPattern, w.CompPattern);
        EXPECT_EQ(r.PosX, 0);
        EXPECT_EQ(r.PosY, 0);
        EXPECT_EQ(r.FieldWidth, 100);
        EXPECT_EQ(r.FieldHeight, 100);
        EXPECT_EQ(r.GroupNo, 0);
        const bool str = kind == FieldKindCode::String;
        const bool stamp = kind == FieldKindCode::Stamp;
        const bool named = str || kind == FieldKindCode::Image || stamp;
        EXPECT_EQ(r.FontName, (str || stamp) ? w.FontName : b.FontName);
        EXPECT_EQ(r.FontBold, str ? w.FontBold : b.FontBold);
        EXPECT_EQ(r.DispFontSize, str ? w.DispFontSize : b.DispFontSize);
        EXPECT_EQ(r.ForeColor, (str || stamp) ? w.ForeColor : b.ForeColor);
        EXPECT_EQ(r.BackStyle, str ? w.BackStyle : b.BackStyle);
        EXPECT_EQ(r.DispString, str ? w.DispString : b.DispString);
        EXPECT_EQ(r.FieldFrame, str ? w.FieldFrame : b.FieldFrame);
        EXPECT_EQ(r.DispImage, kind == FieldKindCode::Image ? w.DispImage : b.DispImage);
        // All kinds were given 3, but only the line gets it back.
        EXPECT_EQ(r.ArrowType, kind == FieldKindCode::Line ? w.ArrowType : b.ArrowType);
        EXPECT_EQ(r.FieldName, named ? w.FieldName : b.FieldName);
        EXPECT_EQ(r.LineWidth, kind == FieldKindCode::Image ? b.LineWidth : w.LineWidth);
        EXPECT_EQ(r.LineColor, kind == FieldKindCode::Image ? b.LineColor : w.LineColor);
        // The 2 set above is expected back for every kind, not only for the stamp; ClrDefProp
        // leaves StampType alone.
        EXPECT_EQ(r.StampType, w.StampType);
        if (stamp) {
            EXPECT_TRUE(r.VagueFlag);
            EXPECT_EQ(r.StampDateType, 3);
            EXPECT_EQ(r.TopFieldName, "上名");
        }
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(DefPropTest, WriteReplacesKeysInPlaceAndKeepsOtherKeys) {
    // Holds an unknown key, a known key in second place and a section of no field kind; the write
    // must keep all three where they are.
    WriteDefFile("[文字]\r\n手書き=残る\r\n線幅=9\r\n[その他]\r\nx=1\r\n");
    ASSERT_TRUE(LoadDefProp(t.ctx));
    Entry(FieldKindCode::String).LineWidth = 3;
    ASSERT_TRUE(WriteDefProp(t.ctx));
    const QString file = t.Path("DefFieldProp.dp");
    QStringList keys;
    ASSERT_TRUE(ReadKeyNames(t.ctx, file, "文字", keys));
    // The unknown key and the 18 that WriteDefProp writes for this kind. 線幅 was there already, so
    // 17 are added.
    ASSERT_EQ(keys.size(), 19);
    // 線幅 keeps its place though its value changed, and the first new key follows the old ones.
    EXPECT_EQ(keys.mid(0, 3), QStringList({"手書き", "線幅", "原点"}));
    QString value;
    ASSERT_TRUE(ReadLayoutValue(t.ctx, file, "文字", "手書き", value));
    EXPECT_EQ(value, "残る");
    ASSERT_TRUE(ReadLayoutValue(t.ctx, file, "文字", "線幅", value));
    EXPECT_EQ(value, "3");
    QStringList sections;
    ASSERT_TRUE(ReadSectionNames(t.ctx, file, sections));
    // Sections already in the file stay first, and those of the other five kinds are added after
    // them in the order of the kinds.
    EXPECT_EQ(sections, QStringList({"文字", "その他", "画像", "直線", "四角", "円", "スタンプ"}));
}

// A value the file refuses (a line break) is skipped without a report; the
// key keeps its old value and the keys after it are still written.
TEST_F(DefPropTest, ARefusedValueIsSkippedAndTheOtherKeysAreWritten) {
    WriteDefFile("[文字]\r\n文字列=前の値\r\n線幅=9\r\n");
    ASSERT_TRUE(LoadDefProp(t.ctx));
    // The file keeps one value to a line, so this text could not be read back as a single value.
    Entry(FieldKindCode::String).DispString = "一行目\r\n二行目";
    Entry(FieldKindCode::String).LineWidth = 3;
    ASSERT_TRUE(WriteDefProp(t.ctx));
    const QString file = t.Path("DefFieldProp.dp");
    QString value;
    ASSERT_TRUE(ReadLayoutValue(t.ctx, file, "文字", "文字列", value));
    EXPECT_EQ(value, "前の値");
    ASSERT_TRUE(ReadLayoutValue(t.ctx, file, "文字", "線幅", value));
    EXPECT_EQ(value, "3");
    // A key from the last section, showing that the write went on past the refused value through
    // the other kinds; 0 is the stamp's built-in date type.
    ASSERT_TRUE(ReadLayoutValue(t.ctx, file, "スタンプ", "スタンプ日付タイプ", value));
    EXPECT_EQ(value, "0");
    EXPECT_TRUE(t.messages->calls.empty());
}

// A read-only file: nothing reported, the file as it was.
TEST_F(DefPropTest, ARefusedWriteIsNotReported) {
    WriteDefFile("[文字]\r\n線幅=9\r\n");
    QFile::setPermissions(t.Path("DefFieldProp.dp"), QFileDevice::ReadOwner);
    const QByteArray before = t.ReadBytes("DefFieldProp.dp");
    ASSERT_TRUE(LoadDefProp(t.ctx));
    Entry(FieldKindCode::String).LineWidth = 3;
    // The result is true although nothing could be saved, so a caller cannot learn of a refused
    // write from it.
    EXPECT_TRUE(WriteDefProp(t.ctx));
    EXPECT_EQ(t.ReadBytes("DefFieldProp.dp"), before);
    EXPECT_TRUE(t.messages->calls.empty());
}

}  // namespace
