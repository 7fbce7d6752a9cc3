/*
 * Checks how selected fields are lined up on a common edge, how their centres are spaced evenly,
 * and how the edges and centre of a displayed field are measured. The tests put fields into a
 * faked work area, select them, run a command and compare the stored boxes with expected ones in
 * millimetres. Arranging and spacing take one undo snapshot and mark the layout modified when a
 * field moves, and do neither when nothing moves. A field that moves loses its snap links, one
 * that stays keeps them.
 */
#include "fields/FieldArrange.h"

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using List = std::vector<std::int16_t>;
using Box = std::array<std::int32_t, 4>;  // PosX, PosY, FieldWidth, FieldHeight

// Fields are named by slot number, and Slot and E are two views of the same field: its table entry
// with the guideline numbers, and its layout element with position, angle and AbsorbState.
class FieldArrange : public ::testing::Test {
protected:
    FieldArrange() { SetUpWorkArea(t); }

    FieldSlot& Slot(std::int16_t n) { return t.ctx.fields.FieldTable[static_cast<std::size_t>(n)]; }
    LayoutFieldModel& E(std::int16_t n) { return t.ctx.frmMain.LayoutField[n]; }
    // For a line the last two numbers are its end point and not a size: {50, 20, 30, 40} runs from
    // (50, 20) to (30, 40).
    Box At(std::int16_t n) { return {E(n).PosX, E(n).PosY, E(n).FieldWidth, E(n).FieldHeight}; }

    // Adds the fields, selected, every string field turned by `stringAngle`.
    List AddSelected(const std::vector<std::pair<std::int32_t, Box>>& fields, std::int16_t stringAngle = 0) {
        List list;
        for (const auto& [kind, b] : fields) {
            const std::int16_t n = AddField(t, kind, b[0], b[1], b[2], b[3]);
            if (kind == FieldKindCode::String) E(n).RotationAngle = stringAngle;
            EXPECT_TRUE(ChangeSelectMode(t.ctx, n, true));
            list.push_back(n);
        }
        return list;
    }

    void Clear() {
        ASSERT_TRUE(ClrField(t.ctx));
        // From -1 the first snapshot brings the level to 0, so a case can tell one snapshot from
        // none. The modified flag is reset too, or the previous case would satisfy its check.
        t.ctx.fields.undo.UndoLevel = -1;
        t.ctx.editor.LayoutModified = false;
    }

    TestContext t;
};

