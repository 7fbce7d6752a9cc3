/*
 * Tests MoveField, which shifts fields by a pixel distance, converts it to whole millimetres,
 * keeps the result on the image and lays edges onto candidate guidelines. Tests add guidelines
 * first, make them candidates, then add and move fields and compare the position from the top-left
 * corner and the recorded snap state. That state holds edge bits, a horizontal and a vertical
 * guideline, with -1 for none. Further tests cover how snap state passes to the members of a
 * group, and the last one checks the rule for combining edge bits on its own.
 */
#include "fields/FieldMove.h"

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"

#include "FieldTesting.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::int16_t>;

// At 100 % a pixel is 0.26 mm: 11 pixels are 3 mm, 38 pixels 10 mm.
constexpr std::int32_t k3Mm = 11;
// 38 pixels are 10.05 mm and 11 pixels 2.91 mm, so both rely on rounding to whole millimetres.
constexpr std::int32_t k10Mm = 38;

// Adds nothing of its own; it gives the tests their suite name, and the helpers come from the base
// class.
class FieldMove : public FieldEngineTest {};

TEST_F(FieldMove, FieldsMoveByWholeMillimetresAndStayOnTheImage) {
    struct Case {
        const char* name;
        std::int32_t kind;
        Mm at;  // from the top-left corner
        std::int32_t dx, dy;
        Mm expected;
    };
    // Stopping at an edge keeps the size: 180 + 10 + 28 would end at 218, so the rectangle stops
    // at 210 - 28 = 182. For a line the last two values are the end point. At the left edge a line
    // shifts as a whole, but at the bottom each end is limited alone: 290 + 10 stops at 297 while
    // 280 + 10 reaches 290.
    const Case cases[] = {
        {"right and up", FieldKindCode::Rectangle, {20, 30, 40, 20}, k3Mm, -k3Mm, {23, 27, 40, 20}},
        {"left and down", FieldKindCode::Rectangle, {20, 30, 40, 20}, -k3Mm, k10Mm, {17, 40, 40, 20}},
        {"a line with both ends", FieldKindCode::Line, {20, 30, 60, 50}, k10Mm, k3Mm, {30, 33, 70, 53}},
        {"past the left edge", FieldKindCode::Rectangle, {2, 30, 40, 20}, -k10Mm, 0, {0, 30, 40, 20}},
        {"past the right edge", FieldKindCode::Rectangle, {180, 30, 28, 20}, k10Mm, 0, {182, 30, 28, 20}},
        {"past the top edge", FieldKindCode::Circle, {20, 5, 10, 10}, 0, -k10Mm, {20, 0, 10, 10}},
        {"past the bottom edge", FieldKindCode::Stamp, {20, 280, 15, 15}, 0, k10Mm, {20, 282, 15, 15}},
        {"a line past the left edge keeps its length", FieldKindCode::Line, {5, 50, 20, 60}, -k10Mm, 0,
         {0, 50, 15, 60}},
        // Mended: the start came back to old X - 10, shortening the line to 10.
        {"a line drawn leftwards likewise", FieldKindCode::Line, {20, 50, 5, 60}, -k10Mm, 0, {15, 50, 0, 60}},
        {"a line past the bottom edge: each end stops there", FieldKindCode::Line, {20, 290, 30, 280}, 0, k10Mm,
         {20, 297, 30, 290}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int16_t n = AddField(t, c.kind, c.at.x, c.at.y, c.at.w, c.at.h);
        ASSERT_TRUE(MoveField(t.ctx, {n}, c.dx, c.dy));
        EXPECT_EQ(Pos(n), c.expected);
        EXPECT_TRUE(Slot(n).Selected);
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FieldMove, AnOriginCornerIsKeptAndOnlyTheMovedFieldsAreSelected) {
    const std::int16_t other = AddField(t, FieldKindCode::Rectangle, 100, 100, 10, 10);
    ASSERT_TRUE(ChangeSelectMode(t.ctx, other, true));
    // Measured from the bottom-right corner: its top-left corner is at 110, 197.
    const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 100, 100, 40, 20, 3);
    ASSERT_TRUE(MoveField(t.ctx, {n}, k10Mm, k3Mm));
    EXPECT_EQ(Pos(n), (Mm{120, 200, 40, 20}));
    // Counted from the right and the bottom, the stored values fall as the field moves right and
    // down: 210 - 120 = 90 and 297 - 200 = 97.
    EXPECT_EQ(E(n).PosX, 90);
    EXPECT_EQ(E(n).PosY, 97);
    EXPECT_TRUE(Slot(n).Selected);
    // The field selected earlier was not in the list, so moving takes it out of the selection.
    EXPECT_FALSE(Slot(other).Selected);
}

TEST_F(FieldMove, AnEdgeThatLandsOnACandidateIsAlignedAndSnapped) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 50);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 100);
    AllGuidelinesAreCandidates();
    struct Case {
        const char* name;
        std::int32_t kind;
        Mm at;
        std::int32_t dx, dy;
        Mm expected;
        Snap snap;
    };
    // Bit 1 is the left edge, 2 the right, 4 the top and 8 the bottom. For the corner case the
    // right edge is 27 + 3 + 20 = 50 and the bottom 83 - 3 + 20 = 100, which gives 2 + 8 = 10. For
    // a line, 1 and 4 stand for the start and 2 and 8 for the end, whichever side they lie on:
    // drawn leftwards from 47, its start still gives 1. A vertical line has both ends on the
    // guideline, hence 3.
    const Case cases[] = {
        {"left edge", FieldKindCode::Rectangle, {47, 10, 20, 20}, k3Mm, 0, {50, 10, 20, 20}, {1, -1, v}},
        {"right edge", FieldKindCode::Rectangle, {27, 10, 20, 20}, k3Mm, 0, {30, 10, 20, 20}, {2, -1, v}},
        {"top edge", FieldKindCode::Circle, {10, 103, 20, 20}, 0, -k3Mm, {10, 100, 20, 20}, {4, h, -1}},
        {"bottom edge", FieldKindCode::Circle, {10, 77, 20, 20}, 0, k3Mm, {10, 80, 20, 20}, {8, h, -1}},
        {"a corner", FieldKindCode::Rectangle, {27, 83, 20, 20}, k3Mm, -k3Mm, {30, 80, 20, 20}, {10, h, v}},
        {"no edge on a guideline", FieldKindCode::Rectangle, {10, 10, 20, 20}, k3Mm, k3Mm, {13, 13, 20, 20},
         {0, -1, -1}},
        {"a vertical line on a vertical guideline", FieldKindCode::Line, {47, 10, 47, 40}, k3Mm, 0,
         {50, 10, 50, 40}, {3, -1, v}},
        {"a horizontal line on a horizontal guideline", FieldKindCode::Line, {10, 97, 40, 97}, 0, k3Mm,
         {10, 100, 40, 100}, {12, h, -1}},
        {"a line's start shifts the whole line", FieldKindCode::Line, {47, 10, 60, 40}, k3Mm, 0,
         {50, 10, 63, 40}, {1, -1, v}},
        {"a line drawn leftwards keeps its place", FieldKindCode::Line, {47, 10, 30, 40}, k3Mm, 0,
         {50, 10, 33, 40}, {1, -1, v}},
        {"a line's end", FieldKindCode::Line, {10, 20, 47, 30}, k3Mm, 0, {13, 20, 50, 30}, {2, -1, v}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int16_t n = AddField(t, c.kind, c.at.x, c.at.y, c.at.w, c.at.h);
        ASSERT_TRUE(MoveField(t.ctx, {n}, c.dx, c.dy));
        EXPECT_EQ(Pos(n), c.expected);
        EXPECT_EQ(SnapOf(n), c.snap);
    }
}

