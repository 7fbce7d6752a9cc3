/*
 * Pins down how field positions are converted, clamped and centred on a page measured in
 * millimetres. GetShowPos and GetShowPos2 turn stored positions, counted from one of four corners,
 * into FieldShowPos records counted from the top left; the Adjust functions change such records in
 * place, and GetWorkPos turns one into a rectangle. The record's index leads back to the field,
 * whose kind and angle decide how width and height are read. The second fixture adds a work area
 * with scroll bars and zoom, from which the visible centre and the place of a new field follow.
 */
#include "common/CoordinateConversion.h"
#include "fakes/TestContext.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A context with a base image of w x h mm and one field element per call to
// AddField.
class Coordinates : public ::testing::Test {
protected:
    void SetImage(std::int32_t w, std::int32_t h) {
        // The size is the mirror line of the conversions: a distance d from the right or bottom
        // edge becomes W - d or H - d.
        t.ctx.editor.baseImage.BaseImageWidthMm = w;
        t.ctx.editor.baseImage.BaseImageHeightMm = h;
    }
    LayoutFieldModel& AddField(std::int16_t n, std::int32_t kind, std::int16_t angle = 0) {
        // Element 0 is there from the start and is fetched by index, while a higher number has to
        // be loaded before it can be used.
        LayoutFieldModel& e = n == 0 ? t.ctx.frmMain.LayoutField[0] : t.ctx.frmMain.LayoutField.Load(n);
        e.FieldKind = kind;
        e.RotationAngle = angle;
        return e;
    }
    // The last message's text, decoded.
    QString LastMessage() const { return t.messages->Texts().value(t.messages->Texts().size() - 1); }

    // googletest builds a new fixture for each test, so the messages recorded here start out empty
    // and fields added by one test do not reach the next.
    TestContext t;
};

TEST_F(Coordinates, OriginCornersMirrorTheAxesThatDiffer) {
    struct Case {
        std::int32_t a, b;
        bool mirrorX, mirrorY;
    };
    // The corners are 0 top left, 1 bottom left, 2 top right and 3 bottom right. Going from 3 to 1
    // changes the side but not the edge, so X alone is mirrored. A number outside this range acts
    // as top left: 5 to 0 mirrors nothing, and -1 to 2 mirrors X just as 0 to 2 does.
    const Case cases[] = {
        {2, 0, true, false}, {3, 1, true, false}, {5, 0, false, false}, {0, 3, true, true},
        {1, 0, false, true}, {-1, 2, true, false}, {3, 3, false, false},
    };
    for (const Case& c : cases) {
        bool mx = false, my = false;
        ASSERT_TRUE(GetOriginCnv(t.ctx, c.a, c.b, mx, my));
        EXPECT_EQ(mx, c.mirrorX) << c.a << "->" << c.b;
        EXPECT_EQ(my, c.mirrorY) << c.a << "->" << c.b;
    }
}

TEST_F(Coordinates, ShowPosConvertsPointsFromTheOriginCornerAndKeepsSizes) {
    SetImage(210, 297);
    LayoutFieldModel& text = AddField(0, FieldKindCode::String);
    // Counted from the top right, x becomes 210 - 30 = 180 and y stays 12. The width is not
    // subtracted, so the stored point is converted as it stands and the size of 40 x 8 is kept.
    text.Origin = 2;
    text.PosX = 30;
    text.PosY = 12;
    text.FieldWidth = 40;
    text.FieldHeight = 8;
    LayoutFieldModel& line = AddField(4, FieldKindCode::Line);
    // Counted from the bottom right, both axes are mirrored. A line keeps its second end point in
    // width and height, so these are converted too: (10, 20) becomes (200, 277) and (50, 60)
    // becomes (160, 237).
    line.Origin = 3;
    line.PosX = 10;
    line.PosY = 20;
    line.FieldWidth = 50;
    line.FieldHeight = 60;

    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    // The records follow the order of the requested numbers, not that of the fields, so field 4
    // comes out first.
    ASSERT_TRUE(GetShowPos(t.ctx, {4, 0}, pos, count));
    ASSERT_EQ(count, 2);
    ASSERT_EQ(pos.size(), 2u);
    // The line keeps its point order.
    EXPECT_EQ(pos[0].index, 4);
    EXPECT_EQ(pos[0].x, 200);
    EXPECT_EQ(pos[0].y, 277);
    EXPECT_EQ(pos[0].width, 160);
    EXPECT_EQ(pos[0].height, 237);
    EXPECT_EQ(pos[1].index, 0);
    EXPECT_EQ(pos[1].x, 180);
    EXPECT_EQ(pos[1].y, 12);
    EXPECT_EQ(pos[1].width, 40);
    EXPECT_EQ(pos[1].height, 8);
}