TEST_F(FieldArrange, EachEdgeLinesUpFieldsOfMixedKindsLinesAndTurnedFields) {
    using K = std::pair<std::int32_t, Box>;
    constexpr auto S = FieldKindCode::String;
    constexpr auto I = FieldKindCode::Image;
    constexpr auto L = FieldKindCode::Line;
    constexpr auto R = FieldKindCode::Rectangle;
    constexpr auto C = FieldKindCode::Circle;
    constexpr auto T = FieldKindCode::Stamp;
    struct Case {
        const char* name;
        std::vector<K> fields;
        std::uint8_t mode;
        std::vector<Box> after;
        std::int16_t turned = 0;  // the angle of the string fields
    };
    // The target is the outermost edge in the selection. In the right case the right edges are 30,
    // 35 and 95, so x becomes 95 less the width: 75, 90 and 55. In the line left case the lesser x
    // is 30 and the target 10, so both ends go back by 20. In the turned right case the string is
    // 10 across, so against the edge at 140 it starts at 130.
    const Case cases[] = {
        {"left", {K{S, {10, 10, 20, 10}}, K{I, {30, 40, 5, 10}}, K{C, {55, 70, 40, 10}}}, ArrangeMode::Left,
         {{10, 10, 20, 10}, {10, 40, 5, 10}, {10, 70, 40, 10}}},
        {"right", {K{S, {10, 10, 20, 10}}, K{I, {30, 40, 5, 10}}, K{C, {55, 70, 40, 10}}}, ArrangeMode::Right,
         {{75, 10, 20, 10}, {90, 40, 5, 10}, {55, 70, 40, 10}}},
        {"top", {K{R, {10, 10, 20, 20}}, K{T, {50, 30, 5, 5}}, K{C, {100, 55, 40, 40}}}, ArrangeMode::Top,
         {{10, 10, 20, 20}, {50, 10, 5, 5}, {100, 10, 40, 40}}},
        {"bottom", {K{R, {10, 10, 20, 20}}, K{T, {50, 30, 5, 5}}, K{C, {100, 55, 40, 40}}}, ArrangeMode::Bottom,
         {{10, 75, 20, 20}, {50, 90, 5, 5}, {100, 55, 40, 40}}},
        // A line moves both ends and keeps its length and direction.
        {"line left", {K{L, {50, 20, 30, 40}}, K{R, {10, 60, 20, 20}}}, ArrangeMode::Left,
         {{30, 20, 10, 40}, {10, 60, 20, 20}}},
        {"line right", {K{L, {50, 20, 30, 40}}, K{R, {10, 60, 90, 20}}}, ArrangeMode::Right,
         {{100, 20, 80, 40}, {10, 60, 90, 20}}},
        {"line top", {K{L, {50, 20, 30, 40}}, K{R, {80, 5, 20, 20}}}, ArrangeMode::Top,
         {{50, 5, 30, 25}, {80, 5, 20, 20}}},
        {"line bottom", {K{L, {10, 60, 20, 50}}, K{R, {50, 60, 20, 20}}}, ArrangeMode::Bottom,
         {{10, 80, 20, 70}, {50, 60, 20, 20}}},
        // A string turned by 90 degrees covers its height across and its
        // width down.
        {"turned right", {K{S, {20, 30, 40, 10}}, K{R, {100, 30, 40, 20}}}, ArrangeMode::Right,
         {{130, 30, 40, 10}, {100, 30, 40, 20}}, 90},
        {"turned bottom", {K{S, {20, 30, 40, 10}}, K{R, {100, 30, 40, 20}}}, ArrangeMode::Bottom,
         {{20, 30, 40, 10}, {100, 50, 40, 20}}, 270},
    };
    for (const Case& c : cases) {
        Clear();
        const List fields = AddSelected(c.fields, c.turned);
        ASSERT_TRUE(ArrangeField(t.ctx, c.mode)) << c.name;
        for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(At(fields[i]), c.after[i]) << c.name << " " << i;
        EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 0) << c.name;
        EXPECT_TRUE(t.ctx.editor.LayoutModified) << c.name;
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FieldArrange, TheSnapshotComesFirstAndOnlyMovingFieldsLoseTheirSnapLinks) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 10);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 40);
    const List f = AddSelected({{FieldKindCode::Rectangle, {10, 10, 20, 20}}, {FieldKindCode::Circle, {30, 40, 10, 10}}});
    E(f[0]).AbsorbState = AbsorbEdge::Left;
    Slot(f[0]).VGuideNo = v;
    E(f[1]).AbsorbState = AbsorbEdge::Top;
    Slot(f[1]).HGuideNo = h;

    ASSERT_TRUE(ArrangeField(t.ctx, ArrangeMode::Left));
    EXPECT_EQ(E(f[0]).AbsorbState, AbsorbEdge::Left);  // it is the edge: it stays
    EXPECT_EQ(Slot(f[0]).VGuideNo, v);
    EXPECT_EQ(E(f[1]).PosX, 10);
    EXPECT_EQ(E(f[1]).AbsorbState, 0);
    // The circle was tied to a horizontal guideline and moved sideways, yet this link goes too: a
    // move drops the link whatever its direction.
    EXPECT_EQ(Slot(f[1]).HGuideNo, -1);
    EXPECT_EQ(Slot(f[1]).VGuideNo, -1);

    // Undo brings the moved field back with its snap link.
    ASSERT_TRUE(SetUndo(t.ctx));
    List all;
    std::int16_t count = 0;
    ASSERT_TRUE(GetTrgField(t.ctx, false, all, count, true));
    EXPECT_EQ(E(all[1]).PosX, 30);
    // The link is back because the snapshot was taken before the move cleared it; a later one
    // would hold AbsorbState 0.
    EXPECT_EQ(E(all[1]).AbsorbState, AbsorbEdge::Top);
    EXPECT_EQ(Slot(all[1]).HGuideNo, h);

    // Fields already in line: nothing changes, no snapshot, not modified.
    t.ctx.editor.LayoutModified = false;
    for (std::int16_t n : all) ASSERT_TRUE(ChangeSelectMode(t.ctx, n, true));
    ASSERT_TRUE(ArrangeField(t.ctx, ArrangeMode::Top));  // tops 10 and 40: moves the circle
    // The level is 0 again and not 1, because the undo used up the first snapshot.
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 0);
    t.ctx.editor.LayoutModified = false;
    ASSERT_TRUE(ArrangeField(t.ctx, ArrangeMode::Top));
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 0);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(E(all[0]).AbsorbState, AbsorbEdge::Left);
    EXPECT_TRUE(t.messages->calls.empty());
}

