/*
 * Exercises moving fields in small steps: by arrow key, and along with the guidelines they are
 * attached to. The tests place fields in a fake work area, select some, send a key code and then
 * compare millimetre positions, the undo level and the modified flag. A snap link has two halves,
 * a guideline number in the field's slot and edge bits in its element, and several tests check
 * that both change together. Field and guideline handlers run one after the other on the same key,
 * so a link must be dropped or kept correctly between them.
 */
#include "fields/FieldNudge.h"

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/Guidelines.h"

#include "FieldTesting.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::int16_t>;

class FieldNudge : public FieldEngineTest {
protected:
    // Selects through ChangeSelectMode instead of setting the slot's flag. The check is an EXPECT,
    // so the index is returned even when selecting fails.
    std::int16_t Selected(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        const std::int16_t n = AddField(t, kind, x, y, w, h);
        EXPECT_TRUE(ChangeSelectMode(t.ctx, n, true));
        return n;
    }

    // Writes both halves of the link. The bits are added with OR, so a second call can attach the
    // same field to a guideline of the other direction without losing the first.
    void Attach(std::int16_t n, std::int16_t guide, std::int32_t bits) {
        // The slot stores the guideline's UniqueNo, not its index. Later checks compare VGuideNo
        // with the index from AddGuideline, which holds only while the two numbers are equal.
        const GuidelineInfo& g = GuidelineAt(t.ctx, guide);
        (g.Direction == GuideDirection::Horizontal ? Slot(n).HGuideNo : Slot(n).VGuideNo) = g.UniqueNo;
        E(n).AbsorbState |= bits;
    }
};

TEST_F(FieldNudge, TheStepIsMovePxOrAtLeastOneMillimetre) {
    struct Case {
        int zoom;
        std::int32_t movePx;
        std::int32_t stepPx, stepMm;
    };
    // Pixels and millimetres are rounded separately, so they need not convert exactly: 10 pixels
    // at 100 % give 3 mm, which is about 11.3 pixels. The minimum applies only when the
    // millimetres would round to 0; at 10 % a single pixel is already 2.65 mm and stays as it is.
    const Case cases[] = {
        {100, 10, 10, 3},  // 10 / 3.78 = 2.65 mm
        {100, 1, 4, 1},    // 0.26 mm: 3.78 pixels up to 4, which make 1 mm
        {10, 10, 10, 26},  // 26.46 mm
        {10, 1, 1, 3},     // 2.65 mm
        {400, 2, 16, 1},   // 0.13 mm: 15.1 pixels up to 16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << "% MovePx " << c.movePx);
        ZoomTo(t, c.zoom);
        t.ctx.editor.MovePx = c.movePx;
        const NudgeStep step = ArrowKeyStep(t.ctx);
        EXPECT_EQ(step.px, c.stepPx);
        EXPECT_EQ(step.mm, c.stepMm);
    }
}

TEST_F(FieldNudge, EachArrowKeyMovesTheSelectionOneStepAsOneCommand) {
    const std::int16_t a = Selected(FieldKindCode::Rectangle, 100, 100, 20, 20);
    // For a line the last two numbers are the second end point, not a size: this one runs from
    // (50, 50) to (70, 60).
    const std::int16_t b = Selected(FieldKindCode::Line, 50, 50, 70, 60);
    const std::int16_t still = AddField(t, FieldKindCode::Circle, 150, 150, 10, 10);
    struct Case {
        std::int16_t key;
        std::int32_t dx, dy;
    };
    const Case cases[] = {
        {ArrowKey::Left, -3, 0}, {ArrowKey::Up, 0, -3}, {ArrowKey::Right, 3, 0}, {ArrowKey::Down, 0, 3}};
    std::int16_t level = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The moves add up over the loop, so each key is compared with the position just before
        // it. Field a goes through x 97, y 97, x 100 and y 100, ending where it began.
        const Mm pa = Pos(a), pb = Pos(b);
        // Cleared in each round, so the flag seen below must come from this key press.
        t.ctx.editor.LayoutModified = false;
        ASSERT_TRUE(MoveFieldByKey(t.ctx, c.key));
        EXPECT_EQ(Pos(a), (Mm{pa.x + c.dx, pa.y + c.dy, 20, 20}));
        // Both ends of the line must shift; moving only x and y would stretch it. The rectangle
        // above keeps its 20 x 20.
        EXPECT_EQ(Pos(b), (Mm{pb.x + c.dx, pb.y + c.dy, pb.w + c.dx, pb.h + c.dy}));
        EXPECT_EQ(Pos(still), (Mm{150, 150, 10, 10}));
        EXPECT_TRUE(Slot(a).Selected);
        EXPECT_TRUE(Slot(b).Selected);
        EXPECT_TRUE(t.ctx.editor.LayoutModified);
        // The level starts at -1 and rises by one per key, although two fields move.
        EXPECT_EQ(t.ctx.fields.undo.UndoLevel, ++level);
    }
}

