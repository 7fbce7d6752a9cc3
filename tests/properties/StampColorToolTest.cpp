/*
 * Checks the stamp colour menu in both directions, from the selected stamps to the tool and from a
 * clicked item back to the stamps. Selecting fields sets the menu's enabled state, the item's
 * check, the button's picture and the StampForeColor cache entry. A click stores the item's ID in
 * CurStampColorItem, after which EditStampForeColor applies it to the selection. The cache entry
 * links the two directions: an item equal to the one it records writes nothing, so it has to be
 * empty when the selection has no common menu colour.
 */
#include "properties/StampColorTool.h"

#include "properties/ApplyCommands.h"
#include "properties/StampTesting.h"

namespace {

const QString kStampColorButton = QStringLiteral("ID_StampStrColor");
const QString kStampColorMenu = QStringLiteral("ID_mnuStampStrColor");

// The items in menu order, with the colours they stand for.
struct StampColorItem {
    const char* id;
    const char* caption;
    std::int32_t color;
};
// Red sits in the lowest byte: 255 is red, 65280 is 255 * 256 for green, 16711680 is 255 * 65536
// for blue, and yellow is 255 + 65280 = 65535. The position matters as well, because the cache
// entry holds it counted from 1.
constexpr StampColorItem kStampColorItems[] = {
    {"ID_StampStrWhite", "白", 16777215}, {"ID_StampStrBlack", "黒", 0},
    {"ID_StampStrRed", "赤", 255},        {"ID_StampStrGreen", "緑", 65280},
    {"ID_StampStrBlue", "青", 16711680},  {"ID_StampStrCyan", "水色", 16776960},
    {"ID_StampStrMagenta", "紫", 16711935}, {"ID_StampStrYellow", "黄色", 65535},
};

class StampColorTool : public StampToolFixture {
protected:
    ToolPicture Shown() { return T(kStampColorButton).Picture(); }

    // A click on a menu item: the main window stores its ID, then the command runs.
    bool Click(const char* item) {
        // The ID must be stored before the command runs, because the command receives only the
        // context and takes the item from there.
        t.ctx.properties.CurStampColorItem = item;
        return EditStampForeColor(t.ctx);
    }
};

TEST_F(StampColorTool, TheMenuHoldsTheEightColoursInTheirOrder) {
    const QStringList& entries = T(kStampColorMenu).Menu().Entries();
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(std::size(kStampColorItems)));
    for (std::size_t i = 0; i < std::size(kStampColorItems); ++i) {
        EXPECT_EQ(entries[static_cast<qsizetype>(i)], kStampColorItems[i].id);
        EXPECT_EQ(T(kStampColorItems[i].id).Caption(), kStampColorItems[i].caption);
        // Each item has a picture of its own.
        EXPECT_NE(T(kStampColorItems[i].id).Picture(), Mixed()) << kStampColorItems[i].id;
    }
    // One item stands in for the menu here: its click has to lead to the command by name.
    const ApplyCommand* command = FindApplyCommand("ID_StampStrRed", ApplyEvent::ItemClick);
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->name, "EditStampForeColor");
}

TEST_F(StampColorTool, EachColourOfTheMenuShowsItsItemAndPicture) {
    for (std::size_t i = 0; i < std::size(kStampColorItems); ++i) {
        const std::int16_t a = Stamp();
        const std::int16_t b = Stamp(60);
        E(a).ForeColor = kStampColorItems[i].color;
        E(b).ForeColor = kStampColorItems[i].color;
        // One stamp and two stamps of equal colour must give the same display.
        for (const List& selection : {List{a}, List{a, b}}) {
            Select(selection);
            EXPECT_TRUE(T(kStampColorMenu).Enabled());
            EXPECT_EQ(T(kStampColorItems[i].id).State(), 1) << kStampColorItems[i].id;
            EXPECT_EQ(Shown(), T(kStampColorItems[i].id).Picture()) << kStampColorItems[i].id;
            // The entry holds the item's place counted from 1, not the colour: white is 1, red 3,
            // yellow 8.
            EXPECT_EQ(Entry(PropCacheEntry::StampForeColor), Number(static_cast<double>(i + 1)))
                << kStampColorItems[i].id;
        }
        // Ends the round with nothing selected, so the next colour is not compared against a
        // display left from this one.
        Select({});
    }
}

TEST_F(StampColorTool, DifferingColoursOtherKindsOrNothingShowTheMixedPicture) {
    const std::int16_t red = Stamp();
    const std::int16_t blue = Stamp(60);
    const std::int16_t s = Add(FieldKindCode::String, 20, 80);
    E(red).ForeColor = 255;
    E(blue).ForeColor = 16711680;
    // The string has the same colour as the red stamp, so only its kind can be the cause when the
    // mixed selection disables the menu.
    E(s).ForeColor = 255;
    struct Case {
        List fields;
        bool enabled;
    };
    const Case cases[] = {{{red, blue}, true}, {{red, s}, false}, {{}, false}};
    for (const Case& c : cases) {
        // Each case starts from a selection that shows red. Without this step a mixed picture left
        // by the previous case would pass even if the selection changed nothing.
        Select({red});
        ASSERT_NE(Shown(), Mixed());
        Select(c.fields);
        EXPECT_EQ(T(kStampColorMenu).Enabled(), c.enabled) << c.fields.size();
        EXPECT_EQ(Shown(), Mixed()) << c.fields.size();
        EXPECT_FALSE(Entry(PropCacheEntry::StampForeColor)) << c.fields.size();
    }
}

