/*
 * Drives the two frames a user drags on the layout: the band pulled out from the mouse-down point,
 * and the outline laid over a field while one of its handles is dragged. A test first makes a
 * frame, then feeds it pointer positions and compares the resulting pixel rectangle. The recorder
 * logs writes to the frame's members in order, so the sequence of updates is checked as well as
 * the final values. A step remembers the last pointer position and skips a repeat unless it is
 * forced, which is why successive steps here use different positions.
 */
#include "overlays/SelectResizeFrame.h"

#include "common/ToolIds.h"
#include "overlays/DragFrameTesting.h"

namespace {

using M = FrameMember;

constexpr std::int16_t kShift = ShiftMask::Shift;

class RubberBand : public DragFrameTest {
protected:
    // This press is the fixed corner of every band below, so expected sizes are distances from
    // (50, 30).
    RubberBand() { MouseDown(50, 30); }

    void StampToolDown() {
        t.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::NewStp).SetState(1);
    }
};

// The drag box is put at (77, 33), away from the press at (50, 30), which shows which of the two
// the new frame takes its position from.
TEST_F(RubberBand, StartsWithNoSizeWhereTheLastMoveBoxStarted) {
    Guideline(GuideDirection::Vertical, 100);
    Drag().DragBoxLeft = 77;
    Drag().DragBoxTop = 33;
    ASSERT_TRUE(MakeSelectFrame(t.ctx));
    // Visible comes after the position and size, so the frame does not appear at its old place
    // first.
    EXPECT_EQ(recorder.calls, (std::vector<M>{M::FrameKind, M::ZOrder, M::InnerFrames, M::Left, M::Top, M::Width,
                                              M::Height, M::Visible, M::FrameActive}));
    EXPECT_EQ(Frame().FrameKind(), FrameKindCode::Band);
    // The frame's own coordinates count 15 units to a pixel: 77 pixels become 1155.
    EXPECT_EQ(Frame().Left(), 77 * 15);
    EXPECT_EQ(Frame().Top(), 33 * 15);
    EXPECT_EQ(Frame().Width(), 0);
    EXPECT_EQ(Frame().InnerFrames(), (std::vector<FrameRect>{{0, 0, 0, 0}}));
    EXPECT_TRUE(Frame().FrameActive());
    // Making the frame already collects the guidelines that later steps test against.
    EXPECT_EQ(Overlays().absorbWork.GuideCount, 1);
}

// One pointer step and the band it must give. The pointer position x, y and the band are in
// pixels; the band is left, top, width, height.
struct BandCase {
    const char* what;
    std::int32_t tool;
    int x, y;
    bool snap;
    std::int16_t shift;
    bool stampDown;
    PxRect band;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's description
// instead of its raw bytes.
void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.what;
}

class BandShape : public RubberBand, public ::testing::WithParamInterface<BandCase> {};

// The mouse went down at (50, 30); the image shows 794 x 1123 pixels.
TEST_P(BandShape, FollowsTheToolRules) {
    const BandCase& c = GetParam();
    if (c.stampDown) StampToolDown();
    ASSERT_TRUE(MakeSelectFrame(t.ctx));
    // Drops the writes made while creating the frame, so the list below holds those of the step
    // alone.
    recorder.calls.clear();
    ASSERT_TRUE(ResizeSelectFrame(t.ctx, c.tool, c.x, c.y, c.snap, c.shift, false));
    EXPECT_EQ(Placed(), c.band);
    // Visible is written before and after the changes, so a half-updated band is not shown.
    EXPECT_EQ(recorder.calls, (std::vector<M>{M::Visible, M::InnerFrames, M::Left, M::Top, M::Width, M::Height,
                                              M::Visible}));
    // The inner rectangle is relative to the frame's corner, hence 0, 0 whatever the band's
    // position.
    EXPECT_EQ(Frame().InnerFrames(), (std::vector<FrameRect>{{0, 0, c.band.width, c.band.height}}));
    EXPECT_EQ(Frame().FrameKind(), FrameKindCode::Band);
}

