/*
 * Pins down, value by value, how field properties, guidelines and colours become layout text and
 * how such text is decoded again. FieldValueText is driven with a record from Sample, which a test
 * alters one property at a time, while the smaller encoders and decoders are called directly and,
 * where the text loses nothing, checked in both directions. Decoders have two ways to refuse
 * input: an empty optional for a well-formed value without meaning, and a thrown RuntimeError
 * whose number ThrownNumber turns into a plain integer to compare. CalcColor sits on top of the
 * colour pair and turns such an error into a false result and a message. Contexts and records are
 * local to the tests, so they can run in any order.
 */
#include "common/Errors.h"
#include "context/DefProp.h"
#include "fakes/TestContext.h"
#include "layoutfile/FieldKeyValues.h"
#include "layoutfile/LayoutCodec.h"

#include <gtest/gtest.h>

#include <functional>

// The tests live in the namespace of the codec they test.
namespace LayoutCodec {
namespace {

// The error number a decoder throws, 0 when it returns.
std::int32_t ThrownNumber(const std::function<void()>& call) {
    // Catches RuntimeError alone; an exception of another type passes through and makes gtest fail
    // the running test. Returning 0 for success lets a table hold good and bad inputs side by
    // side.
    try {
        call();
    } catch (const RuntimeError& e) {
        return e.number;
    }
    return 0;
}

// Fills a record with values that mostly differ from one another, so that a key reading the wrong
// property shows up as a wrong text. Changing a value here means changing the expected texts in
// the tests that use it.
DefProp Sample(std::int32_t kind) {
    DefProp f;
    f.FieldKind = kind;
    f.PosX = 12;
    f.PosY = 7;
    f.FieldWidth = 30;
    f.FieldHeight = 40;
    f.GroupNo = 2;
    f.AbsorbState = 9;
    f.HGuideNo = -1;
    f.VGuideNo = 4;
    f.CompPattern = 6;
    f.FontName = "ＭＳ Ｐゴシック";
    f.FontBold = true;
    f.FontItalic = true;
    f.FontSize = 14;
    // One half is exact in binary, so the expected "10.5" does not depend on how the single is
    // rounded.
    f.DispFontSize = 10.5f;
    // Blue sits in the high part: 255 * 65536 = 16711680, hence the text "0,0,255". No separate
    // stamp colour is set in this record, and StampColor is expected to give this same text.
    f.ForeColor = 16711680;
    f.BackStyle = 1;
    // 192 * 65536 + 255 * 256 + 255 = 12648447, which reads "255,255,192". Three parts that are
    // not all alike reveal a swapped order.
    f.BackColor = 12648447;
    f.TextAlign = 2;
    f.SizePriority = 1;
    // The blanks at both ends must survive, as the encoder is expected not to trim display text.
    f.DispString = " 前後に空白 ";
    f.FieldFrame = true;
    f.FitMode = 2;
    f.DispImage = "..\\IMAGE\\a.bmp";
    f.ArrowType = 2;
    f.FieldName = "名前";
    f.RotationAngle = 270;
    f.LineWidth = 3;
    f.LineColor = 255;
    f.StampType = 1;
    // The one property whose text depends on the file format: "1" in a layout file, "-1" in the
    // other one.
    f.VagueFlag = true;
    f.TopString = "上";
    f.CenterString = "中";
    f.BottomString = "下";
    f.TopFieldName = "上名";
    f.CenterFieldName = "※システム日付";
    f.BottomFieldName = "下名";
    f.StampDateType = 4;
    // Corner 0 puts no minus sign on positions; tests of the marks overwrite it.
    f.Origin = 0;
    return f;
}

// Every key's text for one record, in both file formats.
TEST(FieldValueText, EveryKeyOfARecord) {
    TestContext t;
    const DefProp f = Sample(FieldKindCode::String);
    const struct {
        FieldKey key;
        const char* layout;
        const char* defProp;  // nullptr: as in a layout file
    } cases[] = {
        {FieldKey::Kind, "文字", nullptr},
        {FieldKey::PosX, "12", nullptr},
        {FieldKey::PosY, "7", nullptr},
        {FieldKey::Width, "30", nullptr},
        {FieldKey::Height, "40", nullptr},
        {FieldKey::Group, "2", nullptr},
        {FieldKey::AbsorbState, "9", nullptr},
        {FieldKey::HGuide, "-1", nullptr},
        {FieldKey::VGuide, "4", nullptr},
        {FieldKey::CompPattern, "6", nullptr},
        {FieldKey::FontName, "ＭＳ Ｐゴシック", nullptr},
        {FieldKey::FontWeight, "700", nullptr},
        {FieldKey::FontItalic, "1", nullptr},
        {FieldKey::FontSize, "14", nullptr},
        {FieldKey::DispFontSize, "10.5", nullptr},
        {FieldKey::ForeColor, "0,0,255", nullptr},
        {FieldKey::BackStyle, "0", nullptr},  // opaque: the inverse
        {FieldKey::BackColor, "255,255,192", nullptr},
        {FieldKey::TextAlign, "2", nullptr},
        {FieldKey::SizePriority, "1", nullptr},
        {FieldKey::DispString, " 前後に空白 ", nullptr},
        {FieldKey::Frame, "1", nullptr},
        {FieldKey::FitMode, "2", nullptr},
        {FieldKey::DispImage, "..\\IMAGE\\a.bmp", nullptr},
        {FieldKey::StartArrow, "0", nullptr},
        {FieldKey::EndArrow, "1", nullptr},
        {FieldKey::FieldName, "名前", nullptr},
        {FieldKey::RotationAngle, "270", nullptr},
        {FieldKey::LineWidth, "3", nullptr},
        {FieldKey::LineColor, "255,0,0", nullptr},
        {FieldKey::StampType, "1", nullptr},
        {FieldKey::StampColor, "0,0,255", nullptr},
        {FieldKey::VagueFlag, "1", "-1"},
        {FieldKey::TopString, "上", nullptr},
        {FieldKey::CenterString, "中", nullptr},
        {FieldKey::BottomString, "下", nullptr},
        {FieldKey::TopFieldName, "上名", nullptr},
        {FieldKey::CenterFieldName, "※システム日付", nullptr},
        {FieldKey::BottomFieldName, "下名", nullptr},
        {FieldKey::StampDateType, "4", nullptr},
        {FieldKey::Origin, "0", nullptr},
    };
    // A key added to the codec without a row here stops the test. Only the number of rows is
    // compared, so a key listed twice in place of another would not be noticed.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(kFieldKeyCount));
    for (const auto& c : cases) {
        SCOPED_TRACE(KeyName(c.key).toStdString());
        EXPECT_EQ(FieldValueText(t.ctx, c.key, f, FieldFileFormat::Layout), QString(c.layout));
        // A row with nullptr demands the same text in both formats; a new difference between them
        // has to be entered in the third column.
        EXPECT_EQ(FieldValueText(t.ctx, c.key, f, FieldFileFormat::DefProp),
                  QString(c.defProp ? c.defProp : c.layout));
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST(FieldValueText, FalseTruthValuesAndTransparentBack) {
    TestContext t;
    DefProp f = Sample(FieldKindCode::String);
    f.FontBold = false;
    f.FontItalic = false;
    f.FieldFrame = false;
    f.VagueFlag = false;
    f.ArrowType = 1;
    // The lambda holds the record by reference, so the later changes to BackStyle and DispFontSize
    // are seen by the calls that follow them.
    const auto text = [&](FieldKey key, FieldFileFormat format = FieldFileFormat::Layout) {
        return FieldValueText(t.ctx, key, f, format);
    };
    EXPECT_EQ(text(FieldKey::FontWeight), "400");
    EXPECT_EQ(text(FieldKey::FontItalic), "0");
    EXPECT_EQ(text(FieldKey::Frame), "0");
    EXPECT_EQ(text(FieldKey::VagueFlag), "0");
    EXPECT_EQ(text(FieldKey::VagueFlag, FieldFileFormat::DefProp), "0");
    EXPECT_EQ(text(FieldKey::StartArrow), "1");
    EXPECT_EQ(text(FieldKey::EndArrow), "0");
    // Only a BackStyle of 1 is written as "0"; any of these other values, even the out-of-range 2
    // and -1, comes out as "1".
    for (const std::int32_t style : {0, 2, -1}) {
        f.BackStyle = style;
        EXPECT_EQ(text(FieldKey::BackStyle), "1") << style;
    }
    // A whole number is written without a decimal point or trailing zero.
    f.DispFontSize = 24;
    EXPECT_EQ(text(FieldKey::DispFontSize), "24");
}

// The corner marks: X marked for origins 2 and 3, Y for 1 and 3; a line's
// end point carries the marks as well, other kinds' sizes never.
TEST(FieldValueText, CornerMarksOfPositionsAndLineEnds) {
    TestContext t;
    const struct {
        std::int32_t origin;
        std::int32_t kind;
        const char* x;
        const char* y;
        const char* w;
        const char* h;
    } cases[] = {
        {0, FieldKindCode::Rectangle, "12", "7", "30", "40"},
        {1, FieldKindCode::Rectangle, "12", "-7", "30", "40"},
        {2, FieldKindCode::Rectangle, "-12", "7", "30", "40"},
        {3, FieldKindCode::Rectangle, "-12", "-7", "30", "40"},
        {0, FieldKindCode::Line, "12", "7", "30", "40"},
        {1, FieldKindCode::Line, "12", "-7", "30", "-40"},
        {2, FieldKindCode::Line, "-12", "7", "-30", "40"},
        {3, FieldKindCode::Line, "-12", "-7", "-30", "-40"},
        {3, FieldKindCode::Stamp, "-12", "-7", "30", "40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << " kind " << c.kind);
        DefProp f = Sample(c.kind);
        // Replaces the corner that Sample sets; the magnitudes 12, 7, 30 and 40 stay the same, so
        // the rows differ in their signs alone.
        f.Origin = c.origin;
        EXPECT_EQ(FieldValueText(t.ctx, FieldKey::PosX, f, FieldFileFormat::Layout), c.x);
        EXPECT_EQ(FieldValueText(t.ctx, FieldKey::PosY, f, FieldFileFormat::Layout), c.y);
        EXPECT_EQ(FieldValueText(t.ctx, FieldKey::Width, f, FieldFileFormat::Layout), c.w);
        EXPECT_EQ(FieldValueText(t.ctx, FieldKey::Height, f, FieldFileFormat::Layout), c.h);
    }
    // Position 0: unmarked "0" from the top-left corner, "-0" from the bottom-right.
    DefProp f = Sample(FieldKindCode::Circle);
    // Zero is the case where the sign cannot live in the number: an integer -0 is just 0, so the
    // mark must be put on the text or the corner would be lost.
    f.PosX = 0;
    f.PosY = 0;
    EXPECT_EQ(FieldValueText(t.ctx, FieldKey::PosX, f, FieldFileFormat::Layout), "0");
    f.Origin = 3;
    EXPECT_EQ(FieldValueText(t.ctx, FieldKey::PosX, f, FieldFileFormat::Layout), "-0");
    EXPECT_EQ(FieldValueText(t.ctx, FieldKey::PosY, f, FieldFileFormat::Layout), "-0");
}

TEST(LayoutCodec, CornerMarksBothWays) {
    const struct {
        const char* text;
        bool marked;
    } marks[] = {{"12", false}, {"-12", true}, {"-0", true},
                 {"0", false},  {"1-2", true}, {"", false}};
    // A minus sign counts wherever it stands, as "1-2" shows, and the text need not be a valid
    // number. Empty text is unmarked.
    for (const auto& m : marks) EXPECT_EQ(HasCornerMark(m.text), m.marked) << m.text;
    // The X mark contributes 2 and the Y mark 1 to the corner: origin 2 gives marked X and
    // unmarked Y, which must lead back to 2.
    for (std::int32_t origin = 0; origin < 4; ++origin) {
        EXPECT_EQ(OriginFromMarks(MarksX(origin), MarksY(origin)), origin);
    }
    // The round trip above would also pass if both directions agreed on a different assignment, so
    // the unmarked corner is fixed separately.
    EXPECT_FALSE(MarksX(0) || MarksY(0));
    EXPECT_EQ(CornerText(0, true), "-0");
    EXPECT_EQ(CornerText(25, false), "25");
}

TEST(LayoutCodec, TruthValuesWeightsBackStyleAndArrowsBothWays) {
    EXPECT_EQ(FlagText(true), "1");
    EXPECT_EQ(FlagText(false), "0");
    EXPECT_EQ(TruthNumberText(true), "-1");
    EXPECT_EQ(TruthNumberText(false), "0");
    const struct {
        std::int64_t number;
        std::optional<bool> flag;
        std::optional<bool> bold;
        std::optional<std::int32_t> backStyle;
    } numbers[] = {
        {0, false, std::nullopt, 1},
        {1, true, std::nullopt, 0},
        {2, std::nullopt, std::nullopt, std::nullopt},
        {-1, std::nullopt, std::nullopt, std::nullopt},
        {400, std::nullopt, false, std::nullopt},
        {500, std::nullopt, std::nullopt, std::nullopt},
        {700, std::nullopt, true, std::nullopt},
    };
    // The number decoders accept exact values and give an empty optional for the rest: -1 is no
    // flag although it is a truth text, and 500 is not rounded to a neighbouring weight. The back
    // style is inverted, so 0 reads as 1 and 1 as 0.
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.number);
        EXPECT_EQ(FlagFromNumber(n.number), n.flag);
        EXPECT_EQ(BoldFromWeight(n.number), n.bold);
        EXPECT_EQ(BackStyleFromNumber(n.number), n.backStyle);
    }
    EXPECT_EQ(FontWeightText(true), "700");
    EXPECT_EQ(FontWeightText(false), "400");
    EXPECT_EQ(BackStyleText(1), "0");
    EXPECT_EQ(BackStyleText(0), "1");

    const struct {
        std::int32_t arrowType;
        const char* start;
        const char* end;
    } arrows[] = {{0, "0", "0"}, {1, "1", "0"}, {2, "0", "1"}, {3, "1", "1"}};
    for (const auto& a : arrows) {
        EXPECT_EQ(StartArrowText(a.arrowType), a.start);
        EXPECT_EQ(EndArrowText(a.arrowType), a.end);
        // Subtracting '0' turns the one-character text into the flag number 0 or 1, so the texts
        // just checked are fed back to the decoder.
        EXPECT_EQ(ArrowTypeFromFlags(a.start[0] - '0', a.end[0] - '0'), a.arrowType);
    }
    // Flags other than 0 and 1 end up as type 3, arrows at both ends, even when the other flag is
    // 0.
    EXPECT_EQ(ArrowTypeFromFlags(2, 0), 3);
    EXPECT_EQ(ArrowTypeFromFlags(0, 5), 3);

    const struct {
        const char* text;
        bool value;
    } truths[] = {{"1", true},    {"-1", true},     {"0", false},    {"2.5", true},
                  {"True", true}, {"false", false}, {" TRUE ", true}};
    // Numbers are true unless zero, fractions included; the words are matched without regard to
    // case or surrounding blanks. Other words are an error, not false.
    for (const auto& tr : truths) EXPECT_EQ(TruthFromText(tr.text), tr.value) << tr.text;
    EXPECT_EQ(ThrownNumber([] { TruthFromText("yes"); }), VbError::TypeMismatch);
}

TEST(LayoutCodec, SinglePrecisionTextBothWays) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {24.0f, "24"},
        {10.5f, "10.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-12.5f, "-12.5"},
        {0.1f, "0.1"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.00001f, "1E-05"},
    };
    // Text carries at most seven significant digits, so 12345678 becomes 1.234568E+07 and cannot
    // be read back exactly. For that reason these rows are checked in one direction only. Negative
    // zero loses its sign, unlike a corner mark.
    for (const auto& c : cases) {
        EXPECT_EQ(SingleText(c.value), c.text) << c.text;
    }
    EXPECT_EQ(SingleFromText("10.5"), 10.5f);
    EXPECT_EQ(SingleFromText("24"), 24.0f);
    EXPECT_EQ(SingleFromText("-12.5"), -12.5f);
    // 1E+39 exceeds the largest single, about 3.4E+38, and must raise an error instead of becoming
    // infinity.
    EXPECT_EQ(ThrownNumber([] { SingleFromText("1E+39"); }), VbError::Overflow);
    EXPECT_EQ(ThrownNumber([] { SingleFromText("abc"); }), VbError::TypeMismatch);
}

TEST(LayoutCodec, GuidelineEntriesBothWays) {
    EXPECT_EQ(GuidelineText({1, 50}), "1,50");
    EXPECT_EQ(GuidelineText({0, 0}), "0,0");
    const struct {
        const char* text;
        std::optional<GuidelineEntry> entry;
        std::int32_t error;
    } cases[] = {
        {"1,50", GuidelineEntry{1, 50}, 0},
        {"0,120", GuidelineEntry{0, 120}, 0},
        {"0,2.5", GuidelineEntry{0, 2}, 0},  // half to even
        {"2,50", std::nullopt, 0},           // no such direction
        {"1,50,7", std::nullopt, 0},         // three parts
        {"150", std::nullopt, 0},            // one part
        {"", std::nullopt, 0},
        {"a,50", std::nullopt, VbError::TypeMismatch},
        {",50", std::nullopt, VbError::TypeMismatch},
        {"1,abc", std::nullopt, VbError::TypeMismatch},
        {"1,3000000000", std::nullopt, VbError::Overflow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared anew for each row, so that after a throw it is still empty, which is what the
        // error rows expect.
        std::optional<GuidelineEntry> entry;
        // The difference between empty and thrown matters to LoadGuideline: it skips an entry such
        // as "2,50" but gives up the whole read with message 301 on "a,50".
        EXPECT_EQ(ThrownNumber([&] { entry = GuidelineFromText(c.text); }), c.error);
        EXPECT_EQ(entry, c.entry);
    }
}

TEST(LayoutCodec, ColourTextToValue) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] =
        {
            {"255,0,0", 255},       {"0,0,255", 16711680}, {"255,255,255", 16777215},
            {"0,0,0", 0},           {"300,0,0", 300},  // parts are not held to 0..255
            {"0.5,0,0", 0},                            // the sum rounds half to even
            {"1.5,0,0", 2},         {"2.5,0,0", 2},        {"0,0.5,0", 128},
            {"0,0,0.5", 32768},     {"0,0.001,0", 0},      {" 1 , 2 , 3 ", 197121},
            {"1,2,3,junk", 197121},  // parts after the third are ignored
            {"-1,0,0", -1},
        };
    // The parts are combined as first + second * 256 + third * 65536 and rounded once at the end.
    // So "0,0.5,0" gives 128, where rounding each part first would give 0, and "0,0.001,0" gives
    // 0.256, which rounds to 0.
    for (const auto& c : cases) EXPECT_EQ(ColorFromText(c.text), c.value) << c.text;

