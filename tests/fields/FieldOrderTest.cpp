#include "fields/FieldOrder.h"

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/Guidelines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using List = std::vector<std::int16_t>;

// Fields A to E, stacked in that order from the bottom (Order 0 to 4).
class FieldOrder : public ::testing::Test {
protected:
    FieldOrder() {
        SetUpWorkArea(t);
        for (int i = 0; i < 5; ++i) AddField(t, FieldKindCode::Rectangle, 10 + 15 * i, 10, 10, 10);
    }

    // A to E back in their first order: ungrouped, nothing selected.
    void Reset() {
        ASSERT_TRUE(ClrSelected(t.ctx, false));
        for (std::int16_t n = 0; n < 5; ++n) {
            Slot(n).Order = n;
            Slot(n).GroupNo = 0;
        }
    }

    FieldSlot& Slot(std::int16_t n) { return t.ctx.fields.FieldTable[static_cast<std::size_t>(n)]; }
    LayoutFieldModel& E(std::int16_t n) { return t.ctx.frmMain.LayoutField[n]; }
    static std::int16_t F(char name) { return static_cast<std::int16_t>(name - 'A'); }

    List Fields(bool selectedOnly = false) {
        List list;
        std::int16_t count = 0;
        EXPECT_TRUE(GetTrgField(t.ctx, selectedOnly, list, count, true));
        list.resize(static_cast<std::size_t>(count));
        return list;
    }

    // The stacking from the bottom, one letter per field; checks that the
    // numbers run 0, 1, 2 ... without gaps.
    std::string Stack() {
        std::string names;
        std::int16_t expected = 0;
        for (std::int16_t n : Fields()) {
            EXPECT_EQ(Slot(n).Order, expected++);
            names += static_cast<char>('A' + n);
        }
        return names;
    }

    void Select(const std::string& names) {
        for (char c : names) ASSERT_TRUE(ChangeSelectMode(t.ctx, F(c), true));
    }

    // Each field of `names` gets group `group`.
    void Group(const std::string& names, std::int16_t group) {
        for (char c : names) Slot(F(c)).GroupNo = group;
    }

    TestContext t;
};

