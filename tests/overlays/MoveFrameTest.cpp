#include "overlays/MoveFrame.h"

#include "overlays/DragFrameTesting.h"

#include <optional>

namespace {

using M = FrameMember;

class MoveFrame : public DragFrameTest {
protected:
    void Step(int x, int y) { ASSERT_TRUE(MoveMoveFrame(t.ctx, x, y)); }
    GuidelineWorkModel& GuideFrame(int i) { return t.ctx.frmMain.GuidelineWorkFrame[i]; }
};

TEST_F(MoveFrame, MakesOneBoxOverTheSelectedFieldsWithARectanglePerField) {
    Guideline(GuideDirection::Vertical, 500);
    Guideline(GuideDirection::Horizontal, 600);
    Field({100, 50, 40, 20});
    Field({10, 10, 5, 5}, false);
    Field({200, 120, 60, 30});
    // A scroll by half pixels: the box's work-area place rounds half to even.
    Area().ImageDisplayLeft = -40.5f;
    Area().ImageDisplayTop = -12.5f;
    recorder.calls.clear();

    ASSERT_TRUE(MakeMoveFrame(t.ctx));
    EXPECT_EQ(recorder.calls, (std::vector<M>{M::FrameKind, M::ZOrder, M::InnerFrames, M::Left, M::Top,
                                              M::FrameWidth, M::FrameHeight, M::Width, M::Height, M::Visible,
                                              M::FrameActive}));
    EXPECT_EQ(Frame().FrameKind(), FrameKindCode::Outline);
    EXPECT_TRUE(Frame().InFront());
    EXPECT_EQ(Drag().DragBoxLeft, 60);  // 59.5
    EXPECT_EQ(Drag().DragBoxTop, 38);   // 37.5
    EXPECT_EQ(Frame().Left(), 60 * 15);
    EXPECT_EQ(Frame().Top(), 38 * 15);
    // Left 100 to right 260, top 50 to bottom 150, both ends included.
    EXPECT_EQ(Frame().FrameWidth(), 161);
    EXPECT_EQ(Frame().FrameHeight(), 101);
    EXPECT_EQ(Frame().Width(), 161 * 15);
    EXPECT_EQ(Frame().Height(), 101 * 15);
    EXPECT_EQ(Frame().InnerFrames(), (std::vector<FrameRect>{{0, 0, 41, 21}, {100, 70, 61, 31}}));
    EXPECT_TRUE(Frame().Visible());
    EXPECT_TRUE(Frame().FrameActive());
    // Fields alone: every guideline is a candidate; none is carried.
    EXPECT_EQ(Overlays().absorbWork.GuideCount, 2);
    EXPECT_EQ(Overlays().SelGuideCount, 0);
    EXPECT_FALSE(GuideFrame(0).Visible());
}

TEST_F(MoveFrame, NothingSelectedMakesNothing) {
    Field({100, 50, 40, 20}, false);
    recorder.calls.clear();
    ASSERT_TRUE(MakeMoveFrame(t.ctx));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(Frame().FrameActive());
}

struct ClampCase {
    PxRect field;
    int x, y;       // the pointer; the mouse went down at (120, 60)
    int left, top;  // where the box lands, display pixels
};

class MoveBoxClamp : public MoveFrame, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(MoveBoxClamp, KeepsTheBoxOnTheDisplayedImage) {
    const ClampCase& c = GetParam();
    Field(c.field);
    MouseDown(120, 60);
    ASSERT_TRUE(MakeMoveFrame(t.ctx));
    Step(c.x, c.y);
    EXPECT_EQ(Placed().left, c.left);
    EXPECT_EQ(Placed().top, c.top);
    // The frame moves; its extent and the box's start stay.
    EXPECT_EQ(Frame().FrameWidth(), c.field.width + 1);
    EXPECT_EQ(Drag().DragBoxLeft, c.field.left - 40);
}

// The displayed image is 794 x 1123; the box of the first five is 41 x 21.
INSTANTIATE_TEST_SUITE_P(Cases, MoveBoxClamp,
                         ::testing::Values(ClampCase{{100, 50, 40, 20}, 150, 80, 130, 70},
                                           ClampCase{{100, 50, 40, 20}, 2000, 80, 794 - 41, 70},
                                           ClampCase{{100, 50, 40, 20}, -500, 80, 0, 70},
                                           ClampCase{{100, 50, 40, 20}, 150, 5000, 130, 1123 - 21},
                                           ClampCase{{100, 50, 40, 20}, 150, -300, 130, 0},
                                           // Larger than the image: on its left (top) edge.
                                           ClampCase{{0, 50, 900, 20}, 170, 60, 0, 50},
                                           ClampCase{{100, 0, 40, 1200}, 120, 70, 100, 0}));

TEST_F(MoveFrame, AStepWhereThePreviousOneWasChangesNothing) {
    Field({100, 50, 40, 20});
    MouseDown(120, 60);
    ASSERT_TRUE(MakeMoveFrame(t.ctx));
    // The first step of all at (0, 0) meets the pair's start value.
    recorder.calls.clear();
    Step(0, 0);
    EXPECT_TRUE(recorder.calls.empty());

    Step(150, 80);
    recorder.calls.clear();
    Step(150, 80);
    EXPECT_TRUE(recorder.calls.empty());

    // Not even a new drag resets the last position.
    ASSERT_TRUE(MakeMoveFrame(t.ctx));
    recorder.calls.clear();
    Step(150, 80);
    EXPECT_TRUE(recorder.calls.empty());
    Step(151, 80);
    EXPECT_EQ(recorder.calls, (std::vector<M>{M::Left, M::Top}));
}

struct SnapCase {
    int vertical, horizontal;  // ScreenPos of the two guidelines
    int flags;
    int left, top;
};

class MoveBoxSnap : public MoveFrame, public ::testing::WithParamInterface<SnapCase> {};

// The box is 101 x 51 and lies at (300, 400) before it snaps: its edges
// are left 300, right 401, top 400 and bottom 451.
TEST_P(MoveBoxSnap, PlacesOnlyTheEdgesTheFlagsName) {
    const SnapCase& c = GetParam();
    Field({100, 50, 100, 50});
    Guideline(GuideDirection::Vertical, c.vertical);
    Guideline(GuideDirection::Horizontal, c.horizontal);
    MouseDown(150, 75);
    ASSERT_TRUE(MakeMoveFrame(t.ctx));
    Step(350, 425);
    EXPECT_EQ(Overlays().absorbWork.AbsorbFlags, c.flags);
    EXPECT_EQ(Placed().left, c.left);
    EXPECT_EQ(Placed().top, c.top);
}

constexpr int kFar = 1000;
INSTANTIATE_TEST_SUITE_P(Flags, MoveBoxSnap,
                         ::testing::Values(SnapCase{303, kFar, 1, 303, 400},  // left edge
                                           SnapCase{404, kFar, 2, 304, 400},  // right alone: ends on it
                                           SnapCase{kFar, 405, 4, 300, 405},  // top edge
                                           SnapCase{303, 405, 5, 303, 405},
                                           SnapCase{kFar, 453, 8, 300, 403},  // bottom alone
                                           SnapCase{303, 453, 9, 303, 400},   // left only
                                           SnapCase{404, 453, 10, 300, 400},  // neither
                                           SnapCase{404, 405, 6, 300, 405},   // top only
                                           SnapCase{kFar, kFar, 0, 300, 400}));

TEST_F(MoveFrame, FieldsMovedWithAGuidelineDoNotSnap) {
    Field({100, 50, 100, 50});
    Guideline(GuideDirection::Vertical, 303, true);
    MouseDown(150, 75);
    ASSERT_TRUE(MakeMoveFrame(t.ctx));
    EXPECT_EQ(Overlays().SelGuideCount, 1);
    EXPECT_TRUE(GuideFrame(0).Visible());
    Step(350, 425);
    EXPECT_EQ(Placed().left, 300);
    EXPECT_EQ(Overlays().absorbWork.AbsorbFlags, 0);
}

// Only guidelines selected: a vertical one at 200 and a horizontal one at
// 300, and a field of 50 x 40 snapped to the vertical one.
class GuidelineFrames : public MoveFrame {
protected:
    void Make(PxRect snappedField) {
        v = Guideline(GuideDirection::Vertical, 200, true);
        h = Guideline(GuideDirection::Horizontal, 300, true);
        const std::int16_t n = Field(snappedField, false);
        FieldSlotAt(t.ctx, n).VGuideNo = GuidelineAt(t.ctx, v).UniqueNo;
        t.ctx.frmMain.LayoutField[n].AbsorbState = AbsorbEdge::Left;
        recorder.calls.clear();
        MouseDown(200, 300);
        ASSERT_TRUE(MakeMoveFrame(t.ctx));
    }

