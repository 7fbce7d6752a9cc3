#include "properties/StampFontShapeTools.h"

#include "properties/ApplyCommands.h"
#include "properties/StampTesting.h"

namespace {

const QString kStampFont = QStringLiteral("ID_StampFont");
const QString kShapeButton = QStringLiteral("ID_StampType");
const QString kShapeMenu = QStringLiteral("ID_mnuStampType");
const char* const kShapeItems[] = {"ID_StampTypeA", "ID_StampTypeB", "ID_StampTypeC"};

class StampFontShapeTools : public StampToolFixture {
protected:
    // The font list as the start-up fills it with the installed faces.
    StampFontShapeTools() {
        ToolComboBox& list = T(kStampFont).ComboBox();
        for (const char* face : {"ＭＳ 明朝", "ＭＳ ゴシック", "Arial"}) list.AddItem(face);
    }

    ToolPicture ShownShape() { return T(kShapeButton).Picture(); }

    bool ClickShape(const char* item) {
        t.ctx.properties.CurStampTypeItem = item;
        return EditStampType(t.ctx);
    }
};

TEST_F(StampFontShapeTools, TheFontComboShowsTheStampsCommonFont) {
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    const std::int16_t c = Stamp(100);
    const std::int16_t s = Add(FieldKindCode::String, 20, 80);
    E(a).FontName = "ＭＳ ゴシック";
    E(b).FontName = "ＭＳ ゴシック";
    E(c).FontName = "ＭＳ　ゴシック";  // a full-width blank: another name
    E(s).FontName = "ＭＳ ゴシック";
    struct Case {
        List fields;
        bool enabled;
        const char* text;
        std::int16_t index;
        std::optional<PropToolValue> entry;
    };
    const Case cases[] = {
        {{a}, true, "ＭＳ ゴシック", 1, Number(1)},
        {{a, b}, true, "ＭＳ ゴシック", 1, Number(1)},
        {{a, c}, true, "", -1, std::nullopt},
        // A face this computer lacks is shown by its name, with no entry.
        {{c}, true, "ＭＳ　ゴシック", -1, Number(-1)},
        {{a, s}, false, "", -1, std::nullopt},
        {{}, false, "", -1, std::nullopt},
    };
    for (const Case& k : cases) {
        Select(k.fields);
        EXPECT_EQ(T(kStampFont).Enabled(), k.enabled) << k.text;
        EXPECT_EQ(Text(kStampFont), k.text);
        EXPECT_EQ(T(kStampFont).ComboBox().ListIndex(), k.index) << k.text;
        EXPECT_EQ(Entry(PropCacheEntry::StampFontName), k.entry) << k.text;
    }
}

TEST_F(StampFontShapeTools, AFontChosenFromTheListGoesToEverySelectedStamp) {
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    E(a).FontName = "ＭＳ 明朝";
    E(b).FontName = "Arial";
    Select({a, b});
    t.ctx.frmMain.SSActiveToolBars1.UserChooseItem(kStampFont, 1);
    ASSERT_TRUE(EditStampFontName(t.ctx));
    EXPECT_EQ(E(a).FontName, "ＭＳ ゴシック");
    EXPECT_EQ(E(b).FontName, "ＭＳ ゴシック");
    EXPECT_EQ(Entry(PropCacheEntry::StampFontName), Number(1));
    EXPECT_EQ(Text(kStampFont), "ＭＳ ゴシック");
    EXPECT_EQ(t.ctx.layoutFile.DefPropTable[FieldKindCode::Stamp].FontName, "ＭＳ ゴシック");
    // The entry shown, chosen again, is applied again.
    E(a).FontName = "Arial";
    t.ctx.frmMain.SSActiveToolBars1.UserChooseItem(kStampFont, 1);
    ASSERT_TRUE(EditStampFontName(t.ctx));
    EXPECT_EQ(E(a).FontName, "ＭＳ ゴシック");
}

// Only a choice from the list applies: a typed name, even one that differs
// from an entry only in letter case, changes no stamp, without a message;
// and leaving the box after typing runs no command at all.
TEST_F(StampFontShapeTools, ATypedFontNameThatIsNoEntryChangesNoStamp) {
    const std::int16_t n = Stamp();
    E(n).FontName = "Arial";
    Select({n});
    for (const char* typed : {"arial", "", "ＭＳ 明朝 ", "游ゴシック"}) {
        Type(kStampFont, typed);
        ASSERT_TRUE(EditStampFontName(t.ctx)) << typed;
        EXPECT_EQ(E(n).FontName, "Arial") << typed;
        EXPECT_EQ(Text(kStampFont), "Arial") << typed;
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(FindApplyCommand(kStampFont, ApplyEvent::FocusLoss), nullptr);
    ASSERT_NE(FindApplyCommand(kStampFont, ApplyEvent::CloseUp), nullptr);
    EXPECT_STREQ(FindApplyCommand(kStampFont, ApplyEvent::CloseUp)->name, "EditStampFontName");
    // The box itself: no entry chosen, or empty after a mixed selection.
    Type(kStampFont, "arial");
    ASSERT_TRUE(CtlCboStampFontName(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(T(kStampFont).ComboBox().ListIndex(), -1);
    EXPECT_EQ(Text(kStampFont), "");
}

TEST_F(StampFontShapeTools, TheShapeButtonShowsTheCommonShapesItem) {
    for (std::int16_t shape = 0; shape < 3; ++shape) {
        const std::int16_t a = Stamp();
        const std::int16_t b = Stamp(60);
        E(a).StampType = shape;
        E(b).StampType = shape;
        for (const List& selection : {List{a}, List{a, b}}) {
            Select(selection);
            EXPECT_TRUE(T(kShapeMenu).Enabled());
            EXPECT_EQ(T(kShapeItems[shape]).State(), 1);
            EXPECT_EQ(ShownShape(), T(kShapeItems[shape]).Picture());
            EXPECT_EQ(Entry(PropCacheEntry::StampType), Number(shape));
        }
        Select({});
        EXPECT_FALSE(T(kShapeMenu).Enabled());
        EXPECT_EQ(ShownShape(), Mixed());
        EXPECT_FALSE(Entry(PropCacheEntry::StampType));
    }
    EXPECT_EQ(*StampTypeItemOf(2), "ID_StampTypeC");
    EXPECT_EQ(StampTypeItemOf(3), nullptr);
}

// Differing shapes, and a shape outside 0 to 2 (a layout edited by hand),
// show as mixed: no item chosen, an empty entry, so that any item clicked
// then is applied.
TEST_F(StampFontShapeTools, DifferingShapesOrAShapeNoItemStandsForShowAsMixed) {
    const std::int16_t round = Stamp();
    const std::int16_t square = Stamp(60);
    const std::int16_t odd = Stamp(100);
    const std::int16_t s = Add(FieldKindCode::String, 20, 80);
    E(square).StampType = 1;
    for (const std::int16_t shape : {std::int16_t{3}, std::int16_t{-1}}) {
        E(odd).StampType = shape;
        struct Case {
            List fields;
            bool enabled;
        };
        const Case cases[] = {{{round, square}, true}, {{odd}, true}, {{round, s}, false}};
        for (const Case& c : cases) {
            Select({square});
            Select(c.fields);
            EXPECT_EQ(T(kShapeMenu).Enabled(), c.enabled) << shape;
            EXPECT_EQ(ShownShape(), Mixed()) << shape;
            EXPECT_FALSE(Entry(PropCacheEntry::StampType)) << shape;
        }
        Select({odd});
        ASSERT_TRUE(ClickShape("ID_StampTypeA"));
        EXPECT_EQ(E(odd).StampType, 0);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StampFontShapeTools, ClickingAShapeWritesItToEverySelectedStamp) {
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    E(b).StampType = 2;
    Select({a, b});
    for (const std::int16_t shape : {std::int16_t{1}, std::int16_t{0}, std::int16_t{2}}) {
        t.ctx.editor.LayoutModified = false;
        ASSERT_TRUE(ClickShape(kShapeItems[shape]));
        EXPECT_EQ(E(a).StampType, shape);
        EXPECT_EQ(E(b).StampType, shape);
        EXPECT_EQ(ShownShape(), T(kShapeItems[shape]).Picture());
        EXPECT_EQ(T(kShapeItems[shape]).State(), 1);
        EXPECT_EQ(Entry(PropCacheEntry::StampType), Number(shape));
        EXPECT_TRUE(t.ctx.editor.LayoutModified);
    }
    // The tool marks the layout modified itself, on a change only.
    t.ctx.properties.CurStampTypeItem = "ID_StampTypeB";
    t.ctx.editor.LayoutModified = false;
    ASSERT_TRUE(CtlCboStampType(t.ctx, ToolMode::Apply, {a, b}));
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    t.ctx.editor.LayoutModified = false;
    ASSERT_TRUE(CtlCboStampType(t.ctx, ToolMode::Apply, {a, b}));
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
}

TEST_F(StampFontShapeTools, TheShapeShownOrTheProgramsOwnWritesChangeNothing) {
    const std::int16_t n = Stamp();
    E(n).StampType = 1;
    Select({n});
    E(n).StampType = 2;  // behind the tool's back: the entry still says 1
    t.ctx.properties.CurStampTypeItem = "ID_StampTypeB";
    ASSERT_TRUE(CtlCboStampType(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(E(n).StampType, 2);
    // While the program writes the tools the click is none of the user's;
    // the menu is still enabled.
    T(kShapeMenu).SetEnabled(false);
    t.ctx.properties.CurStampTypeItem = "ID_StampTypeA";
    UpdateState() = ToolUpdateCode::ProgramWrites;
    ASSERT_TRUE(CtlCboStampType(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(E(n).StampType, 2);
    EXPECT_TRUE(T(kShapeMenu).Enabled());
    EXPECT_EQ(UpdateState(), ToolUpdateCode::ProgramWrites);
    UpdateState() = ToolUpdateCode::Idle;
    ASSERT_TRUE(CtlCboStampType(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(E(n).StampType, 0);
}

}  // namespace