// The outermost centres stay and those between are spread out in the order of the centres, not of
// the list. A centre is the start plus half of the size less one, rounded down: 4 for a field at 0
// with width 10, 55 for one at 50 with width 11.
TEST_F(FieldArrange, EvenSpacingStepsTheCentresFromTheFirstToTheLast) {
    using K = std::pair<std::int32_t, Box>;
    struct Case {
        const char* name;
        std::vector<K> fields;  // stacked in this order; the centres are not
        std::uint8_t mode;
        std::vector<Box> after;
        std::int16_t turned = 0;  // the angle of the string fields
    };
    constexpr auto R = FieldKindCode::Rectangle;
    // Between centres 0 and 31, two gaps share the 29 mm left beside the middle centre: 14 each
    // and 1 over. The first gap takes the rest, so the middle centre is 0 + 14 + 1 + 1 = 16. In
    // the down case the line's centre goes from 14 to 25, so both ends move by 11, from 20 and 10
    // to 31 and 21.
    const Case cases[] = {
        // Width 1: the centre is x. Centres 31, 0, 10: step 14, rest 1.
        {"0 10 31", {K{R, {31, 5, 1, 5}}, K{R, {0, 15, 1, 5}}, K{R, {10, 25, 1, 5}}}, EvenArrangeMode::Across,
         {{31, 5, 1, 5}, {0, 15, 1, 5}, {16, 25, 1, 5}}},
        {"0 10 30", {K{R, {30, 5, 1, 5}}, K{R, {0, 15, 1, 5}}, K{R, {10, 25, 1, 5}}}, EvenArrangeMode::Across,
         {{30, 5, 1, 5}, {0, 15, 1, 5}, {15, 25, 1, 5}}},
        // Centres 4, 21 and 55 of mixed kinds: the circle's centre to 30.
        {"mixed", {K{R, {0, 5, 10, 5}}, K{FieldKindCode::Circle, {20, 15, 4, 4}}, K{FieldKindCode::String, {50, 25, 11, 5}}},
         EvenArrangeMode::Across, {{0, 5, 10, 5}, {29, 15, 4, 4}, {50, 25, 11, 5}}},
        // Down: a line's centre is counted from its upper end (14 to 25).
        {"down", {K{R, {5, 0, 5, 1}}, K{FieldKindCode::Line, {30, 20, 40, 10}}, K{R, {60, 50, 5, 1}}},
         EvenArrangeMode::Down, {{5, 0, 5, 1}, {30, 31, 40, 21}, {60, 50, 5, 1}}},
        // A turned string is 10 mm across: its centre 24 goes to 30.
        {"turned", {K{R, {0, 5, 1, 5}}, K{FieldKindCode::String, {20, 40, 40, 10}}, K{R, {60, 100, 1, 5}}},
         EvenArrangeMode::Across, {{0, 5, 1, 5}, {26, 40, 40, 10}, {60, 100, 1, 5}}, 90},
    };
    for (const Case& c : cases) {
        Clear();
        const List fields = AddSelected(c.fields, c.turned);
        ASSERT_TRUE(EvenArrangeField(t.ctx, c.mode)) << c.name;
        for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(At(fields[i]), c.after[i]) << c.name << " " << i;
        EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 0) << c.name;
        EXPECT_TRUE(t.ctx.editor.LayoutModified) << c.name;
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FieldArrange, EvenSpacingThatMovesNothingChangesNothing) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 10);
    struct Case {
        const char* name;
        std::vector<std::pair<std::int32_t, Box>> fields;
    };
    // Two fields are both ends of the row, and ends do not move. In the second case the centres
    // coincide: 10 + 19 / 2, 15 + 9 / 2 and, for the line from 10 to 30, 10 + 19 / 2 come to 19.
    const Case cases[] = {
        {"two fields", {{FieldKindCode::Rectangle, {10, 10, 20, 10}}, {FieldKindCode::Circle, {60, 30, 5, 5}}}},
        {"one centre", {{FieldKindCode::Rectangle, {10, 10, 20, 10}}, {FieldKindCode::Rectangle, {15, 30, 10, 10}},
                        {FieldKindCode::Line, {10, 50, 30, 60}}}},
    };
    for (const Case& c : cases) {
        Clear();
        const List fields = AddSelected(c.fields);
        for (std::int16_t n : fields) {
            E(n).AbsorbState = AbsorbEdge::Left;
            Slot(n).VGuideNo = v;
        }
        ASSERT_TRUE(EvenArrangeField(t.ctx, EvenArrangeMode::Across)) << c.name;
        EXPECT_EQ(t.ctx.fields.undo.UndoLevel, -1) << c.name;
        EXPECT_FALSE(t.ctx.editor.LayoutModified) << c.name;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(At(fields[i]), c.fields[i].second) << c.name;
            EXPECT_EQ(E(fields[i]).AbsorbState, AbsorbEdge::Left) << c.name;
            EXPECT_EQ(Slot(fields[i]).VGuideNo, v) << c.name;
        }
    }
}

