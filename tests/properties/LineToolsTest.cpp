/*
 * Checks how line width, line colour and the two arrow buttons show a selection and write back to
 * it. A showing leaves the common value in the tool and its cache entry, or an empty entry when
 * the fields differ. For width and colour an apply compares the new value with that entry and
 * writes only when they differ; tests change a field after selecting it so that a skipped write
 * becomes visible. Colour and arrow commands take their input from the context, which ClickColor
 * and ClickArrow prepare before running them.
 */
#include "properties/LineTools.h"

#include "properties/ApplyCommands.h"
#include "properties/ToolTesting.h"

namespace {

const QString kLineWidth = QStringLiteral("ID_LineWidth");
const QString kColor = QStringLiteral("ID_LineColor");
// The menu is what gets enabled and disabled with the selection; the button kColor stays enabled
// and carries the picture of the current colour.
const QString kColorMenu = QStringLiteral("ID_mnuLineColor");
const QString kStart = QStringLiteral("ID_StPosArrow");
const QString kEnd = QStringLiteral("ID_EdPosArrow");

class LineTools : public PropertyToolFixture {
protected:
    // A line's third and fourth numbers are its end point, not a size: this one runs level from
    // (20, y) to (100, y).
    std::int16_t Line(std::int32_t y = 30) { return Add(FieldKindCode::Line, 20, y, 100, y); }