// Drawing tools limit the pointer first: 794 is still accepted (794 - 50 = 744), while 795 falls
// back to 793 and gives 743. A square then takes the longer of the two distances as its side,
// reduced to the room in the drag direction. For (900, 20) the distances are 743 across and 10 up,
// but only 30 pixels lie above the press, so the side is 30. For (60, 1200) the height asks for
// more than the 794 - 50 = 744 pixels to the right, so the side is 744.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandShape,
    ::testing::Values(
        BandCase{"selection ignores Shift and the image's edges", 1, 10, -40, false, kShift, false, {10, -40, 40, 70}},
        BandCase{"selection past the image", 1, 900, 1200, false, 0, false, {50, 30, 850, 1170}},
        BandCase{"drawing to the image's width", 5, 794, 100, true, 0, false, {50, 30, 744, 70}},
        BandCase{"drawing one pixel past it", 5, 795, 100, true, 0, false, {50, 30, 743, 70}},
        BandCase{"drawing above the image", 5, 100, -10, true, 0, false, {50, 0, 50, 30}},
        BandCase{"line with Shift, equal distances: down", 4, 80, 60, true, kShift, false, {50, 30, 0, 30}},
        BandCase{"line with Shift, one wider: across", 4, 81, 60, true, kShift, false, {50, 30, 31, 0}},
        BandCase{"line without Shift", 4, 81, 60, true, 0, false, {50, 30, 31, 30}},
        BandCase{"rectangle with Shift: a square", 5, 90, 40, true, kShift, false, {50, 30, 40, 40}},
        BandCase{"rectangle with Shift up and left", 5, 20, 25, true, kShift, false, {20, 0, 30, 30}},
        BandCase{"stamp tool without Shift", 10, 90, 40, true, 0, true, {50, 30, 40, 40}},
        BandCase{"stamp square past the top edge", 10, 10, -40, true, 0, true, {20, 0, 30, 30}},
        BandCase{"wide square that would pass the top edge", 5, 900, 20, true, kShift, false, {50, 0, 30, 30}},
        BandCase{"tall square that would pass the right edge", 5, 60, 1200, true, kShift, false,
                 {50, 30, 744, 744}}));

TEST_F(RubberBand, ShiftReshapesAtOnceWhenTheStepIsForced) {
    ASSERT_TRUE(MakeSelectFrame(t.ctx));
    ASSERT_TRUE(ResizeSelectFrame(t.ctx, 5, 90, 40, true, 0, false));
    EXPECT_EQ(Placed(), (PxRect{50, 30, 40, 10}));
    recorder.calls.clear();
    ASSERT_TRUE(ResizeSelectFrame(t.ctx, 5, 90, 40, true, kShift, false));
    // Only the pointer position decides whether a step is a repeat; pressing Shift alone does not
    // count as a change.
    EXPECT_TRUE(recorder.calls.empty());
    // Forcing the step applies the key without a mouse movement: the 40 x 10 band becomes a 40 x
    // 40 square.
    ASSERT_TRUE(ResizeSelectFrame(t.ctx, 5, 90, 40, true, kShift, true));
    EXPECT_EQ(Placed(), (PxRect{50, 30, 40, 40}));
}

TEST_F(RubberBand, LeavesTheSnapResultForTheMouseUpWithoutMoving) {
    const std::int16_t v = Guideline(GuideDirection::Vertical, 95);
    ASSERT_TRUE(MakeSelectFrame(t.ctx));
    ASSERT_TRUE(ResizeSelectFrame(t.ctx, 5, 90, 40, true, 0, false));
    // The band's right edge at 90 is 5 pixels from the guideline at 95. The hit is only noted in
    // the work area, and the band keeps its width of 40.
    EXPECT_EQ(Overlays().absorbWork.AbsorbFlags, AbsorbEdge::Right);
    EXPECT_EQ(Overlays().absorbWork.VGuideNo, GuidelineAt(t.ctx, v).UniqueNo);
    EXPECT_EQ(Placed(), (PxRect{50, 30, 40, 10}));
    // The selection band does not test.
    ASSERT_TRUE(ResizeSelectFrame(t.ctx, 1, 91, 40, false, 0, false));
    // The pointer went to 91 so that the step is not skipped as a repeat. With snapping off, the
    // flags of the previous step stay in place.
    EXPECT_EQ(Overlays().absorbWork.AbsorbFlags, AbsorbEdge::Right);
}

