/*
 * Drives ResizeField and GetEndType on a fake editor context and checks the stored position, the
 * snap state and the messages. A frame goes in as display pixels and the position is read back in
 * whole millimetres, so the expected values rest on that rounding. Guidelines take part once they
 * have been added and then listed as candidates, in that order. The cases of a loop share one
 * context, so each loop that resizes adds a new field for every case and seeds the snap state it
 * compares.
 */
#include "fields/FieldResize.h"

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"

#include "FieldTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Display pixels of a millimetre value at 100 %.
std::int32_t Px(double mm) {
    // A pixel is about 0.26 mm, so rounding to the nearest one brings whole millimetres back
    // unchanged: 49 mm becomes 185 pixels, which is 48.95 mm and rounds to 49.
    return static_cast<std::int32_t>(std::lround(mm * 96 / 25.4));
}

// A resize frame in display pixels.
struct Frame {
    std::int32_t left, top, width, height;
};

// The frame whose edges lie at these millimetres; its width and height are
// converted on their own, as the frame control gives them.
Frame FrameMm(double left, double top, double width, double height) {
    return Frame{Px(left), Px(top), Px(width), Px(height)};
}

// The frame between two corners in millimetres, as a line's box.
Frame BoxMm(double x1, double y1, double x2, double y2) {
    // Here the width is the difference of two rounded edges, so both corners land on the pixels of
    // their own millimetre values. It can differ from a width converted by itself: from 20 to 30
    // mm gives 113 - 76 = 37 pixels, while Px(10) is 38.
    return Frame{Px(x1), Px(y1), Px(x2) - Px(x1), Px(y2) - Px(y1)};
}

// Adds a shorthand for resizing a single field to the shared fixture. Its defaults, the lower
// right handle and shift 0, leave snapping on, so tests with candidate guidelines have to expect
// moved edges.
class FieldResize : public FieldEngineTest {
protected:
    bool Resize(std::int16_t n, Frame f, std::int16_t handle = HandleCode::BottomRight, std::int16_t shift = 0) {
        return ResizeField(t.ctx, {n}, f.left, f.top, f.width, f.height, handle, shift);
    }
};