    std::int16_t v = -1, h = -1;
};

TEST_F(GuidelineFrames, AreMadeOverTheDisplayedImageWithoutABox) {
    Make({200, 100, 50, 40});
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(Frame().FrameActive());
    ASSERT_EQ(Overlays().SelGuideCount, 2);
    ASSERT_TRUE(t.ctx.frmMain.GuidelineWorkFrame.Exists(1));
    // The outer frame of the snapped field, one beyond its right and bottom.
    const AbsorbWork& w = Overlays().absorbWork;
    EXPECT_EQ((std::vector<int>{w.FrameLeft, w.FrameTop, w.FrameRight, w.FrameBottom}),
              (std::vector<int>{200, 100, 251, 141}));

    const GuidelineWorkModel& vertical = GuideFrame(0);
    EXPECT_EQ(vertical.Direction(), GuideLineDirection::Vertical);
    EXPECT_EQ(vertical.Length(), 1123);
    EXPECT_EQ(vertical.Left(), (200 - 40) * 15);
    EXPECT_EQ(vertical.Top(), -12 * 15);
    EXPECT_EQ(vertical.Width(), 15);
    EXPECT_EQ(vertical.Height(), 1123 * 15);
    EXPECT_EQ(vertical.StartLeft, (200 - 40) * 15);
    EXPECT_TRUE(vertical.Visible());
    const GuidelineWorkModel& horizontal = GuideFrame(1);
    EXPECT_EQ(horizontal.Direction(), GuideLineDirection::Horizontal);
    EXPECT_EQ(horizontal.Left(), -40 * 15);
    EXPECT_EQ(horizontal.Top(), (300 - 12) * 15);
    EXPECT_EQ(horizontal.Width(), 794 * 15);
    EXPECT_EQ(horizontal.StartTop, (300 - 12) * 15);
}

TEST_F(GuidelineFrames, FollowThePointerAsFarAsTheSnappedFieldsStayOnTheImage) {
    Make({100, 100, 600, 900});  // outer frame 100, 100 to 701, 1001
    struct Case {
        int x, y;
        int curX, curY;
    };
    const Case cases[] = {
        {150, 320, 150, 320},
        {-100, -20, 100, 200},   // the field's left and top edges stop at 0
        {5000, 5000, 292, 421},  // its right and bottom edges at 793 and 1122
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer " << c.x << ", " << c.y);
        Step(c.x, c.y);
        EXPECT_EQ(Overlays().absorbWork.CurX, c.curX);
        EXPECT_EQ(Overlays().absorbWork.CurY, c.curY);
        EXPECT_EQ(GuideFrame(0).Left(), GuideFrame(0).StartLeft + (c.curX - 200) * 15);
        EXPECT_EQ(GuideFrame(0).Top(), -12 * 15);  // a vertical frame moves across only
        EXPECT_EQ(GuideFrame(1).Top(), GuideFrame(1).StartTop + (c.curY - 300) * 15);
    }
}

TEST_F(GuidelineFrames, WithoutSnappedFieldsOnlyThePointerIsKeptOnTheImage) {
    v = Guideline(GuideDirection::Vertical, 200, true);
    MouseDown(200, 300);
    ASSERT_TRUE(MakeMoveFrame(t.ctx));
    Step(-100, 2000);
    EXPECT_EQ(Overlays().absorbWork.CurX, 0);
    EXPECT_EQ(Overlays().absorbWork.CurY, 1122);
    EXPECT_EQ(GuideFrame(0).Left(), (0 - 40) * 15);
}

TEST(BaseImageSize, IsTheImageAtTheDisplayScaleRoundedHalfUp) {
    struct Case {
        int pixels;
        double scale;
        int shown;
    };
    for (const Case c : {Case{1000, 0.5, 500}, Case{333, 0.5, 167}, Case{1653, 0.48, 793}}) {
        TestContext t;
        t.ctx.editor.baseImage.BaseImageWidthPx = c.pixels;
        t.ctx.editor.baseImage.BaseImageHeightPx = c.pixels * 2;
        t.ctx.editor.view.DisplayScale = c.scale;
        std::int32_t w = 0, h = 0;
        ASSERT_TRUE(GetCurBaseImgSize(t.ctx, w, h));
        EXPECT_EQ(w, c.shown);
        EXPECT_EQ(h, std::lround(c.pixels * 2 * c.scale + 1e-9));
    }
}

}  // namespace