TEST_F(Coordinates, ShowPosOfAnEmptyListLeavesTheArrayAlone) {
    std::vector<FieldShowPos> pos{FieldShowPos{7, 1, 2, 3, 4}};
    // Starts at a wrong value to prove that the count is written as 0 even though the array keeps
    // its old record.
    std::int16_t count = 5;
    ASSERT_TRUE(GetShowPos(t.ctx, {}, pos, count));
    EXPECT_EQ(count, 0);
    ASSERT_EQ(pos.size(), 1u);
    EXPECT_EQ(pos[0].index, 7);
}

TEST_F(Coordinates, ShowPos2ReadsTheVagueAreaAsARectangle) {
    SetImage(210, 297);
    LayoutFieldModel& area = t.ctx.frmMain.VagueArea[0];
    // Counted from the bottom left, only y is mirrored: 297 - 100 = 197. Width and height are a
    // size here, not an end point, and pass through unchanged.
    area.Origin = 1;
    area.PosX = 10;
    area.PosY = 100;
    area.FieldWidth = 50;
    area.FieldHeight = 30;
    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    ASSERT_TRUE(GetShowPos2(t.ctx, {0}, pos, count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(pos[0].x, 10);
    EXPECT_EQ(pos[0].y, 197);
    EXPECT_EQ(pos[0].width, 50);
    EXPECT_EQ(pos[0].height, 30);
}

TEST_F(Coordinates, AMissingElementOrAnOverflowIsReportedWithTheProcedureName) {
    SetImage(210, 297);
    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    // No element 9 was loaded, so the lookup fails inside GetShowPos, which reports it once and
    // returns false.
    EXPECT_FALSE(GetShowPos(t.ctx, {9}, pos, count));
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(LastMessage().endsWith(" GetShowPos"));

    PosRect out;
    // Going from corner 2 to corner 0 mirrors X, and taking -1 from the largest 32-bit width needs
    // one more than the type can hold. The overflow has to be reported instead of wrapping round
    // to a negative position.
    EXPECT_FALSE(GetShowPosLine(t.ctx, 2, 0, std::numeric_limits<std::int32_t>::max(), 10,
                                PosRect{-1, 0, 0, 0}, out));
    EXPECT_TRUE(LastMessage().endsWith(" GetShowPosLine"));
}

TEST_F(Coordinates, WorkPosIsTheBoundingRectangleRoundedHalfToEven) {
    AddField(0, FieldKindCode::Line);
    AddField(1, FieldKindCode::Rectangle);
    struct Case {
        FieldShowPos pos;
        PosRect expected;
    };
    // The index selects the kind: record 0 is a line and record 1 a rectangle. A line's end points
    // are sorted, so (50, 60) to (10, 20) gives the same rectangle whichever way it was drawn. For
    // the rectangle, 2.5 goes to 2 and 3.5 to 4, and the far edges become 12 and 14.
    const Case cases[] = {
        {{0, 50, 60, 10, 20}, {10, 20, 50, 60}},
        {{0, 10, 60, 50, 20}, {10, 20, 50, 60}},
        {{1, 2.5, 3.5, 10, 10}, {2, 4, 12, 14}},
        {{1, 10, 20, 30, 40}, {10, 20, 40, 60}},
    };
    for (const Case& c : cases) {
        PosRect r;
        ASSERT_TRUE(GetWorkPos(t.ctx, c.pos, r));
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

// One clamp case: a field of a kind and angle at a position on an image.
struct ClampCase {
    const char* what;
    std::int32_t kind;
    std::int16_t angle;
    // Selects the side that gives a stamp its square size: the width when true, the height when
    // false.
    bool stampFromWidth;
    std::int32_t w, h;
    FieldShowPos in;
    FieldShowPos expected;
};

TEST_F(Coordinates, AdjustFieldShowPosBringsEveryKindInsideTheImage) {
    // An oversized field is moved to 0 and cut to the page, while one that merely sticks out keeps
    // its size and moves back: 200 + 20 passes 210, so x becomes 190. A line has its end points
    // clamped one by one. A string at 90 or 270 degrees runs its height across the page, so 250 +
    // 60 passes 297 and x becomes 237. A stamp is squared first, then limited to the smaller page
    // side and moved inside.
    const ClampCase cases[] = {
        {"oversized rectangle takes the image width", FieldKindCode::Rectangle, 0, false, 297, 210,
         {0, 10, 5, 320, 20}, {0, 0, 5, 297, 20}},
        {"oversized rectangle takes the image height", FieldKindCode::Rectangle, 180, false, 297, 210,
         {0, 10, 5, 20, 250}, {0, 10, 0, 20, 210}},
        {"sticking out right moves back", FieldKindCode::Image, 0, false, 210, 297,
         {0, 200, 290, 20, 10}, {0, 190, 287, 20, 10}},
        {"negatives become 0", FieldKindCode::Circle, 0, false, 210, 297,
         {0, -5, -1, 20, 10}, {0, 0, 0, 20, 10}},
        {"line end right of the image", FieldKindCode::Line, 0, false, 297, 210,
         {0, 10, 10, 300, 50}, {0, 10, 10, 297, 50}},
        {"line end below a portrait page", FieldKindCode::Line, 0, false, 210, 297,
         {0, 10, 10, 50, 300}, {0, 10, 10, 50, 297}},
        {"line start outside on both axes", FieldKindCode::Line, 0, false, 210, 297,
         {0, 211, -3, 50, 40}, {0, 210, 0, 50, 40}},
        {"turned string covers its height across", FieldKindCode::String, 90, false, 297, 210,
         {0, 250, 10, 30, 60}, {0, 237, 10, 30, 60}},
        {"turned string too high for the width", FieldKindCode::String, 270, false, 297, 210,
         {0, 20, 10, 30, 320}, {0, 0, 10, 30, 297}},
        {"turned string runs down its width", FieldKindCode::String, 90, false, 297, 210,
         {0, 10, 200, 30, 20}, {0, 10, 180, 30, 20}},
        {"any other angle only loses negatives", FieldKindCode::String, 45, false, 100, 100,
         {0, -2, 90, 50, 50}, {0, 0, 90, 50, 50}},
        {"stamp square from its height", FieldKindCode::Stamp, 0, false, 210, 297,
         {0, 10, 10, 30, 40}, {0, 10, 10, 40, 40}},
        {"stamp square from its width, halves to even", FieldKindCode::Stamp, 0, true, 210, 297,
         {0, 10, 10, 30.5, 40}, {0, 10, 10, 30, 30}},
        {"stamp moved back inside", FieldKindCode::Stamp, 180, false, 210, 297,
         {0, 190, 280, 40, 40}, {0, 170, 257, 40, 40}},
        {"stamp larger than the smaller side shrinks to it", FieldKindCode::Stamp, 0, true, 50, 30,
         {0, 0, 0, 40, 20}, {0, 0, 0, 30, 30}},
        {"stamp at another angle is not squared", FieldKindCode::Stamp, 30, false, 210, 297,
         {0, 10, 10, 30, 40}, {0, 10, 10, 30, 40}},
    };
    for (const ClampCase& c : cases) {
        // A context of its own per case keeps the kind, the angle and the stamp setting of one
        // case from leaking into the next.
        TestContext fresh;
        LayoutFieldModel& e = fresh.ctx.frmMain.LayoutField[0];
        e.FieldKind = c.kind;
        e.RotationAngle = c.angle;
        fresh.ctx.properties.StampSizeFromWidth = c.stampFromWidth;
        std::vector<FieldShowPos> pos{c.in};
        ASSERT_TRUE(AdjustFieldShowPos(fresh.ctx, pos, c.w, c.h)) << c.what;
        EXPECT_DOUBLE_EQ(pos[0].x, c.expected.x) << c.what;
        EXPECT_DOUBLE_EQ(pos[0].y, c.expected.y) << c.what;
        EXPECT_DOUBLE_EQ(pos[0].width, c.expected.width) << c.what;
        EXPECT_DOUBLE_EQ(pos[0].height, c.expected.height) << c.what;
    }
}

TEST_F(Coordinates, AdjustFieldShowPosTreatsEveryRecordByItsOwnField) {
    AddField(0, FieldKindCode::Line);
    AddField(3, FieldKindCode::Rectangle);
    // The records stand in the opposite order to the fields, so a lookup by place in the vector
    // would swap the two kinds. The rectangle moves to 0 and is cut to 297, while the line keeps
    // its start at 10 and has its end pulled in from 320.
    std::vector<FieldShowPos> pos{{3, 10, 10, 320, 20}, {0, 10, 10, 320, 20}};
    ASSERT_TRUE(AdjustFieldShowPos(t.ctx, pos, 297, 210));
    EXPECT_EQ(pos[0].x, 0);
    EXPECT_EQ(pos[0].width, 297);
    EXPECT_EQ(pos[1].x, 10);
    EXPECT_EQ(pos[1].width, 297);
}

TEST_F(Coordinates, AdjustFieldShowPos2ClampsOnlyTheFirstRecord) {
    // The second record is outside on both axes and too large, yet has to come back untouched.
    std::vector<FieldShowPos> pos{{0, 10, -4, 320, 50}, {1, -5, -5, 400, 400}};
    ASSERT_TRUE(AdjustFieldShowPos2(t.ctx, pos, 297, 210));
    EXPECT_EQ(pos[0].x, 0);
    EXPECT_EQ(pos[0].width, 297);
    EXPECT_EQ(pos[0].y, 0);
    EXPECT_EQ(pos[0].height, 50);
    EXPECT_EQ(pos[1].x, -5);

    // 190 + 40 = 230 passes the height of 210, so the record moves up to 210 - 40 = 170. A height
    // of 300 cannot fit at all and takes the full page from 0.
    std::vector<FieldShowPos> tall{{0, 10, 190, 20, 40}};
    ASSERT_TRUE(AdjustFieldShowPos2(t.ctx, tall, 297, 210));
    EXPECT_EQ(tall[0].y, 170);
    std::vector<FieldShowPos> taller{{0, 10, 10, 20, 300}};
    ASSERT_TRUE(AdjustFieldShowPos2(t.ctx, taller, 297, 210));
    EXPECT_EQ(taller[0].y, 0);
    EXPECT_EQ(taller[0].height, 210);
}

// A work area with a window, a client size and scroll bars.
class ViewCentre : public Coordinates {
protected:
    void SetUp() override {
        ImagingControlModel& area = t.ctx.frmMain.ledWorkArea;
        area.hWnd = 5;
        area.ScrollBarExtent = 17;
        // One dot per mm at scale 1 makes pixels and millimetres equal, so the expected values can
        // be read straight from the client size. The image of 10000 is far larger than the view,
        // which leaves the view and not the image to decide the centre.
        t.ctx.editor.baseImage.DotsPerMm = 1.0;
        t.ctx.editor.view.DisplayScale = 1.0;
        t.ctx.overlays.ViewImageWidth = 10000;
        t.ctx.overlays.ViewImageHeight = 10000;
    }
    ImagingControlModel& Area() { return t.ctx.frmMain.ledWorkArea; }
};

TEST_F(ViewCentre, DrawAreaIsTheClientLessEachShownScrollBar) {
    struct Case {
        bool hShown, vShown;
        float cw, ch;
        std::int32_t w, h;
    };
    // The horizontal bar takes its 17 pixels from the height and the vertical one from the width:
    // 600 - 17 = 583 and 800 - 17 = 783. Client sizes are rounded half to even, so 800.5 gives 800
    // and 601.5 gives 602.
    const Case cases[] = {
        {false, false, 800.5f, 601.5f, 800, 602},
        {true, false, 800, 600, 800, 583},
        {false, true, 800, 600, 783, 600},
        {true, true, 800, 600, 783, 583},
    };
    for (const Case& c : cases) {
        Area().HScrollShown = c.hShown;
        Area().VScrollShown = c.vShown;
        Area().ClientWidth = c.cw;
        Area().ClientHeight = c.ch;
        std::int32_t w = 0, h = 0;
        ASSERT_TRUE(GetDrawAreaSize(t.ctx, w, h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST_F(ViewCentre, DrawAreaOfAControlWithoutWindowFailsSilently) {
    Area().hWnd = 0;
    std::int32_t w = 0, h = 0;
    // A missing window is an expected state here, so the caller gets false without the message
    // that a runtime error would bring.
    EXPECT_FALSE(GetDrawAreaSize(t.ctx, w, h));
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(ViewCentre, CentreFollowsScrollingZoomAndTheImageSize) {
    Area().ClientWidth = 400;
    Area().ClientHeight = 300;
    std::int32_t x = 0, y = 0;
    ASSERT_TRUE(GetCenterPos(t.ctx, x, y));
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);

    // Scrolled by 100 x 50 pixels, at 2 work-area pixels per mm.
    Area().ImageDisplayLeft = -100;
    Area().ImageDisplayTop = -50;
    t.ctx.editor.view.DisplayScale = 2.0;
    ASSERT_TRUE(GetCenterPos(t.ctx, x, y));
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 100);

    // An image smaller than the view: its own centre; halves go up.
    Area().ImageDisplayLeft = 0;
    Area().ImageDisplayTop = 0;
    // With the scale still at 2, 101 / 2 / 2 = 25.25 gives 25 and 98 / 2 / 2 = 24.5 gives 25,
    // where rounding half to even would give 24.
    t.ctx.overlays.ViewImageWidth = 101;
    t.ctx.overlays.ViewImageHeight = 98;
    ASSERT_TRUE(GetCenterPos(t.ctx, x, y));
    EXPECT_EQ(x, 25);
    EXPECT_EQ(y, 25);
}

TEST_F(ViewCentre, CentreWithoutABaseImageOrScaleIsADivisionFaultOfItsOwn) {
    Area().ClientWidth = 400;
    Area().ClientHeight = 300;
    for (const bool noImage : {true, false}) {
        // Cleared on each pass so that the comparison below proves exactly one report per fault.
        t.messages->calls.clear();
        t.ctx.editor.baseImage.DotsPerMm = noImage ? 0 : 1;
        t.ctx.editor.view.DisplayScale = noImage ? 1 : 0;
        // Values other than 0 show that the out-parameters are not written when the division
        // fails.
        std::int32_t x = 7, y = 8;
        EXPECT_FALSE(GetCenterPos(t.ctx, x, y));
        EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
        EXPECT_EQ(LastMessage(), RuntimeErrorDescription(VbError::DivisionByZero) + " GetCenterPos");
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 8);
    }
}

TEST_F(ViewCentre, NewFieldIsCentredThenMovedOntoTheImageNeverResized) {
    SetImage(100, 100);
    Area().ClientWidth = 180;  // view centre at 90 mm
    Area().ClientHeight = 100; // and at 50 mm
    struct Case {
        std::int16_t w, h;
        std::int16_t x, y;
    };
    // The wide field starts at 90 - 75 = 15, and 15 + 150 passes 100, so x becomes 100 - 150 = -50
    // and is not raised to 0 again. The high one starts at 50 - 60 = -10 and goes to 0, where it
    // stays although its lower edge lies beyond 100. One move per axis is made, and the negative
    // start takes precedence.
    const Case cases[] = {
        {20, 10, 80, 45},    // centred, fits
        {150, 10, -50, 45},  // 15 after centring, then its far edge onto W
        {10, 120, 85, 0},    // above the image: onto the top edge
        {15, 15, 83, 43},    // 82.5 and 42.5 round half up
    };
    for (const Case& c : cases) {
        std::int16_t x = 0, y = 0;
        ASSERT_TRUE(GetFieldCenterPos(t.ctx, c.w, c.h, x, y));
        EXPECT_EQ(x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(y, c.y) << c.w << "x" << c.h;
    }
}

}  // namespace