TEST_F(FieldMove, SnapLinksAreSetAndClearedPerAxis) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 50);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 100);
    const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 50, 100, 20, 20);
    // Starts out snapped on both axes: 1 for the left edge on v and 4 for the top edge on h.
    SetSnap(n, {5, h, v});
    AllGuidelinesAreCandidates();

    // A step along the horizontal guideline keeps the top edge on it and
    // leaves the vertical one.
    ASSERT_TRUE(MoveField(t.ctx, {n}, k3Mm, 0));
    EXPECT_EQ(SnapOf(n), (Snap{4, h, -1}));

    // A delta of nothing re-tests: the top edge is still on its guideline.
    ASSERT_TRUE(MoveField(t.ctx, {n}, 0, 0));
    EXPECT_EQ(SnapOf(n), (Snap{4, h, -1}));

    // With no candidates nothing snaps; the reference of the axis on which
    // the field did not move comes back without bits.
    SetSnap(n, {5, h, v});
    // Empties the candidate list while the guidelines themselves stay in place.
    t.ctx.overlays.absorbWork.GuideCount = 0;
    ASSERT_TRUE(MoveField(t.ctx, {n}, k3Mm, 0));
    EXPECT_EQ(SnapOf(n), (Snap{0, h, -1}));
    SetSnap(n, {5, h, v});
    ASSERT_TRUE(MoveField(t.ctx, {n}, 0, k3Mm));
    EXPECT_EQ(SnapOf(n), (Snap{0, -1, v}));
}

