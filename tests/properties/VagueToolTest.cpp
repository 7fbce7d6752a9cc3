/*
 * Tests the toggle that shows and sets VagueFlag on stamp fields. Most tests write flags straight
 * into the fields, call Select so that the toggle and its cache entry take them up, then press the
 * toggle or call CtlOptVague directly. A flag written after Select is unknown to the tool until it
 * next shows its value, and several tests rely on that gap. Setting leaves one flagged stamp in
 * the layout, while clearing reaches stamps outside the selection too.
 */
#include "properties/VagueTool.h"

#include "fields/FieldSlot.h"
#include "properties/ApplyCommands.h"
#include "properties/StampTesting.h"

namespace {

const QString kVague = QStringLiteral("ID_Vague");

class VagueTool : public StampToolFixture {
protected:
    // A click on the toggle: the toolbar turns it over, then the command runs.
    bool Press() {
        t.ctx.frmMain.SSActiveToolBars1.UserClick(kVague);
        return EditVague(t.ctx);
    }
    // The result follows the order of the list passed in, not the z-order or the selection.
    std::vector<bool> Flags(const List& fields) {
        std::vector<bool> flags;
        for (const std::int16_t n : fields) flags.push_back(E(n).VagueFlag);
        return flags;
    }
};

TEST_F(VagueTool, TheToggleShowsTheStampsCommonFlag) {
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    const std::int16_t c = Stamp(100);
    const std::int16_t s = Add(FieldKindCode::String, 20, 80);
    E(a).VagueFlag = true;
    E(b).VagueFlag = true;
    struct Case {
        List fields;
        bool enabled;
        std::int16_t state;
        std::optional<PropToolValue> entry;
    };
    // Differing flags leave the toggle enabled but up with an empty entry, which tells them apart
    // from a common false; a string among the stamps disables it.
    const Case cases[] = {
        {{a}, true, 1, Truth(true)},   {{a, b}, true, 1, Truth(true)},  {{c}, true, 0, Truth(false)},
        {{a, c}, true, 0, std::nullopt}, {{a, s}, false, 0, std::nullopt}, {{}, false, 0, std::nullopt},
    };
    for (const Case& k : cases) {
        // Starting from a toggle that is down with a true entry makes a value left over from the
        // previous selection show up as a failure.
        Select({a});
        Select(k.fields);
        EXPECT_EQ(T(kVague).Enabled(), k.enabled) << k.fields.size();
        EXPECT_EQ(T(kVague).State(), k.state) << k.fields.size();
        EXPECT_EQ(Entry(PropCacheEntry::Vague), k.entry) << k.fields.size();
    }
    // Press calls EditVague directly, so this lookup is what ties a click on the toggle to that
    // command.
    const ApplyCommand* command = FindApplyCommand(kVague, ApplyEvent::Click);
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->name, "EditVague");
}

// Setting the flag moves it: the stamp that carried it loses it.
TEST_F(VagueTool, PressingMovesTheFlagToTheSelectedStamp) {
    const std::int16_t flagged = Stamp();
    const std::int16_t n = Stamp(60);
    E(flagged).VagueFlag = true;
    Select({n});
    t.ctx.editor.LayoutModified = false;
    ASSERT_TRUE(Press());
    EXPECT_EQ(Flags({flagged, n}), (std::vector<bool>{false, true}));
    EXPECT_EQ(T(kVague).State(), 1);
    EXPECT_EQ(Entry(PropCacheEntry::Vague), Truth(true));
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(Selected(), List{n});
}

// Of several selected stamps only the top-most takes the flag, so the next
// showing finds them different.
TEST_F(VagueTool, OfSeveralStampsOnlyTheTopMostTakesTheFlag) {
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    const std::int16_t c = Stamp(100);
    ASSERT_TRUE(FieldSlotAt(t.ctx, c).Order > FieldSlotAt(t.ctx, a).Order);
    // Picking c first shows that the flag goes by z-order and not to the stamp picked last.
    Select({c, a, b});
    ASSERT_TRUE(Press());
    EXPECT_EQ(Flags({a, b, c}), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(T(kVague).State(), 0);
    EXPECT_FALSE(Entry(PropCacheEntry::Vague));
    // Mixed flags: a press flags the top-most again, and only it.
    E(a).VagueFlag = true;
    // The toggle is up after the mixed showing, so this click puts it down again: flags true,
    // false, true become false, false, true.
    ASSERT_TRUE(Press());
    EXPECT_EQ(Flags({a, b, c}), (std::vector<bool>{false, false, true}));
}

TEST_F(VagueTool, ReleasingLeavesNoStampOfTheLayoutFlagged) {
    const std::int16_t n = Stamp();
    const std::int16_t other = Stamp(60);
    const std::int16_t s = Add(FieldKindCode::String, 20, 80);
    E(n).VagueFlag = true;
    E(other).VagueFlag = true;  // two flagged: a layout edited by hand
    E(s).VagueFlag = true;      // not a stamp: left alone
    Select({n});
    // The toggle has to be down here, or the press would set the flag instead of releasing it.
    ASSERT_EQ(T(kVague).State(), 1);
    ASSERT_TRUE(Press());
    EXPECT_EQ(Flags({n, other, s}), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(T(kVague).State(), 0);
    EXPECT_EQ(Entry(PropCacheEntry::Vague), Truth(false));
}

TEST_F(VagueTool, AStateEqualToTheFlagShownWritesNothing) {
    const std::int16_t n = Stamp();
    const std::int16_t other = Stamp(60);
    E(n).VagueFlag = true;
    Select({n});
    E(other).VagueFlag = true;  // behind the tool's back
    t.ctx.editor.LayoutModified = false;
    // The toggle is down and the entry holds true, so nothing is written; a write would have taken
    // the flag from the other stamp.
    ASSERT_TRUE(CtlOptVague(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(Flags({n, other}), (std::vector<bool>{true, true}));
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    // The toggle up clears it.
    T(kVague).SetState(0);
    // Only n is passed, yet the other stamp loses its flag as well.
    ASSERT_TRUE(CtlOptVague(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(Flags({n, other}), (std::vector<bool>{false, false}));
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(UpdateState(), ToolUpdateCode::Idle);
}

}  // namespace