TEST_F(FieldResize, EveryHandleOfARectangleGivesItTheFrame) {
    // The rectangle 20, 30, 40 x 20 mm, each handle dragged 5 mm outwards.
    struct Case {
        std::int16_t handle;
        Mm frame;
    };
    // The side opposite the handle stays where it was: TopLeft dragged from 20, 30 to 15, 25 gives
    // 45 x 25 mm, which keeps the right edge at 60 and the bottom at 50.
    const Case cases[] = {
        {HandleCode::TopLeft, {15, 25, 45, 25}},     {HandleCode::MiddleLeft, {15, 30, 45, 20}},
        {HandleCode::BottomLeft, {15, 30, 45, 25}},  {HandleCode::TopCentre, {20, 25, 40, 25}},
        {HandleCode::BottomCentre, {20, 30, 40, 25}}, {HandleCode::TopRight, {20, 25, 45, 25}},
        {HandleCode::MiddleRight, {20, 30, 45, 20}}, {HandleCode::BottomRight, {20, 30, 45, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 20, 30, 40, 20);
        SetSnap(n, {4, 3, -1});
        ASSERT_TRUE(Resize(n, FrameMm(c.frame.x, c.frame.y, c.frame.w, c.frame.h), c.handle));
        EXPECT_EQ(Pos(n), c.frame);
        EXPECT_TRUE(Slot(n).Selected);
        // No guideline caught: the field is no longer attached.
        EXPECT_EQ(SnapOf(n), (Snap{0, -1, -1}));
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FieldResize, EachSideOfTheFrameIsRoundedOnItsOwn) {
    // 400 dpi at 100 %: a display scale of 0.24. 120 x 40 pixels are
    // 31.75 x 10.58 mm, kept as 32 x 11.
    SetUpWorkArea(t, 100, 400);
    const std::int16_t n = AddField(t, FieldKindCode::Circle, 20, 30, 40, 20);
    // 10 pixels are 2.65 mm and give 3. The right edge at 130 pixels would be 34.4 mm, or 34, yet
    // 3 + 32 is 35: the width comes from the frame's own width and not from two rounded edges.
    ASSERT_TRUE(ResizeField(t.ctx, {n}, 10, 10, 120, 40, HandleCode::BottomRight, 0));
    EXPECT_EQ(Pos(n), (Mm{3, 3, 32, 11}));
}

TEST_F(FieldResize, AQuarterTurnedFieldTakesTheFrameAcross) {
    const std::int16_t n = AddField(t, FieldKindCode::String, 20, 30, 40, 10);
    E(n).RotationAngle = 90;
    // The frame is 10 mm wide and 50 mm tall: the field is 50 x 10, turned.
    ASSERT_TRUE(Resize(n, FrameMm(20, 30, 10, 50)));
    EXPECT_EQ(Pos(n), (Mm{20, 30, 50, 10}));
}

TEST_F(FieldResize, AStampStaysSquare) {
    const std::int16_t n = AddField(t, FieldKindCode::Stamp, 20, 30, 30, 30);
    ASSERT_TRUE(Resize(n, FrameMm(20, 30, 50, 40)));
    EXPECT_EQ(Pos(n), (Mm{20, 30, 40, 40}));  // from its height
    // The width tool's flag does not reach a resize: showing the fields
    // selected runs the tool refresh, whose size tools clear it.
    t.ctx.properties.StampSizeFromWidth = true;
    ASSERT_TRUE(Resize(n, FrameMm(20, 30, 50, 40)));
    EXPECT_EQ(Pos(n), (Mm{20, 30, 40, 40}));
    EXPECT_FALSE(t.ctx.properties.StampSizeFromWidth);
    // Never larger than the image's shorter side.
    ASSERT_TRUE(Resize(n, FrameMm(20, 30, 40, 250)));
    // The side of 250 is cut to 210, the width of the page. From x = 20 the square would reach 230
    // and leave the page, so it moves to 0; from y = 30 it ends at 240 and stays.
    EXPECT_EQ(Pos(n), (Mm{0, 30, 210, 210}));
}

TEST(LineEndType, ALeftColumnHandleGrabsTheLeftOrUpperEnd) {
    // The flag goes in as `before` and comes out as `after`. For the corner handles the two are
    // opposites, so a call that writes nothing cannot pass; for the edge-middle handles they are
    // equal, since the flag must come back as it was.
    struct Case {
        Mm line;
        std::int16_t handle;
        bool before, after;
    };
    const Case cases[] = {
        {{10, 10, 50, 30}, HandleCode::TopLeft, false, true},
        {{10, 10, 50, 30}, HandleCode::BottomLeft, false, true},
        {{10, 10, 50, 30}, HandleCode::BottomRight, true, false},
        {{50, 30, 10, 10}, HandleCode::TopLeft, true, false},
        {{50, 30, 10, 10}, HandleCode::TopRight, false, true},
        {{20, 10, 20, 60}, HandleCode::TopLeft, false, true},
        {{20, 10, 20, 60}, HandleCode::BottomLeft, false, true},  // still the upper end
        {{20, 10, 20, 60}, HandleCode::BottomRight, true, false},
        {{20, 60, 20, 10}, HandleCode::BottomRight, false, true},
        {{20, 20, 20, 20}, HandleCode::TopLeft, false, true},  // one point: the start
        {{20, 20, 20, 20}, HandleCode::BottomRight, false, true},
        {{10, 10, 50, 30}, HandleCode::TopCentre, true, true},  // untouched
        {{10, 10, 50, 30}, HandleCode::MiddleRight, false, false},
    };
    TestContext t;
    for (const Case& c : cases) {
        const FieldShowPos pos{0, double(c.line.x), double(c.line.y), double(c.line.w), double(c.line.h)};
        bool startMoves = c.before;
        ASSERT_TRUE(GetEndType(t.ctx, pos, c.handle, startMoves));
        EXPECT_EQ(startMoves, c.after) << testing::PrintToString(c.line) << " handle " << c.handle;
    }
}

TEST_F(FieldResize, ALineMovesOnlyTheGrabbedEndToTheFramesFarCorner) {
    // The fixed end keeps its stored values, and the grabbed one goes to the frame corner opposite
    // it, whichever that is. In the second case the start 10, 10 is the frame's lower right
    // corner, so the end goes to 0, 0.
    struct Case {
        const char* name;
        Mm line;
        std::int16_t handle;
        Frame frame;
        Mm expected;
    };
    const Case cases[] = {
        {"end dragged out", {10, 10, 50, 30}, HandleCode::BottomRight, BoxMm(10, 10, 70, 40), {10, 10, 70, 40}},
        {"end dragged past the start", {10, 10, 50, 30}, HandleCode::BottomRight, BoxMm(0, 0, 10, 10),
         {10, 10, 0, 0}},
        {"start dragged", {10, 10, 50, 30}, HandleCode::TopLeft, BoxMm(5, 20, 50, 30), {5, 20, 50, 30}},
        {"start from the lower-left handle", {10, 30, 50, 10}, HandleCode::BottomLeft, BoxMm(5, 10, 50, 40),
         {5, 40, 50, 10}},
        {"a line drawn leftwards, grabbed on the left: its end", {50, 30, 10, 10}, HandleCode::TopLeft,
         BoxMm(5, 5, 50, 30), {50, 30, 5, 5}},
        {"a vertical line's lower end", {20, 10, 20, 60}, HandleCode::BottomRight, BoxMm(20, 10, 20, 80),
         {20, 10, 20, 80}},
        {"a vertical line's upper end from the lower-left handle", {20, 10, 20, 60}, HandleCode::BottomLeft,
         BoxMm(20, 5, 20, 60), {20, 5, 20, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int16_t n = AddField(t, FieldKindCode::Line, c.line.x, c.line.y, c.line.w, c.line.h);
        ASSERT_TRUE(Resize(n, c.frame, c.handle));
        EXPECT_EQ(Pos(n), c.expected);
    }
}

TEST_F(FieldResize, ALineAlongItsCaughtGuidelineGetsBothBitsOfThatAxis) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 50);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 100);
    AllGuidelinesAreCandidates();
    // A vertical line 1 mm left of the guideline, its lower end dragged
    // down: the frame lies on the guideline whole, the grabbed end goes
    // there and the start keeps its place.
    const std::int16_t vertical = AddField(t, FieldKindCode::Line, 49, 10, 49, 40);
    ASSERT_TRUE(Resize(vertical, BoxMm(49, 10, 49, 60)));
    // The start stays at 49 mm, so the line ends up slightly off vertical. The frame has no width,
    // which puts its left edge (bit 1) and its right edge (bit 2) on the guideline together: 1 + 2
    // = 3.
    EXPECT_EQ(Pos(vertical), (Mm{49, 10, 50, 60}));
    EXPECT_EQ(SnapOf(vertical), (Snap{3, -1, v}));
    EXPECT_EQ(t.ctx.overlays.absorbWork.AbsorbFlags, 3);

    // The same on the other axis: 101 mm is pixel 382, four off the guideline at 378, and top (4)
    // plus bottom (8) give 12.
    const std::int16_t horizontal = AddField(t, FieldKindCode::Line, 10, 101, 40, 101);
    ASSERT_TRUE(Resize(horizontal, BoxMm(10, 101, 30, 101)));
    EXPECT_EQ(Pos(horizontal), (Mm{10, 101, 30, 100}));
    EXPECT_EQ(SnapOf(horizontal), (Snap{12, h, -1}));
}

TEST_F(FieldResize, ACaughtEdgeIsLaidOntoItsGuidelineAndRecorded) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 50);   // pixel 189
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 100);  // pixel 378
    AllGuidelinesAreCandidates();
    // Laying an edge leaves the opposite one in place, so the size changes. Left: 49 + 40 mm puts
    // the right edge at 89, and with the left edge on 50 the width is 39. Right: the frame is 10 +
    // 39 = 49 mm, and going to 50 makes it 40 wide. The bits are 1 left, 2 right, 4 top and 8
    // bottom, so a corner recorded as 5 is left plus top.
    struct Case {
        const char* name;
        Frame frame;  // pixels
        std::int16_t shift;
        std::int16_t lastGroupNo;
        Mm expected;
        Snap snap;
    };
    // Pixel 186 is 49 mm, 375 is 99 mm; 151 pixels are 40 mm, 140 are 37,
    // 76 are 20.
    const Case cases[] = {
        {"left edge: the right edge stays", {186, 113, 151, 76}, 0, 0, {50, 30, 39, 20}, {1, -1, v}},
        {"right edge", {38, 113, 148, 76}, 0, 0, {10, 30, 40, 20}, {2, -1, v}},
        {"top edge", {38, 375, 140, 76}, 0, 0, {10, 100, 37, 19}, {4, h, -1}},
        {"bottom edge", {38, 302, 140, 72}, 0, 0, {10, 80, 37, 20}, {8, h, -1}},
        {"shift: nothing laid, and no edge on the guideline", {186, 113, 151, 76}, 1, 0, {49, 30, 40, 20},
         {0, 7, 8}},
        {"shift: an edge on the guideline is still recorded", {189, 113, 151, 76}, 1, 0, {50, 30, 40, 20},
         {1, -1, v}},
        {"a corner moves no edge and records none off the lines", {186, 375, 151, 76}, 0, 0, {49, 99, 40, 20},
         {0, 7, 8}},
        {"a corner with an edge on its guideline", {186, 378, 151, 76}, 0, 0, {49, 100, 40, 20}, {5, h, v}},
        {"the group last selected is recorded without a test", {186, 375, 151, 76}, 0, 2, {49, 99, 40, 20},
         {5, h, v}},
        {"another group writes nothing", {186, 375, 151, 76}, 0, 3, {49, 99, 40, 20}, {0, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 20, 30, 40, 20);
        // The slot's group is compared with LastGroupNo: equal numbers record the snap without
        // looking at the edges, 0 leaves it to the edge test, and a different group ends with
        // state 0 and its links kept.
        Slot(n).GroupNo = 2;
        // The seeded links tell the outcomes apart: a recorded snap overwrites both, with -1 on an
        // axis that was not caught, while an unrecorded one clears the state and keeps 7 and 8.
        SetSnap(n, {5, 7, 8});
        t.ctx.fields.LastGroupNo = c.lastGroupNo;
        ASSERT_TRUE(Resize(n, c.frame, HandleCode::BottomRight, c.shift));
        EXPECT_EQ(Pos(n), c.expected);
        EXPECT_EQ(SnapOf(n), c.snap);
    }
}