TEST_F(FieldNudge, ANudgeThatWouldLeaveTheImageIsRefusedOnThatSideOnly) {
    // A step of 3 mm; the image is 210 x 297 mm.
    struct Case {
        const char* name;
        Mm at;
        std::int16_t key;
        bool moves;
    };
    // The limit is inclusive. On the right, 188 + 20 + 3 = 211 is past 210 and is refused, while
    // 187 + 20 + 3 = 210 fits; at the bottom 275 gives 298 against 297, and 274 fits exactly.
    const Case cases[] = {
        {"2 mm from the left", {2, 100, 20, 20}, ArrowKey::Left, false},
        {"3 mm from the left: onto the edge", {3, 100, 20, 20}, ArrowKey::Left, true},
        {"2 mm from the left, moving right", {2, 100, 20, 20}, ArrowKey::Right, true},
        {"2 mm from the left, moving up", {2, 100, 20, 20}, ArrowKey::Up, true},
        {"2 mm from the right", {188, 100, 20, 20}, ArrowKey::Right, false},
        {"3 mm from the right", {187, 100, 20, 20}, ArrowKey::Right, true},
        {"2 mm from the top", {100, 2, 20, 20}, ArrowKey::Up, false},
        {"2 mm from the top, moving down", {100, 2, 20, 20}, ArrowKey::Down, true},
        {"2 mm from the bottom", {100, 275, 20, 20}, ArrowKey::Down, false},
        {"3 mm from the bottom", {100, 274, 20, 20}, ArrowKey::Down, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int16_t n = Selected(FieldKindCode::Rectangle, c.at.x, c.at.y, c.at.w, c.at.h);
        t.ctx.editor.LayoutModified = false;
        const std::int16_t level = t.ctx.fields.undo.UndoLevel;
        // A refused move still returns true: it is a normal outcome, and no message may appear.
        ASSERT_TRUE(MoveFieldByKey(t.ctx, c.key));
        EXPECT_EQ(Pos(n) != c.at, c.moves);
        EXPECT_EQ(t.ctx.editor.LayoutModified, c.moves);
        // A refused move takes no snapshot. The expected level stops at 9, so a full undo history
        // would not raise it further.
        EXPECT_EQ(t.ctx.fields.undo.UndoLevel, c.moves ? std::min(level + 1, 9) : level);
        // Without this the field of the previous case would still be selected and would take part
        // in the next nudge.
        ASSERT_TRUE(ClrField(t.ctx));
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FieldNudge, TheOuterFrameCoversEveryField) {
    // A value no field here can produce, so an untouched output is recognisable.
    std::int32_t left = -5, top = -5, right = -5, bottom = -5;
    ASSERT_TRUE(GetOuterframeOfGroup(t.ctx, left, top, right, bottom));
    EXPECT_EQ(left, -5);  // nothing selected: untouched
    EXPECT_EQ(bottom, -5);

    Selected(FieldKindCode::Rectangle, 20, 30, 40, 20);
    // The ends have to be sorted before they count: this line covers x 60 to 100 and y 10 to 50,
    // and so supplies the top and the right of the frame.
    Selected(FieldKindCode::Line, 100, 50, 60, 10);  // drawn right to left, upwards
    const std::int16_t turned = Selected(FieldKindCode::String, 30, 60, 50, 10);
    // Unturned, the field reaches down to 60 + 10 = 70, which is the expected bottom.
    E(turned).RotationAngle = 90;  // counted with its unturned size
    // If it were counted, the right would be 160 and the bottom 210.
    AddField(t, FieldKindCode::Circle, 150, 200, 10, 10);  // not selected
    ASSERT_TRUE(GetOuterframeOfGroup(t.ctx, left, top, right, bottom));
    EXPECT_EQ(left, 20);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(right, 100);
    EXPECT_EQ(bottom, 70);
}

TEST_F(FieldNudge, NothingSelectedOrAnotherKeyDoesNothing) {
    const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 100, 100, 20, 20);
    ASSERT_TRUE(MoveFieldByKey(t.ctx, ArrowKey::Right));
    ASSERT_TRUE(ChangeSelectMode(t.ctx, n, true));
    // 36 and 41 are the neighbours of the Windows arrow key codes 37 to 40, so both ends of the
    // accepted range are tested.
    ASSERT_TRUE(MoveFieldByKey(t.ctx, 36));  // Home
    ASSERT_TRUE(MoveFieldByKey(t.ctx, 41));
    EXPECT_EQ(Pos(n), (Mm{100, 100, 20, 20}));
    // Still the starting value: a key without effect must not leave an empty undo step.
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, -1);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
}