    bool ClickColor(const char* item) {
        // EditLineColor gets only the context, so the clicked item has to be stored there first.
        t.ctx.properties.CurLineColorItem = item;
        return EditLineColor(t.ctx);
    }
    // A click on an arrow button: the toolbar toggles it, then the command runs.
    bool ClickArrow(const QString& id) {
        t.ctx.frmMain.SSActiveToolBars1.UserClick(id);
        return id == kStart ? EditStArrow(t.ctx) : EditEdArrow(t.ctx);
    }
};

// A width with a list item selects it, so 3 gives index 2; a width without one, such as 5, is
// shown as text with index -1. Different widths leave the box and the entry empty.
TEST_F(LineTools, TheWidthShowsItsEntryOrItsText) {
    const std::int16_t a = Line();
    const std::int16_t b = Line(60);
    E(a).LineWidth = 3;
    E(b).LineWidth = 3;
    Select({a, b});
    EXPECT_EQ(Text(kLineWidth), "3px");
    EXPECT_EQ(T(kLineWidth).ComboBox().ListIndex(), 2);
    EXPECT_EQ(Entry(PropCacheEntry::LineSize), Number(3));
    E(a).LineWidth = 5;
    E(b).LineWidth = 5;
    Select({a, b});
    EXPECT_EQ(Text(kLineWidth), "5px");
    EXPECT_EQ(T(kLineWidth).ComboBox().ListIndex(), -1);
    E(b).LineWidth = 4;
    Select({a, b});
    EXPECT_EQ(Text(kLineWidth), "");
    EXPECT_FALSE(Entry(PropCacheEntry::LineSize));
}

TEST_F(LineTools, ATypedWidthIsAWholeNumberFrom1To655) {
    struct Case {
        const char* typed;
        std::int16_t width;  // 0: refused
        std::int32_t message;
    };
    // A number may carry px in lower case and loses its fraction, so 5.9 becomes 5. Numbers out of
    // range bring message 1203, among them 0.5, which has no whole millimetre-like part to keep
    // and counts as 0. Text in another form, such as 5PX or 1,5, is refused silently.
    const Case cases[] = {
        {"5", 5, 0},     {"5px", 5, 0},    {"5.9", 5, 0},  {"655", 655, 0}, {"1px", 1, 0},
        {"0.5", 0, 1203}, {"0", 0, 1203},  {"656", 0, 1203}, {"5PX", 0, 0}, {"1,5", 0, 0},
        {"&H5", 0, 0},   {"", 0, 0},
    };
    const std::int16_t n = Line();
    for (const Case& c : cases) {
        for (const std::int16_t previous : {std::int16_t{3}, std::int16_t{7}}) {
            E(n).LineWidth = previous;
            Select({n});
            t.messages->calls.clear();
            Type(kLineWidth, c.typed);
            ASSERT_TRUE(EditLineSize(t.ctx)) << c.typed;
            const std::int16_t expected = c.width == 0 ? previous : c.width;
            EXPECT_EQ(E(n).LineWidth, expected) << c.typed;
            // The width in force shows: the entry for 3, the text for 7.
            EXPECT_EQ(Text(kLineWidth), QString::number(expected) + "px") << c.typed;
            if (c.message == 0) {
                EXPECT_TRUE(Messages().empty()) << c.typed;
            } else {
                EXPECT_EQ(Messages(), std::vector<std::int32_t>{c.message}) << c.typed;
            }
        }
    }
}

// Both texts read as 4, which equals the entry from the showing, so the 9 set afterwards must
// survive. A write would turn it into 4.
TEST_F(LineTools, TheWidthShownIsNotWrittenAgain) {
    const std::int16_t n = Line();
    E(n).LineWidth = 4;
    Select({n});
    E(n).LineWidth = 9;  // behind the tool's back
    for (const char* typed : {"4", "4px"}) {
        Type(kLineWidth, typed);
        ASSERT_TRUE(CtlCboLineSize(t.ctx, ToolMode::Apply, {n}));
        EXPECT_EQ(E(n).LineWidth, 9) << typed;
    }
}

TEST_F(LineTools, TheLineColourShowsItsItemAndAppliesTheClickedOne) {
    const std::int16_t a = Line();
    const std::int16_t b = Line(60);
    E(a).LineColor = 255;
    E(b).LineColor = 255;
    Select({a, b});
    EXPECT_EQ(T("ID_LineRed").State(), 1);
    EXPECT_EQ(T(kColor).Picture(), T("ID_LineRed").Picture());
    // The entry holds 3 for the colour value 255: a code, not the colour itself.
    EXPECT_EQ(Entry(PropCacheEntry::LineColor), Number(3));
    E(b).LineColor = 16711680;
    Select({a, b});
    EXPECT_EQ(T(kColor).Picture(), T("ID_Different").Picture());
    EXPECT_FALSE(Entry(PropCacheEntry::LineColor));
    ASSERT_TRUE(ClickColor("ID_LineYellow"));
    EXPECT_EQ(E(a).LineColor, 65535);
    EXPECT_EQ(E(b).LineColor, 65535);
    EXPECT_EQ(T(kColor).Picture(), T("ID_LineYellow").Picture());
    // The colour in force writes nothing.
    E(a).LineColor = 0;  // behind the tool's back
    ASSERT_TRUE(ClickColor("ID_LineYellow"));
    EXPECT_EQ(E(a).LineColor, 0);
}

// A colour that none of the eight items stands for shows as mixed: the
// picture of the colour shown before would claim a colour the lines do not
// have.
TEST_F(LineTools, AColourOutsideTheMenuShowsAsMixed) {
    const std::int16_t n = Line();
    E(n).LineColor = 255;
    Select({n});
    E(n).LineColor = 0x808080;
    Select({n});
    EXPECT_TRUE(T(kColorMenu).Enabled());
    EXPECT_EQ(T(kColor).Picture(), T("ID_Different").Picture());
    EXPECT_FALSE(Entry(PropCacheEntry::LineColor));
    // The empty entry keeps the menu useful: a click on any item differs from it and is written.
    ASSERT_TRUE(ClickColor("ID_LineRed"));
    EXPECT_EQ(E(n).LineColor, 255);
}

TEST_F(LineTools, WidthAndColourGoWithStringsAndFiguresArrowsWithLinesOnly) {
    const std::int16_t s = Add(FieldKindCode::String);
    const std::int16_t r = Add(FieldKindCode::Rectangle, 20, 60);
    const std::int16_t l = Line(100);
    const std::int16_t i = Add(FieldKindCode::Image, 80, 30);
    Select({s, r});
    EXPECT_TRUE(T(kLineWidth).Enabled());
    EXPECT_TRUE(T(kColorMenu).Enabled());
    EXPECT_FALSE(T(kStart).Enabled());
    EXPECT_FALSE(T(kEnd).Enabled());
    Select({l});
    EXPECT_TRUE(T(kStart).Enabled());
    EXPECT_TRUE(T(kEnd).Enabled());
    Select({l, i});
    EXPECT_FALSE(T(kLineWidth).Enabled());
    EXPECT_FALSE(T(kColorMenu).Enabled());
    EXPECT_TRUE(T(kColor).Enabled());  // the button itself stays
    EXPECT_FALSE(T(kStart).Enabled());
    EXPECT_EQ(T(kColor).Picture(), T("ID_Different").Picture());
}

TEST_F(LineTools, TheArrowButtonsShowEachEndOfTheLines) {
    const std::int16_t a = Line();
    const std::int16_t b = Line(60);
    struct Case {
        std::int32_t a, b;
        std::int16_t start, end;
        std::optional<PropToolValue> startEntry, endEntry;
    };
    // ArrowType works as two bits, 1 for the start and 2 for the end, each compared across both
    // lines by itself. With 3 and 1 the start bit is common and the end bit mixed: the end button
    // is up just as for lines without that arrow, and only its empty entry tells the difference.
    const Case cases[] = {
        {0, 0, 0, 0, false, false}, {1, 1, 1, 0, true, false}, {2, 2, 0, 1, false, true},
        {3, 3, 1, 1, true, true},   {3, 1, 1, 0, true, std::nullopt}, {1, 2, 0, 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        E(a).ArrowType = c.a;
        E(b).ArrowType = c.b;
        Select({a, b});
        EXPECT_EQ(T(kStart).State(), c.start) << c.a << c.b;
        EXPECT_EQ(T(kEnd).State(), c.end) << c.a << c.b;
        EXPECT_EQ(Entry(PropCacheEntry::StArrow), c.startEntry) << c.a << c.b;
        EXPECT_EQ(Entry(PropCacheEntry::EdArrow), c.endEntry) << c.a << c.b;
    }
}

// Two lines, one with both arrows and one with the start arrow: the end
// button shows a mix. Clicking the end button down gives both lines both
// arrows; clicking the start button up instead keeps each line's own end.
TEST_F(LineTools, ApplyingOneEndKeepsEachLinesOwnOtherEndWhileThatShowsAMix) {
    const std::int16_t a = Line();
    const std::int16_t b = Line(60);
    E(a).ArrowType = 3;
    E(b).ArrowType = 1;
    Select({a, b});
    // The mixed end button was up, so the click puts it down: 3 stays 3, and 1 gains the end bit
    // to become 3.
    ASSERT_TRUE(ClickArrow(kEnd));
    EXPECT_EQ(E(a).ArrowType, 3);
    EXPECT_EQ(E(b).ArrowType, 3);

    E(a).ArrowType = 3;
    E(b).ArrowType = 1;
    Select({a, b});
    // Here the start button was down and goes up: 3 loses bit 1 and becomes 2, and 1 becomes 0.
    ASSERT_TRUE(ClickArrow(kStart));
    EXPECT_EQ(E(a).ArrowType, 2);
    EXPECT_EQ(E(b).ArrowType, 0);
    EXPECT_EQ(T(kStart).State(), 0);
    EXPECT_FALSE(Entry(PropCacheEntry::EdArrow));  // still mixed

    // With the other end common, its button decides.
    E(a).ArrowType = 2;
    Select({a});
    ASSERT_TRUE(ClickArrow(kStart));
    EXPECT_EQ(E(a).ArrowType, 3);
    ASSERT_TRUE(ClickArrow(kEnd));
    EXPECT_EQ(E(a).ArrowType, 1);
}

TEST_F(LineTools, TheArrowsShareTheToggleGroupGuard) {
    const std::int16_t n = Line();
    Select({n});
    // While the flag is set, an arrow command writes nothing, although the click has already
    // toggled the button. It still succeeds and clears the flag, so just one command is swallowed.
    t.ctx.properties.ToggleGroupBusy = true;
    t.ctx.frmMain.SSActiveToolBars1.UserClick(kStart);
    ASSERT_TRUE(EditStArrow(t.ctx));
    EXPECT_EQ(E(n).ArrowType, 0);
    EXPECT_FALSE(t.ctx.properties.ToggleGroupBusy);
    // The refresh after the command showed the line again; the next click
    // applies.
    ASSERT_TRUE(ClickArrow(kStart));
    EXPECT_EQ(E(n).ArrowType, 1);
    // A failing apply releases the guard.
    t.ctx.frmMain.SSActiveToolBars1.UserClick(kEnd);
    // Field 250 was not added here, which makes the apply fail; a flag left set would swallow the
    // next click.
    EXPECT_FALSE(CtlOptEdArrow(t.ctx, ToolMode::Apply, {n, 250}));
    EXPECT_FALSE(t.ctx.properties.ToggleGroupBusy);
}

}  // namespace