TEST_F(FieldResize, FieldsResizedWhileGuidelinesMoveAreNotAttached) {
    AddGuideline(t, GuideDirection::Vertical, 50);
    AllGuidelinesAreCandidates();
    // A selected guideline turns off the attaching but not the laying: the left edge still goes
    // from 49 to 50 mm, while the state and both links are cleared.
    t.ctx.overlays.SelGuideCount = 1;
    const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 20, 30, 40, 20);
    SetSnap(n, {5, 7, 8});
    ASSERT_TRUE(Resize(n, Frame{186, 113, 151, 76}));
    EXPECT_EQ(Pos(n).x, 50);
    EXPECT_EQ(SnapOf(n), (Snap{0, -1, -1}));
}

TEST_F(FieldResize, SizesBeyondAKindsLimitAreRefusedWithMessage1208) {
    // The limits: string 597 x 104, image 250 x 250; other kinds none.
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int16_t rotation;
        Mm frame;
        bool refused;
    };
    // A string 597 mm wide passes on a page of 210, so the limit follows the kind and not the
    // page. For a string turned by 90 or 270 degrees the frame's sides are swapped before the
    // check: 20 x 598 counts as 598 wide.
    const Case cases[] = {
        {"string at its width limit", FieldKindCode::String, 0, {0, 0, 597, 20}, false},
        {"string one beyond", FieldKindCode::String, 0, {0, 0, 598, 20}, true},
        {"string one beyond its height", FieldKindCode::String, 0, {0, 0, 40, 105}, true},
        {"turned string: its width runs down", FieldKindCode::String, 90, {0, 0, 20, 598}, true},
        {"turned string at its height limit across", FieldKindCode::String, 270, {0, 0, 104, 40}, false},
        {"turned string beyond it", FieldKindCode::String, 270, {0, 0, 105, 40}, true},
        {"image at its limit", FieldKindCode::Image, 0, {0, 0, 250, 250}, false},
        {"image beyond", FieldKindCode::Image, 0, {0, 0, 251, 40}, true},
        {"rectangle of any size", FieldKindCode::Rectangle, 0, {0, 0, 900, 900}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.messages->calls.clear();
        const std::int16_t n = AddField(t, c.kind, 20, 30, 40, 20);
        E(n).RotationAngle = c.rotation;
        SetSnap(n, {5, 7, 8});
        const Mm before = Pos(n);
        // A refusal still returns true, so a caller cannot see it from the result; the message and
        // the unchanged field are its signs. The overflow test below shows a case that returns
        // false.
        ASSERT_TRUE(Resize(n, FrameMm(c.frame.x, c.frame.y, c.frame.w, c.frame.h)));
        if (c.refused) {
            ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1208});
            EXPECT_EQ(Pos(n), before);
            // Mended: the refused field kept AbsorbState 0.
            EXPECT_EQ(SnapOf(n), (Snap{5, 7, 8}));
        } else {
            EXPECT_TRUE(t.messages->calls.empty());
            EXPECT_NE(Pos(n), before);
            EXPECT_EQ(SnapOf(n), (Snap{0, -1, -1}));
        }
    }
}