// A field with show rectangle left 100, top 80, right 200, bottom 150.
class ResizeFrame : public DragFrameTest {
protected:
    // Adds a field, marks it as the hovered one and lays the outline over it; the returned index
    // is what the steps need. It uses EXPECT because a GoogleTest ASSERT cannot be used in a
    // function that returns a value.
    std::int16_t Make(std::int32_t kind = FieldKindCode::Rectangle, PxRect show = {100, 80, 100, 70}) {
        const std::int16_t n = Field(show, true, kind);
        t.ctx.editor.mouse.HoverFieldIndex = n;
        bool made = false;
        EXPECT_TRUE(MakeResizeFrame(t.ctx, n, made));
        EXPECT_TRUE(made);
        return n;
    }
    // The step is not forced, so two calls in a row need different pointer positions or the second
    // changes nothing.
    void Step(std::int16_t n, int x, int y, std::int16_t handle, std::int16_t shift = 0) {
        ASSERT_TRUE(ResizeResizeFrame(t.ctx, n, x, y, handle, shift, false));
    }
    // Takes the size from FrameWidth and FrameHeight, which the frame keeps apart from Width and
    // Height. Tests that also compare Placed() check that both pairs agree.
    PxRect FrameExtent() { return PxRect{Placed().left, Placed().top, Frame().FrameWidth(), Frame().FrameHeight()}; }
};

TEST_F(ResizeFrame, IsLaidOverTheFieldAndRemembersItsSize) {
    Guideline(GuideDirection::Horizontal, 300);
    recorder.calls.clear();
    Make();
    // Unlike the band, the outline also gets FrameWidth and FrameHeight, still before it becomes
    // visible.
    EXPECT_EQ(recorder.calls, (std::vector<M>{M::FrameKind, M::ZOrder, M::InnerFrames, M::Left, M::Top, M::Width,
                                              M::Height, M::FrameWidth, M::FrameHeight, M::Visible,
                                              M::FrameActive}));
    EXPECT_EQ(Frame().FrameKind(), FrameKindCode::Outline);
    EXPECT_EQ(FrameExtent(), (PxRect{100, 80, 100, 70}));
    EXPECT_EQ(Placed(), (PxRect{100, 80, 100, 70}));
    EXPECT_EQ(Drag().ResizeStartWidth, 100);
    EXPECT_EQ(Drag().ResizeStartHeight, 70);
    EXPECT_EQ(Overlays().absorbWork.GuideCount, 1);

    // A line leaves the start size of the last drag.
    Make(FieldKindCode::Line, {10, 10, 60, 0});
    EXPECT_EQ(Drag().ResizeStartWidth, 100);
}

struct HandleCase {
    std::int16_t handle;
    PxRect frame;
};

class ResizeHandle : public ResizeFrame, public ::testing::WithParamInterface<HandleCase> {};

// The new rectangle spans the fixed point and the pointer, whichever side the pointer is on, so a
// handle can be dragged across the opposite edge. Handle 0 is fixed at (200, 150); with the
// pointer at (250, 190) the result starts there and is 50 x 40. A side handle changes one
// direction only: handle 1 keeps top 80 and height 70.
TEST_P(ResizeHandle, DragsItsPointAgainstTheFixedOne) {
    const std::int16_t n = Make();
    recorder.calls.clear();
    Step(n, 250, 190, GetParam().handle);
    EXPECT_EQ(FrameExtent(), GetParam().frame);
    EXPECT_EQ(Placed(), GetParam().frame);
    EXPECT_EQ(recorder.calls, (std::vector<M>{M::Visible, M::Left, M::Top, M::Width, M::Height, M::FrameWidth,
                                              M::FrameHeight, M::InnerFrames, M::Visible}));
}

