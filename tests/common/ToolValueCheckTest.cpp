/*
 * Feeds typed tool and text box values to the checks and compares what comes back: the normalised
 * text, the verdict, the list index and the messages. Small helpers build the requests from the
 * reset state, and tables of cases pass them on with a fake context. That context records
 * messages, and the loops over values clear the record before a case so that nothing carries over.
 * The return value tells whether the check itself worked: a refused value still returns true and
 * is reported through ok.
 */
#include "common/ToolValueCheck.h"

#include "fakes/TestContext.h"

#include <gtest/gtest.h>

namespace {

// The wordings expected under message 1203. The cases compare number and text together, so a
// change of wording in the checks has to be repeated here.
const QString kBelow = QStringLiteral("下限値を満たしていません。");
const QString kAbove = QStringLiteral("上限値を越えています。");
const QString kTooLong = QStringLiteral("文字数が制限を越えています。");
constexpr WindowHandle kOwner = 77;

// The context's toolbar holds the design layout.
class ToolValueCheckTest : public ::testing::Test {
protected:

    // The messages shown, as "number text".
    QStringList Shown() const {
        // The recorded calls and Texts() run in parallel: entry i of one belongs to entry i of the
        // other. A value below its limit gives "1203 " followed by kBelow.
        QStringList shown;
        const QStringList texts = t.messages->Texts();
        for (std::size_t i = 0; i < t.messages->calls.size(); ++i) {
            shown << QString::number(t.messages->calls[i].number) + u' ' + texts[static_cast<qsizetype>(i)];
        }
        return shown;
    }