TEST_F(FieldMove, FieldsMovedWithGuidelinesRecordNoSnapState) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 50);
    const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 47, 100, 20, 20);
    // The values are there to be told apart afterwards: the 4 has to go, the 7 has to survive
    // because the field does not move vertically, and v has to go because it moves horizontally.
    SetSnap(n, {4, 7, v});
    AllGuidelinesAreCandidates();
    // A selected guideline means that guidelines move along with the fields.
    t.ctx.overlays.SelGuideCount = 1;
    ASSERT_TRUE(MoveField(t.ctx, {n}, k3Mm, 0));
    EXPECT_EQ(Pos(n).x, 50);  // still laid onto the guideline
    EXPECT_EQ(SnapOf(n), (Snap{0, 7, -1}));
}

TEST_F(FieldMove, AnEdgeOnTheGuidelinesPixelIsAlignedToItsMillimetres) {
    // At 10 % a pixel is 2.65 mm: 100 mm is pixel 38, and so is 101 mm.
    ZoomTo(t, 10);
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 100);
    AllGuidelinesAreCandidates();
    const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 101, 50, 20, 20);
    // Even a move of nothing aligns the field. Edge and guideline are compared in pixels, but the
    // field takes the guideline's millimetres, so 101 becomes 100 and no remainder of a pixel is
    // left between them.
    ASSERT_TRUE(MoveField(t.ctx, {n}, 0, 0));
    EXPECT_EQ(Pos(n).x, 100);
    EXPECT_EQ(SnapOf(n), (Snap{1, -1, v}));
}

TEST_F(FieldMove, ATurnedFieldSnapsWithTheEdgesItShows) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 33);
    AllGuidelinesAreCandidates();
    // Turned by 90 degrees, 40 x 10 mm covers 10 mm across: 20 to 30.
    const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 20, 50, 40, 10);
    // Kind and angle are changed on the element after it was added, and MoveField has to go by
    // these values. Unturned, the right edge would be at 20 + 3 + 40 = 63, far from the guideline
    // at 33.
    E(n).FieldKind = FieldKindCode::String;
    E(n).RotationAngle = 90;
    // The drag frame's right edge snapped: the field's shown right edge
    // (30 + 3) is tested and laid onto the guideline.
    t.ctx.overlays.absorbWork.AbsorbFlags = AbsorbEdge::Right;
    ASSERT_TRUE(MoveField(t.ctx, {n}, k3Mm, 0));
    // 33 less the 10 mm shown across.
    EXPECT_EQ(Pos(n).x, 23);
    EXPECT_EQ(SnapOf(n), (Snap{2, -1, v}));
}