// The passed FieldShowPos is measured, not the stored box: the rectangle is stored as 30 x 30, but
// a passed width of 10 gives a right edge of 20. The field number supplies the kind and the angle.
TEST_F(FieldArrange, SpecificPositionsMeasureEdgesAndCentres) {
    const std::int16_t rect = AddField(t, FieldKindCode::Rectangle, 10, 20, 30, 30);
    const std::int16_t line = AddField(t, FieldKindCode::Line, 50, 20, 30, 40);
    const std::int16_t turned = AddField(t, FieldKindCode::String, 20, 30, 40, 10);
    E(turned).RotationAngle = 90;
    struct Case {
        std::int16_t field;
        FieldShowPos pos;
        std::uint8_t mode;
        std::int32_t value;
    };
    // A centre lies midway between the first and last covered millimetre, rounded down: width 10
    // from 10 covers 10 to 19 and gives 14. Width 0 gives 9, as if the last millimetre were 9. A
    // line's lesser coordinate is its left or top edge. The turned string swaps its sizes, so
    // right is 20 + 10 and bottom 30 + 40.
    const Case cases[] = {
        {rect, {rect, 10, 20, 1, 1}, ShowPosPart::CentreX, 10},
        {rect, {rect, 10, 20, 0, 0}, ShowPosPart::CentreX, 9},
        {rect, {rect, 10, 20, 10, 11}, ShowPosPart::CentreX, 14},
        {rect, {rect, 10, 20, 10, 11}, ShowPosPart::CentreY, 25},
        {rect, {rect, 10, 20, 10, 11}, ShowPosPart::Right, 20},
        {rect, {rect, 10, 20, 10, 11}, ShowPosPart::Bottom, 31},
        {rect, {rect, 10.5, 20, 2, 11}, ShowPosPart::Left, 10},  // halves to even
        {rect, {rect, 11.5, 20, 2, 11}, ShowPosPart::Left, 12},
        {line, {line, 50, 20, 30, 40}, ShowPosPart::Left, 30},
        {line, {line, 50, 20, 30, 40}, ShowPosPart::Right, 50},
        {line, {line, 50, 20, 30, 40}, ShowPosPart::Top, 20},
        {line, {line, 50, 20, 30, 40}, ShowPosPart::Bottom, 40},
        {line, {line, 50, 20, 30, 40}, ShowPosPart::CentreX, 39},
        {line, {line, 50, 20, 30, 40}, ShowPosPart::CentreY, 29},
        {turned, {turned, 20, 30, 40, 10}, ShowPosPart::Right, 30},
        {turned, {turned, 20, 30, 40, 10}, ShowPosPart::Bottom, 70},
        {turned, {turned, 20, 30, 40, 10}, ShowPosPart::CentreX, 24},
        {turned, {turned, 20, 30, 40, 10}, ShowPosPart::CentreY, 49},
        {rect, {rect, 10, 20, 10, 11}, 6, -7},  // no such part: left alone
    };
    for (const Case& c : cases) {
        // None of the valid parts below gives -7, so it shows whether the call wrote a value.
        std::int32_t value = -7;
        ASSERT_TRUE(GetFieldShowSpecificPos(t.ctx, c.mode, c.pos, value));
        EXPECT_EQ(value, c.value) << "field " << c.field << " mode " << int{c.mode};
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

}  // namespace