TEST_F(FieldNudge, ANudgedFieldIsTestedAgainstTheLastDragsCandidates) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 103);
    // The test fills the candidate list by hand, in place of a drag. The guideline at 103 is one 3
    // mm step to the right of the field's left edge.
    AbsorbWork& work = t.ctx.overlays.absorbWork;
    std::int16_t count = 0;
    ASSERT_TRUE(GetTrgGuideline(t.ctx, false, work.GuideList, count));
    work.GuideCount = count;
    const std::int16_t n = Selected(FieldKindCode::Rectangle, 100, 100, 20, 20);
    ASSERT_TRUE(MoveFieldByKey(t.ctx, ArrowKey::Right));
    EXPECT_EQ(E(n).AbsorbState, AbsorbEdge::Left);
    EXPECT_EQ(Slot(n).VGuideNo, v);
    // Moving down leaves the left edge on x 103, so the link must survive.
    ASSERT_TRUE(MoveFieldByKey(t.ctx, ArrowKey::Down));
    EXPECT_EQ(E(n).AbsorbState, AbsorbEdge::Left);
    // Now the left edge is at 106, off the guideline, and both halves of the link must go.
    ASSERT_TRUE(MoveFieldByKey(t.ctx, ArrowKey::Right));
    EXPECT_EQ(E(n).AbsorbState, 0);
    EXPECT_EQ(Slot(n).VGuideNo, -1);
}

// The work area's key handler: the fields' nudge, then the guidelines'.
TEST_F(FieldNudge, AKeyNudgesSelectedFieldsAndSelectedGuidelinesEachOnce) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 100);
    std::int16_t slot = v;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    const std::int16_t onGuide = Selected(FieldKindCode::Rectangle, 100, 50, 20, 20);
    Attach(onGuide, v, AbsorbEdge::Left);
    const std::int16_t follower = AddField(t, FieldKindCode::Rectangle, 100, 150, 20, 20);  // not selected
    Attach(follower, v, AbsorbEdge::Left);

    // The order matters. If the guideline moved first, the selected field would still be attached,
    // and would go to 103 with it and then to 106 by its own nudge.
    ASSERT_TRUE(MoveFieldByKey(t.ctx, ArrowKey::Right));
    ASSERT_TRUE(MoveGuidelineByKey(t.ctx, ArrowKey::Right));
    EXPECT_EQ(GuidelineAt(t.ctx, v).Pos, 103);
    // The selected field moved with its own nudge and, no longer attached,
    // not again with the guideline; the attached one followed the guideline.
    EXPECT_EQ(Pos(onGuide).x, 103);
    EXPECT_EQ(E(onGuide).AbsorbState, 0);
    EXPECT_EQ(Pos(follower).x, 103);
    EXPECT_EQ(Slot(follower).VGuideNo, v);
    // Two steps from -1: one for the fields and one for the guideline.
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 1);

    // A guideline alone is nudged by the second handler only.
    ASSERT_TRUE(ClrSelected(t.ctx, false));
    // With no field selected this call changes nothing and takes no snapshot, which is why the
    // level below rises only to 2.
    ASSERT_TRUE(MoveFieldByKey(t.ctx, ArrowKey::Left));
    ASSERT_TRUE(MoveGuidelineByKey(t.ctx, ArrowKey::Left));
    EXPECT_EQ(GuidelineAt(t.ctx, v).Pos, 100);
    EXPECT_EQ(Pos(follower).x, 100);
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 2);
}