TEST_F(FieldMove, ASnappedMemberGivesItsGroupItsSnapState) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 50);
    AllGuidelinesAreCandidates();
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 10, 10, 20, 20);
    const std::int16_t b = AddField(t, FieldKindCode::Rectangle, 47, 40, 20, 20);
    const std::int16_t c = AddField(t, FieldKindCode::Circle, 10, 70, 20, 20);
    const std::int16_t loose = AddField(t, FieldKindCode::Circle, 100, 70, 20, 20);
    // Only the first three share a group; loose stays outside to show that snap state does not
    // spread beyond it.
    for (const std::int16_t n : {a, b, c}) Slot(n).GroupNo = 4;
    ASSERT_TRUE(MoveField(t.ctx, {a, b, c, loose}, k3Mm, 0));
    // Only b reaches the guideline, 47 + 3 = 50. The others take over its bit and guideline
    // although their own left edges are at 13.
    for (const std::int16_t n : {a, b, c}) EXPECT_EQ(SnapOf(n), (Snap{1, -1, v})) << n;
    EXPECT_EQ(SnapOf(loose), (Snap{0, -1, -1}));
    EXPECT_EQ(Pos(a).x, 13);  // members move by the delta; only b's edge was laid
}

TEST_F(FieldMove, SnappedFieldsOfTwoGroupsKeepTheirOwnState) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 50);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 100);
    AllGuidelinesAreCandidates();
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 47, 10, 20, 20);
    const std::int16_t b = AddField(t, FieldKindCode::Rectangle, 100, 97, 20, 20);
    Slot(a).GroupNo = 1;
    Slot(b).GroupNo = 2;
    // After the move a has its left edge at 50 and b its top edge at 100. Each is its group's only
    // member, so neither takes on the other's axis.
    ASSERT_TRUE(MoveField(t.ctx, {a, b}, k3Mm, k3Mm));
    EXPECT_EQ(SnapOf(a), (Snap{1, -1, v}));
    EXPECT_EQ(SnapOf(b), (Snap{4, h, -1}));
}

TEST_F(FieldMove, AGroupTakesEachAxisFromItsFirstSnappedMember) {
    const std::int16_t v1 = AddGuideline(t, GuideDirection::Vertical, 50);
    AddGuideline(t, GuideDirection::Vertical, 150);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 200);
    AllGuidelinesAreCandidates();
    // First member: right edge on v1. Second: left edge on the guideline at
    // 150 mm, which the group does not take. Third: top edge on h, the first
    // of its axis. Fourth: not snapped.
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 27, 10, 20, 20);
    const std::int16_t b = AddField(t, FieldKindCode::Rectangle, 147, 40, 20, 20);
    const std::int16_t c = AddField(t, FieldKindCode::Rectangle, 80, 197, 20, 20);
    const std::int16_t d = AddField(t, FieldKindCode::Rectangle, 80, 10, 5, 5);
    for (const std::int16_t n : {a, b, c, d}) Slot(n).GroupNo = 3;
    // The right edge of a is 27 + 3 + 20 = 50, so the group's vertical guideline is settled as v1
    // before b reaches 150. The horizontal axis is still open until c arrives with 197 + 3 = 200.
    ASSERT_TRUE(MoveField(t.ctx, {a, b, c, d}, k3Mm, k3Mm));
    for (const std::int16_t n : {a, b, c, d}) EXPECT_EQ(SnapOf(n), (Snap{2 | 4, h, v1})) << n;
}

// Needs no work area, since the function depends on its two numbers alone; hence TEST without a
// fixture.
TEST(GroupSnapBits, AnAxisKeepsItsBitsAndACornerSnapGivesAll) {
    struct Case {
        std::int32_t recorded, member, expected;
    };
    // Bits 1 and 2 belong to one axis, 4 and 8 to the other. A member on one axis fills it only if
    // it is still empty: 1 with 4 gives 5, but 2 with 1 stays 2. A member with bits on both axes
    // replaces what was recorded: 8 with 6 gives 6, not 14. A 3 or 12 has two bits on one axis and
    // is no corner, so 4 with 3 gives 7.
    const Case cases[] = {
        {0, 1, 1},  {0, 10, 10}, {1, 4, 5},  {2, 1, 2},   {5, 4, 5},  {5, 8, 5},
        {3, 8, 11}, {12, 2, 14}, {8, 6, 6},  {2, 9, 9},   {4, 3, 7},  {1, 12, 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineGroupSnapBits(c.recorded, c.member), c.expected) << c.recorded << " + " << c.member;
    }
}

}  // namespace