    TestContext t;
};

// The owner may be set before the reset because the reset keeps hWnd; the other settings have to
// follow it or they would be lost.
ComboCheckInfo FontSizeRequest() {
    ComboCheckInfo info;
    info.hWnd = kOwner;
    InitCheckComboInfo(info);
    info.Required = true;
    info.Unit = 0.5;
    info.Lower = 0.5;
    info.Upper = 294;
    info.Suffix = "pt";
    return info;
}

// The steps and limits of the font size on a tool that is not the font size.
ComboCheckInfo HalfStepRequest() {
    // Same unit and limits, yet a different result: 294.2 on ID_Zoom becomes 294 and passes, while
    // the font size request on ID_Size turns it into 294.5 and is refused.
    ComboCheckInfo info = FontSizeRequest();
    info.Suffix.clear();
    return info;
}

// Unit stays 1 and both limits stay unset, as the reset leaves them. That is why -0.5, rounded
// down to -1, is accepted in the cases below.
ComboCheckInfo WholeNumberRequest(std::int16_t decimals) {
    ComboCheckInfo info;
    InitCheckComboInfo(info);
    info.hWnd = kOwner;
    info.Decimals = decimals;
    info.Suffix = "%";
    return info;
}

// The fields are first given values other than their defaults, so a field the reset forgets shows
// up. The owner has to come through unchanged.
TEST(ToolValueCheckInit, ResetsEverythingButTheOwner) {
    ComboCheckInfo combo;
    combo.Required = combo.ListOnly = true;
    combo.Kind = ValueKind::Text;
    combo.Decimals = 3;
    combo.Suffix = "pt";
    combo.Unit = 0.5;
    combo.Lower = 1;
    combo.Upper = 2;
    combo.hWnd = 9;
    ASSERT_TRUE(InitCheckComboInfo(combo));
    EXPECT_FALSE(combo.Required || combo.ListOnly);
    EXPECT_EQ(combo.Kind, ValueKind::Number);
    EXPECT_EQ(combo.Decimals, 0);
    EXPECT_EQ(combo.Suffix, "");
    EXPECT_EQ(combo.Unit, 1.0);
    // Unset limits are not limits of 0: with Lower at 0 a text box refuses -1, with no limits a
    // combo accepts it.
    EXPECT_FALSE(combo.Lower || combo.Upper);
    EXPECT_EQ(combo.hWnd, 9);

    TextCheckInfo text;
    text.Required = true;
    text.Kind = ValueKind::Text;
    text.SizeMessage = false;
    text.Lower = 1;
    text.hWnd = 9;
    ASSERT_TRUE(InitCheckTextInfo(text));
    EXPECT_FALSE(text.Required);
    EXPECT_EQ(text.Kind, ValueKind::Number);
    EXPECT_TRUE(text.SizeMessage);
    EXPECT_FALSE(text.Lower || text.Upper);
    EXPECT_EQ(text.hWnd, 9);
}

// The value is passed in and changed in place; normalised is what it holds afterwards. After a
// range refusal that is the rounded number, not the typed one: 0.2 leaves "0".
struct ComboCase {
    const char* tool;
    ComboCheckInfo info;
    QString value;
    QString normalised;
    bool ok;
    std::int16_t listIndex;  // 99: not written
    QString message;         // "" for none
};

// Rounding comes before the limits: 293.8 becomes 294 and passes, 294.3 becomes 294.5 and is above
// 294. An index of -1 with ok true means a valid number that the list does not hold, such as 10.5.
// The normalised text carries no suffix although the list entries do, so "50" is found in the list
// that has "75%".
TEST_F(ToolValueCheckTest, ComboNumbersAreScaledRoundedLimitedAndLookedUp) {
    const ComboCase cases[] = {
        // The font size: half points, a size outside the range is rounded away from it.
        {"ID_Size", FontSizeRequest(), "10.3", "10.5", true, -1, ""},
        {"ID_Size", FontSizeRequest(), "10.7", "10.5", true, -1, ""},
        {"ID_Size", FontSizeRequest(), "10.8", "11", true, 3, ""},
        {"ID_Size", FontSizeRequest(), "10", "10", true, 2, ""},
        {"ID_Size", FontSizeRequest(), "0.2", "0", false, 99, kBelow},
        {"ID_Size", FontSizeRequest(), "294.3", "294.5", false, 99, kAbove},
        {"ID_Size", FontSizeRequest(), "294.2", "294.5", false, 99, kAbove},
        {"ID_Size", FontSizeRequest(), "293.8", "294", true, -1, ""},
        {"ID_Size", FontSizeRequest(), "0.6", "0.5", true, -1, ""},
        {"ID_Size", FontSizeRequest(), "0.5", "0.5", true, -1, ""},
        {"ID_Size", FontSizeRequest(), "294", "294", true, -1, ""},
        {"ID_Size", FontSizeRequest(), "0.3", "0", false, 99, kBelow},
        // Any other tool rounds half steps half up, into the range.
        {"ID_Zoom", HalfStepRequest(), "0.3", "0.5", true, -1, ""},
        {"ID_Zoom", HalfStepRequest(), "294.2", "294", true, -1, ""},
        {"ID_Zoom", HalfStepRequest(), "294.3", "294.5", false, 99, kAbove},
        // Unit 1: rounded down to the decimals.
        {"ID_Zoom", WholeNumberRequest(0), "55.7", "55", true, -1, ""},
        {"ID_Zoom", WholeNumberRequest(0), "-0.5", "-1", true, -1, ""},
        {"ID_Zoom", WholeNumberRequest(0), " 50 ", "50", true, 2, ""},
        {"ID_Zoom", WholeNumberRequest(0), "1e2", "100", true, 0, ""},
        {"ID_Zoom", WholeNumberRequest(1), "12.98", "12.9", true, -1, ""},
        // Refused without a message, the value as it was.
        {"ID_Zoom", WholeNumberRequest(0), "1,5", "1,5", false, 99, ""},
        {"ID_Zoom", WholeNumberRequest(0), "1，5", "1，5", false, 99, ""},
        {"ID_Zoom", WholeNumberRequest(0), "abc", "abc", false, 99, ""},
        {"ID_Zoom", WholeNumberRequest(0), "&H10", "&H10", false, 99, ""},
        {"ID_Zoom", WholeNumberRequest(0), "&O7", "&O7", false, 99, ""},
        {"ID_Zoom", WholeNumberRequest(0), "5%", "5%", false, 99, ""},
    };
    for (const ComboCase& c : cases) {
        t.messages->calls.clear();
        QString value = c.value;
        // Starts as the opposite of the expected verdict, so a check that never writes ok fails
        // the case.
        bool ok = !c.ok;
        // 99 differs from -1, which the check writes for "not in the list"; it stays only if the
        // check ends before the lookup.
        std::int16_t index = 99;
        ASSERT_TRUE(CheckCboDataProp(t.ctx, c.tool, value, c.info, ok, index)) << qPrintable(c.value);
        EXPECT_EQ(value, c.normalised) << qPrintable(c.value);
        EXPECT_EQ(ok, c.ok) << qPrintable(c.value);
        EXPECT_EQ(index, c.listIndex) << qPrintable(c.value);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(Shown().isEmpty()) << qPrintable(c.value);
        } else {
            EXPECT_EQ(Shown(), QStringList{"1203 " + c.message}) << qPrintable(c.value);
            // The message has to belong to the window named in the request.
            EXPECT_EQ(t.messages->calls[0].owner, kOwner);
        }
    }
}