// The pointer is at (250, 190), right of and below the field.
INSTANTIATE_TEST_SUITE_P(Handles, ResizeHandle,
                         ::testing::Values(HandleCase{0, {200, 150, 50, 40}}, HandleCase{1, {200, 80, 50, 70}},
                                           HandleCase{2, {200, 80, 50, 110}}, HandleCase{3, {100, 150, 100, 40}},
                                           HandleCase{4, {100, 80, 100, 110}}, HandleCase{5, {100, 150, 150, 40}},
                                           HandleCase{6, {100, 80, 150, 70}}, HandleCase{7, {100, 80, 150, 110}}));

TEST_F(ResizeFrame, StopsAtTheEdgesOfTheDisplayedImage) {
    const std::int16_t n = Make();
    Step(n, 2000, 190, HandleCode::BottomRight);
    EXPECT_EQ(FrameExtent(), (PxRect{100, 80, 794 - 100, 110}));
    Step(n, -50, -20, HandleCode::TopLeft);
    // Each step starts from the field's rectangle, not from the previous outline: the fixed corner
    // is still (200, 150), and the pointer is limited to (0, 0).
    EXPECT_EQ(FrameExtent(), (PxRect{0, 0, 200, 150}));
    Step(n, 150, 5000, HandleCode::BottomCentre);
    EXPECT_EQ(FrameExtent(), (PxRect{100, 80, 100, 1123 - 80}));
}

TEST_F(ResizeFrame, SnapsTheDraggedPointAndASideHandlesOwnSide) {
    const std::int16_t v = Guideline(GuideDirection::Vertical, 253);
    const std::int16_t h = Guideline(GuideDirection::Horizontal, 84);
    const std::int16_t n = Make();
    // Handle 7 near the vertical guideline: the right edge lands on it.
    Step(n, 250, 190, HandleCode::BottomRight);
    // The pointer at 250 is 3 pixels from the guideline at 253, so the width is 253 - 100 = 153.
    EXPECT_EQ(FrameExtent(), (PxRect{100, 80, 153, 110}));
    EXPECT_EQ(Overlays().absorbWork.VGuideNo, GuidelineAt(t.ctx, v).UniqueNo);
    // Handle 6 dragged sideways: the field's top is within reach of the
    // horizontal guideline and moves onto it.
    Step(n, 300, 120, HandleCode::MiddleRight);
    // The top moves from 80 to 84 while the bottom stays at 150, which leaves a height of 66.
    EXPECT_EQ(FrameExtent(), (PxRect{100, 84, 200, 66}));
    EXPECT_EQ(Overlays().absorbWork.HGuideNo, GuidelineAt(t.ctx, h).UniqueNo);
}

// The longer distance from the fixed end at (100, 80) decides the direction, and the other one
// becomes 0.
TEST_F(ResizeFrame, ALineWithShiftRunsAcrossOrDownThroughItsFixedEnd) {
    const std::int16_t n = Make(FieldKindCode::Line);
    Step(n, 250, 190, HandleCode::BottomRight, kShift);  // 150 across, 110 down
    EXPECT_EQ(FrameExtent(), (PxRect{100, 80, 150, 0}));
    Step(n, 150, 190, HandleCode::BottomRight, kShift);  // 50 across, 110 down
    EXPECT_EQ(FrameExtent(), (PxRect{100, 80, 0, 110}));
    // One pixel lower than the last step; at the same position, releasing Shift would have no
    // effect.
    Step(n, 150, 191, HandleCode::BottomRight);
    EXPECT_EQ(FrameExtent(), (PxRect{100, 80, 50, 111}));
}