// A shared colour that no item stands for (a layout edited by hand) shows
// as mixed, with the menu enabled so that a colour can still be chosen.
TEST_F(StampColorTool, AColourOutsideTheMenuShowsAsMixedWithTheMenuEnabled) {
    const std::int16_t red = Stamp();
    const std::int16_t a = Stamp(60);
    const std::int16_t b = Stamp(100);
    E(red).ForeColor = 255;
    E(a).ForeColor = 0x123456;
    E(b).ForeColor = 0x123456;
    // Showing red first fills the entry with 3. If that value survived the next selection, the
    // click on red below would count as no change and the two stamps would keep 0x123456.
    Select({red});
    Select({a, b});
    EXPECT_TRUE(T(kStampColorMenu).Enabled());
    EXPECT_EQ(Shown(), Mixed());
    EXPECT_FALSE(Entry(PropCacheEntry::StampForeColor));
    ASSERT_TRUE(Click("ID_StampStrRed"));
    EXPECT_EQ(E(a).ForeColor, 255);
    EXPECT_EQ(E(b).ForeColor, 255);
    EXPECT_EQ(Shown(), T("ID_StampStrRed").Picture());
}

TEST_F(StampColorTool, ChoosingAColourWritesItToEverySelectedStamp) {
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    E(a).ForeColor = 255;
    E(b).ForeColor = 0;
    Select({a, b});
    for (std::size_t i = 0; i < std::size(kStampColorItems); ++i) {
        // Cleared in each round, so the flag seen below was set by this click and not by an
        // earlier one.
        t.ctx.editor.LayoutModified = false;
        ASSERT_TRUE(Click(kStampColorItems[i].id));
        EXPECT_EQ(E(a).ForeColor, kStampColorItems[i].color) << kStampColorItems[i].id;
        EXPECT_EQ(E(b).ForeColor, kStampColorItems[i].color) << kStampColorItems[i].id;
        EXPECT_EQ(T(kStampColorItems[i].id).State(), 1) << kStampColorItems[i].id;
        EXPECT_EQ(Shown(), T(kStampColorItems[i].id).Picture()) << kStampColorItems[i].id;
        EXPECT_EQ(Entry(PropCacheEntry::StampForeColor), Number(static_cast<double>(i + 1)));
        EXPECT_TRUE(t.ctx.editor.LayoutModified);
        // The command must leave the selection as it was, in the same order.
        EXPECT_EQ(Selected(), (List{a, b}));
        // The defaults of new stamps take the colour.
        EXPECT_EQ(t.ctx.layoutFile.DefPropTable[FieldKindCode::Stamp].ForeColor, kStampColorItems[i].color);
    }
}

TEST_F(StampColorTool, TheColourShownANonItemOrTheProgramsOwnWritesChangeNothing) {
    const std::int16_t n = Stamp();
    E(n).ForeColor = 65280;
    Select({n});
    // 7 is no menu colour, so it stays visible if nothing is written, and any write by the tool
    // would replace it.
    E(n).ForeColor = 7;  // behind the tool's back: the entry still says green
    ASSERT_TRUE(CtlCboStampForeColor(t.ctx, ToolMode::Apply, {n}));  // nothing clicked yet
    // Green is what the entry records, so the click counts as no change even though the stamp
    // itself now holds 7.
    t.ctx.properties.CurStampColorItem = "ID_StampStrGreen";
    ASSERT_TRUE(CtlCboStampForeColor(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(E(n).ForeColor, 7);
    // While the program writes the tools, a click is none of the user's.
    t.ctx.properties.CurStampColorItem = "ID_StampStrBlue";
    UpdateState() = ToolUpdateCode::ProgramWrites;
    ASSERT_TRUE(CtlCboStampForeColor(t.ctx, ToolMode::Apply, {n}));
    // Blue differs from the recorded green, so only the update state holds the write back. The
    // entry must stay at 4, green's place in the menu, or the later click on blue would find
    // nothing to change.
    EXPECT_EQ(E(n).ForeColor, 7);
    EXPECT_EQ(UpdateState(), ToolUpdateCode::ProgramWrites);
    EXPECT_EQ(Entry(PropCacheEntry::StampForeColor), Number(4));
    UpdateState() = ToolUpdateCode::Idle;
    // The same call with the same item now writes blue, 16711680, because the state is idle again.
    ASSERT_TRUE(CtlCboStampForeColor(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(E(n).ForeColor, 16711680);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
