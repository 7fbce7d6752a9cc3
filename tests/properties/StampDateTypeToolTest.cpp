/*
 * Checks the combo box for a stamp's date form, which takes its value from a list choice or from
 * typed text. Selecting fields shows the form their stamps share, or an empty text when there is
 * none, and stores its index in the StampDateType cache entry. EditStampDateType then passes a
 * choice on to the selected stamps, to that entry and to the defaults for new stamps. The tool
 * compares a choice with the entry and not with the fields, so the entry must follow the display.
 */
#include "properties/StampDateTypeTool.h"

#include "properties/ApplyCommands.h"
#include "properties/StampTesting.h"

namespace {

const QString kDateType = QStringLiteral("ID_StampDateType");
// The position in this array is the value stored in StampDateType, counted from 0: "YYYY/MM/DD" is
// 0 and the last form is 4. The colour menu's entry, in contrast, counts from 1.
const char* const kTexts[] = {"YYYY/MM/DD", "YY/MM/DD", "YYYY年MM月DD日", "和暦YY年MM月DD日", "YY(和暦)年MM月DD日"};

class StampDateTypeTool : public StampToolFixture {
protected:
    bool Choose(std::int16_t index) {
        // The choice has to reach the combo box first, because the command is given no index and
        // reads the tool itself.
        t.ctx.frmMain.SSActiveToolBars1.UserChooseItem(kDateType, index);
        return EditStampDateType(t.ctx);
    }
    bool Enter(const QString& text) {
        // Types the text without picking a list entry, so the tool must find the matching form on
        // its own.
        Type(kDateType, text);
        return EditStampDateType(t.ctx);
    }
};

TEST_F(StampDateTypeTool, TheListHoldsTheFiveDateForms) {
    EXPECT_EQ(T(kDateType).ComboBox().Items(),
              QStringList({"YYYY/MM/DD", "YY/MM/DD", "YYYY年MM月DD日", "和暦YY年MM月DD日", "YY(和暦)年MM月DD日"}));
    // Closing the list and leaving the box must both run the same command, so a typed text is
    // applied too.
    for (const std::uint8_t event : {ApplyEvent::CloseUp, ApplyEvent::FocusLoss}) {
        const ApplyCommand* command = FindApplyCommand(kDateType, event);
        ASSERT_NE(command, nullptr);
        EXPECT_STREQ(command->name, "EditStampDateType");
    }
}

TEST_F(StampDateTypeTool, TheComboShowsTheStampsCommonDateType) {
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    const std::int16_t c = Stamp(100);
    const std::int16_t s = Add(FieldKindCode::String, 20, 80);
    E(a).StampDateType = 3;
    E(b).StampDateType = 3;
    E(c).StampDateType = 4;
    // The string carries the same value as the first two stamps, so it is its kind that disables
    // the box in the case {a, s}.
    E(s).StampDateType = 3;
    struct Case {
        List fields;
        bool enabled;
        const char* text;
        std::optional<PropToolValue> entry;
    };
    // The order matters: a shared form comes before the mixed pair, so the pair has to clear both
    // text and entry, and the single stamp after it has to fill them again.
    const Case cases[] = {
        {{a}, true, "和暦YY年MM月DD日", Number(3)},
        {{a, b}, true, "和暦YY年MM月DD日", Number(3)},
        {{a, c}, true, "", std::nullopt},
        {{c}, true, "YY(和暦)年MM月DD日", Number(4)},
        {{a, s}, false, "", std::nullopt},
        {{}, false, "", std::nullopt},
    };
    for (const Case& k : cases) {
        Select(k.fields);
        EXPECT_EQ(T(kDateType).Enabled(), k.enabled) << k.fields.size();
        EXPECT_EQ(Text(kDateType), k.text) << k.fields.size();
        EXPECT_EQ(Entry(PropCacheEntry::StampDateType), k.entry) << k.fields.size();
    }
}

// A date type outside the list (a layout edited by hand) shows as mixed:
// no entry chosen and an empty entry, so that any form chosen is applied.
TEST_F(StampDateTypeTool, ADateTypeOutsideTheListShowsAsMixed) {
    const std::int16_t known = Stamp();
    const std::int16_t odd = Stamp(60);
    E(known).StampDateType = 1;
    // 5 is the first value past the list, -1 equals the list index for no choice, and 70000 does
    // not fit 16 bits: cut down it would be 70000 - 65536 = 4464.
    for (const std::int32_t value : {5, -1, 70000}) {
        E(odd).StampDateType = value;
        // Showing a known form first leaves text and entry filled, so the empty ones expected next
        // must come from selecting the odd stamp.
        Select({known});
        Select({odd});
        EXPECT_TRUE(T(kDateType).Enabled()) << value;
        EXPECT_EQ(Text(kDateType), "") << value;
        EXPECT_EQ(T(kDateType).ComboBox().ListIndex(), -1) << value;
        EXPECT_FALSE(Entry(PropCacheEntry::StampDateType)) << value;
        // Index 0 must be applied as a real choice and not be mistaken for an empty entry.
        ASSERT_TRUE(Choose(0));
        EXPECT_EQ(E(odd).StampDateType, 0) << value;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StampDateTypeTool, AFormChosenOrTypedGoesToEverySelectedStamp) {
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    E(a).StampDateType = 0;
    E(b).StampDateType = 2;
    Select({a, b});
    // The stamps hold 0 and 2, so the entry is empty and the chosen 1 is new to both of them.
    ASSERT_TRUE(Choose(1));
    EXPECT_EQ(E(a).StampDateType, 1);
    EXPECT_EQ(E(b).StampDateType, 1);
    EXPECT_EQ(Entry(PropCacheEntry::StampDateType), Number(1));
    EXPECT_EQ(t.ctx.layoutFile.DefPropTable[FieldKindCode::Stamp].StampDateType, 1);
    // The entry starts at 1 and the loop types 0, 1, 2, 3, 4, so each text differs from the form
    // shown before it and each round is a real change.
    for (std::int16_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(Enter(kTexts[i]));
        EXPECT_EQ(E(a).StampDateType, i) << kTexts[i];
        EXPECT_EQ(E(b).StampDateType, i) << kTexts[i];
        EXPECT_EQ(Text(kDateType), kTexts[i]);
    }
}

// Only a text of the list, compared exactly, is taken; anything else puts
// back the form shown before, or the empty text after a mixed selection.
TEST_F(StampDateTypeTool, ATextThatIsNoFormOfTheListChangesNoStamp) {
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    E(a).StampDateType = 1;
    E(b).StampDateType = 1;
    Select({a, b});
    // Each text misses "YY/MM/DD" in one way: letter case, a trailing space, no text, the index in
    // place of the form, and full-width characters.
    for (const char* typed : {"yy/mm/dd", "YY/MM/DD ", "", "1", "ＹＹ/ＭＭ/ＤＤ"}) {
        Type(kDateType, typed);
        // Called directly and not through EditStampDateType, whose refresh would show the stamps'
        // form again and hide whether the tool itself puts the text back.
        ASSERT_TRUE(CtlCboStampDateType(t.ctx, ToolMode::Apply, {a, b})) << typed;
        EXPECT_EQ(E(a).StampDateType, 1) << typed;
        EXPECT_EQ(Text(kDateType), "YY/MM/DD") << typed;
        EXPECT_EQ(T(kDateType).ComboBox().ListIndex(), 1) << typed;
    }
    // With 1 and 2 the selection is mixed, so there is no earlier form to return to and the box
    // has to end up empty.
    E(b).StampDateType = 2;
    Select({a, b});
    Type(kDateType, "yy/mm/dd");
    ASSERT_TRUE(CtlCboStampDateType(t.ctx, ToolMode::Apply, {a, b}));
    EXPECT_EQ(Text(kDateType), "");
    EXPECT_EQ(E(a).StampDateType, 1);
    EXPECT_EQ(E(b).StampDateType, 2);
    EXPECT_TRUE(Messages().empty());
}

// The form shown, chosen again, writes no field; the command still leaves
// an undo level and marks the layout modified.
TEST_F(StampDateTypeTool, TheFormShownWritesNothingYetTheCommandTakesItsSteps) {
    const std::int16_t n = Stamp();
    E(n).StampDateType = 2;
    Select({n});
    // The entry still says 2 while the stamp holds 4, so a write by the command would show as 2 in
    // the field.
    E(n).StampDateType = 4;  // behind the tool's back
    const std::int16_t level = UndoLevel();
    t.ctx.editor.LayoutModified = false;
    ASSERT_TRUE(Choose(2));
    EXPECT_EQ(E(n).StampDateType, 4);
    // Exactly one level is added, although no field changed.
    EXPECT_EQ(UndoLevel(), level + 1);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    // The refresh after it shows the stamp's own value.
    EXPECT_EQ(Text(kDateType), "YY(和暦)年MM月DD日");
}

}  // namespace