TEST_F(FieldOrder, EachModeMovesTheSelectedBlocks) {
    struct Case {
        const char* selected;
        const char* group1;  // unselected or selected members of group 1
        std::uint8_t mode;
        const char* stack;
    };
    const Case cases[] = {
        {"BD", "", OrderMode::Front, "ACBED"},
        {"BD", "", OrderMode::Back, "BADCE"},
        {"BD", "", OrderMode::Top, "ACEBD"},
        {"BD", "", OrderMode::Bottom, "DBACE"},
        // Neighbours in the stacking are one block and keep their order.
        {"AB", "", OrderMode::Front, "CABDE"},
        {"CD", "", OrderMode::Bottom, "CDABE"},
        // At the ends of the stacking the selection stays where it is.
        {"E", "", OrderMode::Front, "ABCDE"},
        {"DE", "", OrderMode::Top, "ABCDE"},
        {"A", "", OrderMode::Back, "ABCDE"},
        {"A", "", OrderMode::Bottom, "ABCDE"},
        // A group is one step.
        {"B", "CD", OrderMode::Front, "ACDBE"},
        {"D", "BC", OrderMode::Back, "ADBCE"},
        // An unselected member right above a selected one moves with it ...
        {"B", "BC", OrderMode::Front, "ADBCE"},
        // ... a selected member above an unselected one moves alone.
        {"C", "BC", OrderMode::Front, "ABDCE"},
        // One block, or a mode that is none of the four: nothing moves.
        {"ABCDE", "", OrderMode::Front, "ABCDE"},
        {"BD", "", 4, "ABCDE"},
    };
    for (const Case& c : cases) {
        Reset();
        Group(c.group1, 1);
        Select(c.selected);
        ASSERT_TRUE(ChangeFieldOrder(t.ctx, c.mode));
        EXPECT_EQ(Stack(), c.stack) << c.selected << " mode " << int{c.mode};
        // The selection is shown again as it was.
        std::string selected;
        for (std::int16_t n : Fields(true)) selected += static_cast<char>('A' + n);
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(t.ctx.fields.FieldCount, 5);
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FieldOrder, GroupingGathersTheMembersUnderTheTopmostOne) {
    struct Case {
        const char* members;
        const char* stack;
    };
    const Case cases[] = {{"ACE", "BDACE"}, {"BD", "ACBDE"}, {"AB", "ABCDE"}, {"BE", "ACDBE"}};
    for (const Case& c : cases) {
        Reset();
        Slot(F('D')).GroupNo = 3;
        List members;
        for (char m : std::string(c.members)) members.push_back(F(m));
        ASSERT_TRUE(SetGroupField(t.ctx, members, static_cast<std::int16_t>(members.size())));
        EXPECT_EQ(Stack(), c.stack) << c.members;
        EXPECT_EQ(t.ctx.fields.LastGroupNo, 4);
        for (char m : std::string(c.members)) EXPECT_EQ(Slot(F(m)).GroupNo, 4) << m;
    }
}

TEST_F(FieldOrder, NewGroupNumbersNeverOverflow) {
    struct Case {
        std::vector<std::int16_t> groups;  // of A to E
        std::int16_t expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, 1},
        {{0, 3, 0, 7, 0}, 8},
        {{1, 2, 32767, 4, 0}, 3},  // the top is in use: the lowest free
        {{32767, 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        for (std::int16_t n = 0; n < 5; ++n) Slot(n).GroupNo = c.groups[static_cast<std::size_t>(n)];
        std::int16_t g = 0;
        ASSERT_TRUE(GetNewGroupNo(t.ctx, g));
        EXPECT_EQ(g, c.expected);
    }
    EXPECT_TRUE(t.messages->calls.empty());

    TestContext empty;
    std::int16_t g = 0;
    ASSERT_TRUE(GetNewGroupNo(empty.ctx, g));
    EXPECT_EQ(g, 1);
}

TEST_F(FieldOrder, GroupingKeepsSnapLinksUntilTheCommandDropsThemAndUndoBringsThemBack) {
    const std::int16_t guide = AddGuideline(t, GuideDirection::Vertical, 10);
    E(F('A')).AbsorbState = AbsorbEdge::Left;
    Slot(F('A')).VGuideNo = guide;
    E(F('E')).AbsorbState = AbsorbEdge::Left;
    Slot(F('E')).VGuideNo = guide;
    const List members{F('A'), F('C')};

    // The group command: positions, snapshot, group, members unsnapped, shown.
    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    ASSERT_TRUE(GetShowPos(t.ctx, members, pos, count));
    ASSERT_TRUE(StockUndo(t.ctx));
    ASSERT_TRUE(SetGroupField(t.ctx, members, 2));
    EXPECT_EQ(E(F('A')).AbsorbState, AbsorbEdge::Left);  // the layout-again keeps it
    EXPECT_EQ(Slot(F('A')).VGuideNo, guide);
    for (std::int16_t m : members) E(m).AbsorbState = 0;
    ASSERT_TRUE(ShowField(t.ctx, pos, false, true));

    // A grouped member no longer follows its guideline; E still does.
    std::int16_t slot = guide;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    ASSERT_TRUE(MoveGuideline(t.ctx, 19, 0));  // 5 mm at 100 %
    EXPECT_EQ(E(F('A')).PosX, 10);
    EXPECT_EQ(E(F('E')).PosX, 75);

    // The ungroup command: snapshot, group and snap state dropped.
    ASSERT_TRUE(StockUndo(t.ctx));
    for (std::int16_t m : members) Slot(m).GroupNo = 0;
    t.ctx.fields.LastGroupNo = 0;
    ASSERT_TRUE(SetUndo(t.ctx));  // undo the ungroup: grouped again, B A C D E
    EXPECT_EQ(Slot(Fields()[1]).GroupNo, 1);
    EXPECT_EQ(Slot(Fields()[2]).GroupNo, 1);
    ASSERT_TRUE(SetUndo(t.ctx));  // undo the group: snapped, ungrouped
    const List all = Fields();
    EXPECT_EQ(E(all[0]).AbsorbState, AbsorbEdge::Left);
    EXPECT_EQ(Slot(all[0]).VGuideNo, guide);
    for (std::int16_t n : all) EXPECT_EQ(Slot(n).GroupNo, 0);
    EXPECT_TRUE(t.messages->calls.empty());
}

}  // namespace