// An empty value is accepted unless it is required, and in both cases the list is not searched.
// With ListOnly a value missing from the list is refused without a message, but the index is still
// written as -1.
TEST_F(ToolValueCheckTest, ComboEmptyValuesListOnlyAndTextLimit) {
    ComboCheckInfo listOnly;
    InitCheckComboInfo(listOnly);
    listOnly.Required = true;
    listOnly.ListOnly = true;
    ComboCheckInfo optional;
    InitCheckComboInfo(optional);
    ComboCheckInfo text;
    InitCheckComboInfo(text);
    text.Kind = ValueKind::Text;
    // 128 characters are the most that pass. A combo refuses the 129th and leaves the value uncut,
    // whereas the text box case further down cuts it to 128 and accepts it.
    const QString long128(128, u'あ');
    const QString long129(129, u'あ');

    const ComboCase cases[] = {
        {"ID_PrioritySize", optional, "", "", true, 99, ""},
        {"ID_PrioritySize", listOnly, "", "", false, 99, ""},
        {"ID_PrioritySize", listOnly, "文字優先", "文字優先", true, 2, ""},
        {"ID_PrioritySize", listOnly, "優先", "優先", false, -1, ""},
        {"ID_PrioritySize", listOnly, "1,5", "1,5", false, -1, ""},  // no number check
        {"ID_CompOr", listOnly, "OR", "OR", true, 6, ""},            // a menu item
        {"ID_FieldName", text, long128, long128, true, -1, ""},
        {"ID_FieldName", text, long129, long129, false, 99, kTooLong},
        {"ID_FieldName", text, "※ユーザー名", "※ユーザー名", true, 2, ""},
    };
    for (const ComboCase& c : cases) {
        t.messages->calls.clear();
        QString value = c.value;
        bool ok = !c.ok;
        std::int16_t index = 99;
        ASSERT_TRUE(CheckCboDataProp(t.ctx, c.tool, value, c.info, ok, index));
        // Only the first ten characters go into the failure text, which keeps the long values
        // readable there.
        EXPECT_EQ(value, c.normalised) << qPrintable(c.value.left(10));
        EXPECT_EQ(ok, c.ok) << qPrintable(c.value.left(10));
        EXPECT_EQ(index, c.listIndex) << qPrintable(c.value.left(10));
        EXPECT_EQ(Shown(), c.message.isEmpty() ? QStringList() : QStringList{"1203 " + c.message});
    }
}

// Like ComboCase without a list index. The messages are complete, number included, because a text
// box can show 1208 as well as 1203.
struct TextCase {
    TextCheckInfo info;
    QString value;
    QString normalised;
    bool ok;
    QStringList messages;
};

// sizeMessage selects what a number above 597 shows: 1208 with the size limits of the fields when
// true, 1203 with kAbove when false.
TextCheckInfo NumberBox(bool sizeMessage, std::int16_t decimals = 0) {
    TextCheckInfo info;
    InitCheckTextInfo(info);
    info.hWnd = kOwner;
    info.Required = true;
    info.Decimals = decimals;
    info.Lower = 0;
    info.Upper = 597;
    info.SizeMessage = sizeMessage;
    return info;
}

TEST_F(ToolValueCheckTest, TextBoxValues) {
    TextCheckInfo textBox;
    InitCheckTextInfo(textBox);
    textBox.Kind = ValueKind::Text;
    TextCheckInfo optional = NumberBox(true);
    optional.Required = false;
    // The wording and its \r\n have to match exactly.
    const QString fieldSize = QStringLiteral(
        "1208 文字フィールドの上限サイズは (幅)597 (高さ)104、\r\n"
        "画像フィールドの上限サイズは (幅)250 (高さ)250です。");
    // A character outside the basic plane is never cut in half.
    const QString wide = QString(127, u'a') + QString::fromUtf16(u"\U0001F600");

    // Numbers are rounded down before the limits apply: 597.9 becomes 597 and passes, and -0.25
    // with one decimal becomes -0.3, which is below 0. Texts that are no plain number, such as
    // "1,2" or "&H1", come back unchanged and without a message.
    const TextCase cases[] = {
        {NumberBox(true, 1), "12.98", "12.9", true, {}},
        {NumberBox(true, 1), "-0.25", "-0.3", false, {}},  // below 0, no message
        {NumberBox(true), "12.0", "12", true, {}},
        {NumberBox(true), "597.9", "597", true, {}},
        {NumberBox(true), "598", "598", false, {fieldSize}},
        {NumberBox(false), "-1", "-1", false, {"1203 " + kBelow}},
        {NumberBox(false), "600", "600", false, {"1203 " + kAbove}},
        {NumberBox(true), "", "", false, {}},
        {optional, "", "", true, {}},
        {NumberBox(true), "1,2", "1,2", false, {}},
        {NumberBox(true), "x1", "x1", false, {}},
        {NumberBox(true), "&H1", "&H1", false, {}},
        {textBox, QString(128, u'字'), QString(128, u'字'), true, {}},
        {textBox, QString(129, u'字'), QString(128, u'字'), true, {"1203 " + kTooLong}},
        {textBox, wide, QString(127, u'a'), true, {"1203 " + kTooLong}},
    };
    for (const TextCase& c : cases) {
        t.messages->calls.clear();
        QString value = c.value;
        bool ok = !c.ok;
        ASSERT_TRUE(CheckTxtDataProp(t.ctx, value, c.info, ok)) << qPrintable(c.value.left(10));
        EXPECT_EQ(value, c.normalised) << qPrintable(c.value.left(10));
        EXPECT_EQ(ok, c.ok) << qPrintable(c.value.left(10));
        EXPECT_EQ(Shown(), c.messages) << qPrintable(c.value.left(10));
    }
}