    const struct {
        const char* text;
        std::int32_t error;
    } bad[] = {
        {"255,0", VbError::SubscriptOutOfRange}, {"", VbError::SubscriptOutOfRange},
        {"a,0,0", VbError::TypeMismatch},        {"0,,0", VbError::TypeMismatch},
        {"0,0,40000", VbError::Overflow},
    };
    // Fewer than three parts is a subscript error, while an empty part among three is a type
    // mismatch. 40000 * 65536 = 2621440000 does not fit in 32 bits and overflows.
    for (const auto& b : bad) {
        EXPECT_EQ(ThrownNumber([&] { ColorFromText(b.text); }), b.error) << b.text;
    }
}

TEST(LayoutCodec, ColourValueToTextByFloorDivision) {
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {
        {0, "0,0,0"},
        {255, "255,0,0"},
        {16711680, "0,0,255"},
        {16777215, "255,255,255"},
        {12648447, "255,255,192"},
        {-1, "255,255,-1"},
        {16777216, "0,0,256"},
        {2147483647, "255,255,32767"},
        {-2147483647 - 1, "0,0,-32768"},
    };
    // The third part is whatever remains above the low 16 bits and is not cut to a byte, so
    // 16777216 gives 256. Floor division keeps the first two parts in 0..255 for negative values
    // too: -1 is 255 + 255 * 256 - 65536, hence "255,255,-1".
    for (const auto& c : cases) {
        EXPECT_EQ(ColorText(c.value), c.text) << c.value;
        // Because nothing is cut off, the text leads back to the same value over the whole 32-bit
        // range.
        EXPECT_EQ(ColorFromText(c.text), c.value) << c.text;
    }
}

TEST(CalcColor, ConvertsBothWaysAndReportsWhatItCannotRead) {
    TestContext t;
    QString text = "0,0,255";
    std::int32_t value = 0;
    // The flag picks the direction: true reads the text into the value, false writes the value
    // into the text. Both arguments are references, and the one being converted to is overwritten.
    ASSERT_TRUE(CalcColor(t.ctx, true, text, value));
    EXPECT_EQ(value, 16711680);
    value = 255;
    ASSERT_TRUE(CalcColor(t.ctx, false, text, value));
    EXPECT_EQ(text, "255,0,0");
    EXPECT_TRUE(t.messages->calls.empty());

    text = "255,0";
    // A value the conversion would not produce, to show that a failed call leaves the caller's
    // variable untouched.
    value = 77;
    EXPECT_FALSE(CalcColor(t.ctx, true, text, value));
    EXPECT_EQ(value, 77);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    // The message joins the description of the error thrown for the missing third part with the
    // name of the routine that reports it.
    EXPECT_EQ(t.messages->Texts(),
              QStringList{RuntimeErrorDescription(VbError::SubscriptOutOfRange) + " CalcColor"});
}

}  // namespace
}  // namespace LayoutCodec