TEST_F(FieldResize, ImpossibleSizesAreDroppedWithoutAWordAndChangeNothing) {
    AddGuideline(t, GuideDirection::Vertical, 50);  // pixel 189
    AllGuidelinesAreCandidates();
    struct Case {
        const char* name;
        Frame frame;
    };
    // One pixel is 0.26 mm and rounds to 0, so the first two frames have an empty side. The next
    // two have a proper size but start at 210 or 297 mm, with nothing left on the page.
    const Case cases[] = {
        {"no width", Frame{38, 113, 1, 76}},
        {"no height", Frame{38, 113, 151, 1}},
        {"left edge on the image's right edge", FrameMm(210, 30, 20, 20)},
        {"top edge on the image's bottom edge", FrameMm(20, 297, 20, 20)},
        {"snapped to no width", Frame{186, 113, 4, 76}},  // 49 mm + 1 mm, left to 50
        // Mended: 48 mm + 1 mm with the left edge laid on 50 was a width of
        // -1 mm, which the display refused by removing the field.
        {"snapped inside out", Frame{183, 113, 4, 76}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 20, 30, 40, 20);
        SetSnap(n, {5, 7, 8});
        ASSERT_TRUE(Resize(n, c.frame));
        EXPECT_EQ(Pos(n), (Mm{20, 30, 40, 20}));
        EXPECT_EQ(SnapOf(n), (Snap{5, 7, 8}));  // mended: was AbsorbState 0
        EXPECT_TRUE(Slot(n).Used());
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FieldResize, AFrameWhoseEdgeOverflowsIsAnError) {
    const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 20, 30, 40, 20);
    // Left plus width is 2147484000, past the largest 32-bit value of 2147483647. Unlike a refused
    // or dropped size, this returns false and reports message 301, whose text closes with the
    // function's name.
    EXPECT_FALSE(ResizeField(t.ctx, {n}, 2147483000, 10, 1000, 10, HandleCode::BottomRight, 0));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" ResizeField"));
    EXPECT_EQ(Pos(n), (Mm{20, 30, 40, 20}));
}

}  // namespace