TEST_F(FieldNudge, FieldsFollowTheGuidelinesTheyAreAttachedTo) {
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 100);
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 50);
    const std::int16_t other = AddGuideline(t, GuideDirection::Vertical, 150);
    const std::int16_t onH = AddField(t, FieldKindCode::Rectangle, 10, 100, 20, 20);
    Attach(onH, h, AbsorbEdge::Top);
    // Its bottom edge, 80 + 20, lies on the horizontal guideline at 100.
    const std::int16_t onHAndOther = AddField(t, FieldKindCode::Rectangle, 150, 80, 20, 20);
    Attach(onHAndOther, h, AbsorbEdge::Bottom);
    Attach(onHAndOther, other, AbsorbEdge::Left);
    const std::int16_t onBoth = AddField(t, FieldKindCode::Rectangle, 50, 100, 20, 20);
    Attach(onBoth, h, AbsorbEdge::Top);
    Attach(onBoth, v, AbsorbEdge::Left);
    const std::int16_t line = AddField(t, FieldKindCode::Line, 50, 10, 50, 60);
    // A vertical line with both ends at x 50, so both x values have to follow.
    Attach(line, v, AbsorbEdge::XBits);
    const std::int16_t detached = AddField(t, FieldKindCode::Rectangle, 50, 200, 20, 20);
    // The bits decide: a guideline number alone must not make the field move.
    Slot(detached).VGuideNo = v;  // a reference without bits
    // A shift of 10 to the right would take it to 215, past the image, but it hangs on the
    // horizontal guideline only and takes just the -5.
    const std::int16_t nearEdge = AddField(t, FieldKindCode::Rectangle, 190, 100, 15, 15);
    Attach(nearEdge, h, AbsorbEdge::Top);

    // Vertical guidelines pass on the 10 and horizontal ones the -5, so a field follows only in
    // the directions of its listed guidelines.
    ASSERT_TRUE(MoveAbsorbField(t.ctx, {h, v}, 2, 10, -5));
    EXPECT_EQ(Pos(onH), (Mm{10, 95, 20, 20}));
    EXPECT_EQ(Pos(onHAndOther), (Mm{150, 75, 20, 20}));  // only along the moved guideline
    EXPECT_EQ(Pos(onBoth), (Mm{60, 95, 20, 20}));        // once in each direction
    EXPECT_EQ(Pos(line), (Mm{60, 10, 60, 60}));
    EXPECT_EQ(Pos(detached), (Mm{50, 200, 20, 20}));
    EXPECT_EQ(Pos(nearEdge), (Mm{190, 95, 15, 15}));
    // They stay attached, and unselected.
    EXPECT_EQ(Slot(onBoth).HGuideNo, h);
    EXPECT_EQ(Slot(onBoth).VGuideNo, v);
    EXPECT_EQ(E(onBoth).AbsorbState, AbsorbEdge::Left | AbsorbEdge::Top);
    EXPECT_FALSE(Slot(onBoth).Selected);

    // Only the first `guideCount` guidelines count: the field on both is now
    // on a listed vertical guideline only. The field display keeps the
    // fields inside the image.
    ASSERT_TRUE(MoveAbsorbField(t.ctx, {v, h}, 1, 200, 200));
    EXPECT_EQ(Pos(onH), (Mm{10, 95, 20, 20}));
    // 60 + 200 = 260 is brought back to 190, where the right edge touches 210. The y stays at 95
    // because h is beyond the count.
    EXPECT_EQ(Pos(onBoth), (Mm{190, 95, 20, 20}));
    EXPECT_EQ(Pos(line), (Mm{210, 10, 210, 60}));
}

}  // namespace