TEST_F(ToolValueCheckTest, AMessageThatCannotBeShownEndsInFailure) {
    // The empty answer stands for a message box that fails. The value 0.2 rounds to 0, below the
    // limit of 0.5, so the check has to show 1203 and meets that failure.
    t.messages->answers.push_back(std::nullopt);
    QString value = "0.2";
    bool ok = true;
    std::int16_t index = 99;
    EXPECT_FALSE(CheckCboDataProp(t.ctx, "ID_Size", value, FontSizeRequest(), ok, index));
    EXPECT_FALSE(ok);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1203});  // no message 301
}

// A tool with a list is searched for the whole text, suffix included; a tool that is a menu row
// gives its position in the menu, whatever the text. No match is a normal result: the call returns
// true and writes -1.
TEST_F(ToolValueCheckTest, HitComboFindsListEntriesAndMenuPositions) {
    struct Case {
        const char* text;
        const char* tool;
        std::int16_t index;
    };
    const Case cases[] = {
        {"75%", "ID_Zoom", 1},
        {"文字列項目", "ID_FieldName", 0},
        {"YY/MM/DD", "ID_StampDateType", 1},
        {"yy/mm/dd", "ID_StampDateType", -1},  // exact, letter case included
        {"YY／MM／DD", "ID_StampDateType", -1},  // and width
        {"8pt", "ID_Size", 0},
        {"", "ID_BackTransparent", 1},
        {"", "ID_LineYellow", 8},
        {"", "ID_StampStrBlack", 2},
        {"", "ID_Angle270", 4},
        {"白", "ID_StrWhite", 1},       // the text of a menu row is not used
        {"", "ID_StampTypeC", 2},
        {"", "ID_StampTypeB", 1},     // the stamp types count from 0
        {"", "ID_StampTypeA", 0},
        {"", "ID_CompOr", 6},
        {"", "ID_CompAlfaDark", 1},
        {"", "ID_StrRed", 3},
        {"75%", "ID_Other", -1},
        {"", "ID_ScalingHigh", -1},  // a state button of no drop-down menu
        {"", "ID_mnuStampType", -1},
        {"75%", "id_zoom", -1},  // the tool table itself is exact
    };
    for (const Case& c : cases) {
        std::int16_t index = 99;
        ASSERT_TRUE(CheckHitCombo(t.ctx, c.text, c.tool, index)) << c.tool;
        EXPECT_EQ(index, c.index) << c.text << " " << c.tool;
    }
    // Not even the unknown tools among the cases count as errors.
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST(ToolValueCheckMissingTool, AToolTheToolbarLacksIsAnUnexpectedError) {
    TestContext t;
    // With the toolbar emptied even ID_Zoom cannot be found. Unlike a missing list entry this is
    // an error: the call returns false and shows 301, whose text ends with the name of the
    // procedure.
    t.ctx.frmMain.SSActiveToolBars1.Clear();
    std::int16_t index = 0;
    EXPECT_FALSE(CheckHitCombo(t.ctx, "75%", "ID_Zoom", index));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" CheckHitCombo"));

    // Forgets the first 301, so that the count at the end covers the second call alone.
    t.messages->calls.clear();
    QString value = "50";
    // Starts as true, so the false expected below has to come from the check.
    bool ok = true;
    ComboCheckInfo info;
    InitCheckComboInfo(info);
    info.hWnd = kOwner;
    EXPECT_FALSE(CheckCboDataProp(t.ctx, "ID_Zoom", value, info, ok, index));
    EXPECT_FALSE(ok);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});  // reported once
}

}  // namespace