TEST_F(ResizeFrame, AStampKeepsItsRatioAtTheCornersOnly) {
    const std::int16_t n = Make(FieldKindCode::Stamp, {100, 80, 100, 50});
    // 200 x 70 is wider than 2 : 1; the height follows the width.
    Step(n, 300, 150, HandleCode::BottomRight);
    // Keeping 200 wide at 2 : 1 needs a height of 100, although the pointer asks for 70.
    EXPECT_EQ(FrameExtent(), (PxRect{100, 80, 200, 100}));
    // Up and left from the fixed bottom-right corner (200, 130).
    Step(n, 60, 120, HandleCode::TopLeft);
    // The distances are 140 and 10, so the height becomes 70 and the top 130 - 70 = 60. The corner
    // opposite the handle stays where it is.
    EXPECT_EQ(FrameExtent(), (PxRect{60, 60, 140, 70}));
    Step(n, 300, 150, HandleCode::MiddleRight);
    // A side handle is free of the ratio: the width doubles and the height stays 50.
    EXPECT_EQ(FrameExtent(), (PxRect{100, 80, 200, 50}));
}

TEST_F(ResizeFrame, ARectangleKeepsItsRatioOnlyWithShift) {
    const std::int16_t n = Make(FieldKindCode::Rectangle, {100, 80, 64, 32});
    Step(n, 229, 120, HandleCode::BottomRight);
    EXPECT_EQ(FrameExtent(), (PxRect{100, 80, 129, 40}));
    Step(n, 229, 121, HandleCode::BottomRight, kShift);
    // Rounding the half to the even number would give 64 here instead of 65.
    EXPECT_EQ(FrameExtent(), (PxRect{100, 80, 129, 65}));  // 32 x 129 / 64 = 64.5, half up
}

TEST_F(ResizeFrame, TheRatioShrinksTheSideThatWouldLeaveTheImage) {
    const std::int16_t n = Make(FieldKindCode::Stamp, {100, 1000, 100, 50});
    // 300 x 60 asks for a height of 150, but 123 pixels are left below 1000.
    Step(n, 400, 1060, HandleCode::BottomRight);
    // The height is cut to 1123 - 1000 = 123 and the width is recomputed from it as 246, so the
    // ratio survives the limit.
    EXPECT_EQ(FrameExtent(), (PxRect{100, 1000, 246, 123}));
}

// A width of 0 gives no usable ratio, so the corner follows the pointer freely, 50 across and 120
// down, and no error is reported.
TEST_F(ResizeFrame, AFieldWithoutWidthHasNoRatioToKeep) {
    const std::int16_t n = Make(FieldKindCode::Stamp, {100, 80, 0, 50});
    Step(n, 150, 200, HandleCode::BottomRight);
    EXPECT_EQ(FrameExtent(), (PxRect{100, 80, 50, 120}));
    EXPECT_TRUE(t.messages->calls.empty());
}

// Handles run from 0 to 7. Code 8 makes the step return false and report message 301 with the
// method's name at the end.
TEST_F(ResizeFrame, AnUnknownHandleIsReported) {
    const std::int16_t n = Make();
    EXPECT_FALSE(ResizeResizeFrame(t.ctx, n, 250, 190, 8, 0, false));
    // ASSERT ends the test if there is no message, because front() on an empty list is undefined.
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts().front().endsWith(" ResizeResizeFrame"));
}

TEST_F(ResizeFrame, AStepWhereThePreviousOneWasRunsOnlyWhenForced) {
    const std::int16_t n = Make();
    Step(n, 250, 190, HandleCode::BottomRight);
    recorder.calls.clear();
    Step(n, 250, 190, HandleCode::BottomRight, kShift);
    EXPECT_TRUE(recorder.calls.empty());
    ASSERT_TRUE(ResizeResizeFrame(t.ctx, n, 250, 190, HandleCode::BottomRight, kShift, true));
    EXPECT_FALSE(recorder.calls.empty());
}

}  // namespace
