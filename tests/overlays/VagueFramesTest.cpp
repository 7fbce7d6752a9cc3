/*
 * Drives the outlines shown while vague areas are moved or resized, through the counterparts of
 * the field frame functions. A test fills slots of the area table directly, makes an outline and
 * then sends it pointer positions. These drags share the frame and the snap work area with the
 * field drags but must leave the snap state alone, so most tests plant values there first and
 * check them afterwards. The steps skip a repeated pointer position, and the move step keeps that
 * position apart from the one for fields.
 */
#include "overlays/VagueFrames.h"

#include "overlays/DragFrameTesting.h"
#include "overlays/MoveFrame.h"

namespace {

using M = FrameMember;

class VagueFrames : public DragFrameTest {
protected:
    // A vague area in slot `n` with the given show rectangle.
    void Vague(std::int16_t n, PxRect show, bool selected = true) {
        // Element 0 is there from the start; further elements of the control array must be loaded
        // before they are used.
        if (n != 0) t.ctx.frmMain.VagueArea.Load(n);
        FieldSlot& s = Overlays().VagueAreaTable[static_cast<std::size_t>(n)];
        // A drawn area has order 0, while a deleted one has SlotOrder::Free.
        s.Order = 0;
        s.Selected = selected;
        s.ShowLeft = show.left;
        s.ShowTop = show.top;
        s.ShowWidth = show.width;
        s.ShowHeight = show.height;
    }

    // A snap state that a vague-area drag must leave as it is.
    void MarkSnapState() {
        // The numbers have no meaning of their own; they only have to be recognisable afterwards
        // if something resets or recomputes the snap state.
        AbsorbWork& w = Overlays().absorbWork;
        w.GuideList = {0};
        w.GuideCount = 1;
        w.AbsorbFlags = 9;
        w.HGuideNo = 3;
        w.FrameLeft = 17;
        w.CurX = 23;
    }
    void ExpectSnapStateKept() {
        const AbsorbWork& w = Overlays().absorbWork;
        EXPECT_EQ(w.GuideCount, 1);
        EXPECT_EQ(w.AbsorbFlags, 9);
        EXPECT_EQ(w.HGuideNo, 3);
        EXPECT_EQ(w.FrameLeft, 17);
        EXPECT_EQ(w.CurX, 23);
    }
};

TEST_F(VagueFrames, TheMoveOutlineIsTheFirstSelectedAreasBox) {
    Vague(0, {100, 50, 200, 100});
    Vague(1, {400, 300, 50, 40});
    Guideline(GuideDirection::Vertical, 120, true);
    MarkSnapState();
    ASSERT_TRUE(MakeMoveFrame2(t.ctx));
    EXPECT_EQ(recorder.calls, (std::vector<M>{M::FrameKind, M::ZOrder, M::InnerFrames, M::Left, M::Top,
                                              M::FrameWidth, M::FrameHeight, M::Width, M::Height, M::Visible,
                                              M::FrameActive}));
    // The move box counts both edge pixels, so an area of 200 x 100 gives 201 x 101. The resize
    // outline further down takes the size unchanged.
    EXPECT_EQ(Placed(), (PxRect{100, 50, 201, 101}));
    EXPECT_EQ(Frame().FrameWidth(), 201);
    EXPECT_EQ(Drag().DragBoxLeft, 60);
    // The second area's rectangle lies outside the box.
    EXPECT_EQ(Frame().InnerFrames(), (std::vector<FrameRect>{{0, 0, 201, 101}, {300, 250, 51, 41}}));
    // No guideline frame, no carried guidelines, no snap state touched.
    EXPECT_EQ(Overlays().SelGuideCount, 0);
    EXPECT_FALSE(t.ctx.frmMain.GuidelineWorkFrame[0].Visible());
    ExpectSnapStateKept();
}

// Having nothing selected is not an error: the call succeeds and writes nothing to the frame.
TEST_F(VagueFrames, NoSelectedAreaMakesNothing) {
    Vague(0, {100, 50, 200, 100}, false);
    ASSERT_TRUE(MakeMoveFrame2(t.ctx));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(Frame().FrameActive());
}

TEST_F(VagueFrames, TheMoveStepStaysOnTheImageAndNeverSnaps) {
    Vague(0, {100, 50, 200, 100});
    Guideline(GuideDirection::Vertical, 303);
    Guideline(GuideDirection::Horizontal, 403);
    MouseDown(150, 75);
    ASSERT_TRUE(MakeMoveFrame2(t.ctx));
    // Planted after the frame is made, so the check below covers the move steps alone.
    MarkSnapState();
    ASSERT_GE(Frame().FrameItemCount(), 1);
    // The press at (150, 75) was 50 right of and 25 below the box's corner, and the step keeps
    // that offset. Both guidelines are 3 pixels away, a distance at which a field's resize frame
    // does snap.
    ASSERT_TRUE(MoveMoveFrame2(t.ctx, 350, 425));  // box at (300, 400), by both guidelines
    EXPECT_EQ(Placed().left, 300);
    EXPECT_EQ(Placed().top, 400);
    ExpectSnapStateKept();
    ASSERT_TRUE(MoveMoveFrame2(t.ctx, 2000, -100));
    // The whole box has to fit, so its left edge stops at 794 - 201 = 593.
    EXPECT_EQ(Placed().left, 794 - 201);
    EXPECT_EQ(Placed().top, 0);
}

TEST_F(VagueFrames, MoveStepsKeepTheirOwnLastPosition) {
    Vague(0, {100, 50, 200, 100});
    Field({100, 50, 40, 20});
    MouseDown(150, 75);
    ASSERT_TRUE(MakeMoveFrame(t.ctx));
    // Leaves (350, 425) as the last position of the field step; the vague-area step is then sent
    // to the same point.
    ASSERT_TRUE(MoveMoveFrame(t.ctx, 350, 425));
    ASSERT_TRUE(MakeMoveFrame2(t.ctx));
    recorder.calls.clear();
    // The field step's position does not block the vague-area step ...
    ASSERT_TRUE(MoveMoveFrame2(t.ctx, 350, 425));
    // A move step writes the position only; size and visibility stay as they were made.
    EXPECT_EQ(recorder.calls, (std::vector<M>{M::Left, M::Top}));
    // ... but the vague-area step's own last position does.
    recorder.calls.clear();
    ASSERT_TRUE(MoveMoveFrame2(t.ctx, 350, 425));
    EXPECT_TRUE(recorder.calls.empty());
}

// Without a frame made beforehand, a step succeeds and writes nothing.
TEST_F(VagueFrames, AMoveStepWithoutAFrameDoesNothing) {
    ASSERT_TRUE(MoveMoveFrame2(t.ctx, 10, 10));
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(VagueFrames, TheResizeOutlineIgnoresShiftGuidelinesAndRatio) {
    Vague(0, {100, 80, 100, 50});
    Guideline(GuideDirection::Vertical, 303);
    MarkSnapState();
    bool made = false;
    ASSERT_TRUE(MakeResizeFrame2(t.ctx, 0, made));
    EXPECT_TRUE(made);
    EXPECT_EQ(Placed(), (PxRect{100, 80, 100, 50}));
    EXPECT_EQ(Frame().FrameWidth(), 100);
    EXPECT_EQ(Drag().ResizeStartWidth, 100);
    EXPECT_EQ(Drag().ResizeStartHeight, 50);
    ExpectSnapStateKept();

    // A corner with Shift, near a guideline: no ratio, no snapping.
    ASSERT_TRUE(ResizeResizeFrame2(t.ctx, 0, 300, 150, HandleCode::BottomRight, ShiftMask::Shift, false));
    // The fixed corner is (100, 80), so the pointer at (300, 150) gives 200 x 70. Keeping 2 : 1
    // would give a height of 100, and snapping to 303 a width of 203.
    EXPECT_EQ(Placed(), (PxRect{100, 80, 200, 70}));
    EXPECT_EQ(Frame().FrameHeight(), 70);
    ExpectSnapStateKept();

    // Past the left edge: at 0, as wide as the fixed point's x.
    ASSERT_TRUE(ResizeResizeFrame2(t.ctx, 0, -30, 100, HandleCode::MiddleLeft, 0, false));
    // Top and height come from the area again, 80 and 50, not from the 70 of the previous step.
    // The right edge stays at 200.
    EXPECT_EQ(Placed(), (PxRect{0, 80, 200, 50}));

    recorder.calls.clear();
    ASSERT_TRUE(ResizeResizeFrame2(t.ctx, 0, -30, 100, HandleCode::MiddleLeft, 0, false));
    EXPECT_TRUE(recorder.calls.empty());
    // The same position runs again when the last argument forces it.
    ASSERT_TRUE(ResizeResizeFrame2(t.ctx, 0, -30, 100, HandleCode::MiddleLeft, 0, true));
    EXPECT_FALSE(recorder.calls.empty());
}

}  // namespace
