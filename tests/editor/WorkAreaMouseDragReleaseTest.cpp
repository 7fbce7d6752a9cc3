/*
 * Drives presses, drag steps, releases and hovers over the editor's work area and checks what each
 * leaves in the fields, the guidelines, the vague area, the undo store and the toolbar. Pointer
 * positions are in display pixels and field positions in millimetres, at 96 / 25.4 = 3.78 pixels a
 * millimetre, so a distance of 76 pixels is 20 mm. The gestures share one mouse state: EditMode
 * and VagueEditMode say what a drag means, and a MouseDownX of -1 says that no press is pending. A
 * tool, mode or selection therefore has to be set before the press that relies on it. UndoLevel is
 * -1 until the first snapshot, which makes it 0.
 */
#include "WorkAreaMouseTesting.h"

#include "editor/MouseCapture.h"
#include "editor/WorkAreaCursor.h"

#include <functional>
#include "fields/FieldCreation.h"

namespace {

using Fields = std::vector<std::int16_t>;

// Gives the live drag frame by reference, so a check made after a later step sees that step's
// geometry and visibility.
const WorkFrameAreaModel& Frame(TestContext& t) { return t.ctx.frmMain.WorkFrameArea; }

// ---- Drag steps and their cancellations ----

TEST_F(WorkAreaMouseTest, ADragStepOnThePressPointDoesNothing) {
    // The hover fills the position text first, so the comparison below has something to lose if
    // the drag step rewrote it as a range.
    Hover({100, 100});
    const QString text = Mouse().PointInfoText;
    Press({100, 100});
    Drag({100, 100});
    EXPECT_FALSE(Frame(t).Visible());
    EXPECT_EQ(Mouse().PointInfoText, text);
}

// The first step decides: once it lies past the image edge, the press is forgotten, the tool comes
// up and the mode turns idle, all before the button is released. The release that follows finds no
// press and must not make a field from the band.
TEST_F(WorkAreaMouseTest, ANewFieldDragStartingBeyondTheImageReleasesTheTool) {
    ToolDown(ToolId::NewSqr, EditMode::NewRectangle);
    Press({100, 100});
    Drag({900, 100});  // right of the 794-pixel image
    EXPECT_EQ(ToolNamed(ToolId::NewSqr).State(), 0);
    EXPECT_EQ(Mouse().EditMode, EditMode::Idle);
    EXPECT_EQ(Mouse().MouseDownX, -1);
    Release({900, 100});
    EXPECT_TRUE(SelectedFields().empty());
    // An empty selection alone would not show that nothing was made, as a field could exist
    // unselected, so the fields are counted too.
    std::vector<std::int16_t> all;
    std::int16_t count = 0;
    ASSERT_TRUE(GetTrgField(t.ctx, false, all, count, false));
    EXPECT_EQ(count, 0);
}

// The vague area's counterpart of the test above, this time past the bottom edge. The drag step
// already turns VagueEditMode idle and forgets the press; the tool's state is looked at only after
// the release.
TEST_F(WorkAreaMouseTest, ANewVagueAreaDragStartingBeyondTheImageEndsTheDrawing) {
    ToolNamed(ToolId::NewVagueArea).SetState(1);
    Mouse().VagueEditMode = VagueEditMode::NewArea;
    Press({100, 100});
    Drag({100, 1200});  // below the 1123-pixel image
    EXPECT_EQ(Mouse().VagueEditMode, VagueEditMode::Idle);
    EXPECT_EQ(Mouse().MouseDownX, -1);
    Release({100, 1200});
    EXPECT_FALSE(VagueSlot().Used());
    EXPECT_EQ(ToolNamed(ToolId::NewVagueArea).State(), 0);
}

// Mended: a vague-area resize whose steps all lay beyond the image ends
// without effect, though the frame control still holds an older gesture's
// geometry.
TEST_F(WorkAreaMouseTest, AVagueResizeThatNeverMadeItsFrameChangesNothing) {
    // The area is 300 x 250 pixels and the band drawn next is 100 x 200, so a resize that took the
    // band's leftover frame would show up as a changed width and height.
    AddVagueArea({200, 200}, {500, 450});
    // An earlier band leaves its geometry in the frame control.
    Gesture({600, 100}, {700, 300});
    ASSERT_TRUE(SelectVague(t.ctx));
    const FieldSlot before = VagueSlot();
    const Px h = VagueHandle(HandleCode::BottomRight);
    Hover(h);
    Press(h);
    ASSERT_EQ(Mouse().VagueEditMode, VagueEditMode::Resize);
    // Unlike the drawing of a new area, a resize keeps its mode when a step leaves the image: only
    // the press is forgotten. The release still arrives in Resize mode, with no frame made for
    // this gesture, and is what turns the mode idle.
    Drag({900, h.y});
    EXPECT_EQ(Mouse().MouseDownX, -1);
    EXPECT_EQ(Mouse().VagueEditMode, VagueEditMode::Resize);
    EXPECT_FALSE(Frame(t).Visible());
    // Cleared just before the release, so that the flag checked below can only have been set by
    // the release itself.
    t.ctx.editor.LayoutModified = false;
    Release({900, h.y});
    EXPECT_EQ(VagueSlot().ShowWidth, before.ShowWidth);
    EXPECT_EQ(VagueSlot().ShowHeight, before.ShowHeight);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(Mouse().VagueEditMode, VagueEditMode::Idle);
}

TEST_F(WorkAreaMouseTest, ShiftRedrawsAResizeFrameAtOnceButNotAMove) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 40, 20);
    Select(a);
    // The field is 40 x 20 mm, about 151 x 76 pixels. Dragging its corner by (60, 10) gives about
    // 211 x 86, a ratio near 2.5, so the free frame is clearly off the 2:1 that Shift has to
    // restore.
    const Px h = Handle(a, HandleCode::BottomRight);
    Hover(h);
    Press(h);
    Drag({h.x + 60, h.y + 10});
    const float widthFree = Frame(t).Width(), heightFree = Frame(t).Height();
    // Shift is reported here without any pointer movement, so the frame has to be recomputed from
    // the last drag position and not wait for the next step.
    ASSERT_TRUE(CheckShift(t.ctx, ShiftMask::Shift));
    // The start ratio (2:1) is kept with Shift.
    EXPECT_NEAR(Frame(t).Width() / Frame(t).Height(), 2.0, 0.1);
    EXPECT_TRUE(Frame(t).Width() != widthFree || Frame(t).Height() != heightFree);
    Release({h.x + 60, h.y + 10});

    Press(Centre(a));
    Drag({Centre(a).x + 30, Centre(a).y});
    const float left = Frame(t).Left();
    ASSERT_TRUE(CheckShift(t.ctx, ShiftMask::Shift));
    EXPECT_EQ(Frame(t).Left(), left);
    Release({Centre(a).x + 30, Centre(a).y});
}

// An ordinary move also writes the position text and draws the guide lines at the pointer. In this
// mode both stay empty, and only the position and the button reach LastMove.
TEST_F(WorkAreaMouseTest, InMagnifierModeAMoveOnlyRecordsItself) {
    Mouse().EditMode = EditMode::Magnifier;
    ASSERT_TRUE(MouseMoveWorkArea(t.ctx, 40, 50, 1, 0, false));
    EXPECT_EQ(Mouse().LastMove.X, 40);
    EXPECT_EQ(Mouse().LastMove.Button, 1);
    EXPECT_TRUE(Mouse().PointInfoText.isEmpty());
    EXPECT_FALSE(Mouse().GuideDrawLastX.has_value());
}

// ---- Releases ----

TEST_F(WorkAreaMouseTest, ABandSelectsTheFieldsWhollyInsideWithTheirGroups) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 10, 10);
    const std::int16_t b = AddField(t, FieldKindCode::Rectangle, 40, 20, 10, 10);
    const std::int16_t far = AddField(t, FieldKindCode::Rectangle, 150, 120, 10, 10);
    const std::int16_t partly = AddField(t, FieldKindCode::Rectangle, 20, 60, 60, 10);
    // The band ends at (240, 200) pixels, which is 63.5 x 52.9 mm. It encloses a and b, while far,
    // at (150, 120) mm, lies well outside and is selected only because it shares group 7 with b.
    Slot(b).GroupNo = 7;
    Slot(far).GroupNo = 7;
    const std::int16_t g = AddGuideline(t, 0, 40);
    // A guideline selected beforehand shows that the band replaces the earlier selection,
    // guidelines included. Selecting changes no layout data, so no undo level is taken either.
    std::int16_t slot = g;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    Gesture({40, 40}, {240, 200});
    EXPECT_EQ(SelectedFields(), (Fields{a, b, far}));
    EXPECT_FALSE(GuideSelected(g));
    EXPECT_FALSE(Slot(partly).Selected);
    EXPECT_EQ(Mouse().EditMode, EditMode::Idle);
    EXPECT_EQ(UndoLevel(), -1);
}

// Both fields lie inside the band, but only a is selected at the start. With Shift each enclosed
// field changes its own state, so a drops out and b comes in, where a plain band would leave both
// selected.
TEST_F(WorkAreaMouseTest, AShiftBandSwapsTheStatesOfTheEnclosedFields) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 10, 10);
    const std::int16_t b = AddField(t, FieldKindCode::Rectangle, 40, 20, 10, 10);
    Select(a);
    Gesture({40, 40}, {240, 200}, ShiftMask::Shift);
    EXPECT_EQ(SelectedFields(), Fields{b});
}

// One line to draw: the press, the release, the Shift state and the end point expected in display
// pixels, before it is turned into millimetres.
struct LineCase {
    Px from, to;
    std::int16_t shift;
    Px end;
};

TEST_F(WorkAreaMouseTest, ANewLineEndsAtThePointerOrAcrossOrDownWithShift) {
    // With Shift the longer side of the drag wins. In the first case 200 across beats 80 down, so
    // the line ends at (300, 100). In the second the sides are equal at 80, and the tie goes to
    // the vertical, ending at (100, 180).
    const LineCase cases[] = {
        {{100, 100}, {300, 180}, ShiftMask::Shift, {300, 100}},
        {{100, 100}, {180, 180}, ShiftMask::Shift, {100, 180}},
        {{100, 100}, {300, 180}, 0, {300, 180}},
    };
    for (const LineCase& c : cases) {
        ToolDown(ToolId::NewLin, EditMode::NewLine);
        Gesture(c.from, c.to, c.shift);
        EXPECT_EQ(ToolNamed(ToolId::NewLin).State(), 0);
        EXPECT_EQ(Mouse().EditMode, EditMode::Idle);
        const Fields sel = SelectedFields();
        ASSERT_EQ(sel.size(), 1u);
        // A line keeps its end point, not its extent, in FieldWidth and FieldHeight. Ending at x =
        // 300 gives 79 mm, although the line itself is only 200 pixels, or 53 mm, long.
        const LayoutFieldModel& e = t.ctx.frmMain.LayoutField[sel[0]];
        EXPECT_EQ(e.FieldKind, FieldKindCode::Line);
        // The line's end point, in whole millimetres.
        EXPECT_EQ(e.FieldWidth, DisplayPxToMm(t.ctx, c.end.x)) << c.to.x;
        EXPECT_EQ(e.FieldHeight, DisplayPxToMm(t.ctx, c.end.y)) << c.to.y;
    }
}

// A click without movement has no band to make a field from. The tool is used up all the same, and
// no snapshot is taken, as nothing in the layout changed.
TEST_F(WorkAreaMouseTest, ANewFieldToolClickedWithoutMovingMakesNothingAndIsReleased) {
    ToolDown(ToolId::NewStr, EditMode::NewString);
    Hover({100, 100});
    Press({100, 100});
    Release({100, 100});
    EXPECT_EQ(ToolNamed(ToolId::NewStr).State(), 0);
    EXPECT_EQ(Mouse().EditMode, EditMode::Idle);
    EXPECT_EQ(UndoLevel(), -1);
}

TEST_F(WorkAreaMouseTest, EveryKindIsDrawnFromItsBand) {
    const std::pair<const QString*, EditMode> tools[] = {
        {&ToolId::NewStr, EditMode::NewString},
        {&ToolId::NewSqr, EditMode::NewRectangle},
        {&ToolId::NewCrc, EditMode::NewCircle},
        {&ToolId::NewStp, EditMode::NewStamp},
    };
    // Paired with the tools above by index, so both tables must keep the same order and length,
    // and the loop's bound of 4 must follow them.
    const std::int32_t kinds[] = {FieldKindCode::String, FieldKindCode::Rectangle, FieldKindCode::Circle,
                                  FieldKindCode::Stamp};
    for (int i = 0; i < 4; ++i) {
        ToolDown(*tools[i].first, tools[i].second);
        // Each band is 80 pixels high and starts 120 below the last, at 60, 180, 300 and 420, so
        // no press lands on a field made earlier and starts a move instead.
        const std::int32_t y = 60 + 120 * i;
        Gesture({100, y}, {260, y + 80});
        const Fields sel = SelectedFields();
        ASSERT_EQ(sel.size(), 1u) << i;
        EXPECT_EQ(t.ctx.frmMain.LayoutField[sel[0]].FieldKind, kinds[i]);
        EXPECT_EQ(t.ctx.frmMain.LayoutField[sel[0]].PosX, DisplayPxToMm(t.ctx, 100)) << i;
        EXPECT_EQ(ToolNamed(*tools[i].first).State(), 0);
    }
    // Four fields take one snapshot each, going from -1 to 3.
    EXPECT_EQ(UndoLevel(), 3);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
}

TEST_F(WorkAreaMouseTest, AMoveReleasedOnItsPressPointChangesNothingAndHidesItsFrame) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 30, 20);
    const std::int16_t g = AddGuideline(t, 0, 150);
    // Two guidelines are needed to see the loading of frames: element 0 of GuidelineWorkFrame
    // stays in place between gestures and is only hidden, while element 1 exists just while a
    // second guideline is carried.
    const std::int16_t g2 = AddGuideline(t, 1, 150);
    Select(a);
    std::int16_t s1 = g, s2 = g2;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, s1));
    ASSERT_TRUE(SelectGuideline(t.ctx, true, s2));
    const Px c = Centre(a);
    const std::int32_t left = Slot(a).ShowLeft;
    Press(c);
    ASSERT_EQ(Mouse().EditMode, EditMode::Move);
    Drag({c.x + 40, c.y + 40});
    ASSERT_TRUE(Frame(t).Visible());
    ASSERT_TRUE(t.ctx.frmMain.GuidelineWorkFrame.Exists(1));
    // Coming back to the press point before the release makes the total offset zero even though a
    // frame was shown on the way. This is the case where the release has nothing to apply but
    // still has to tidy up.
    Drag(c);
    Release(c);
    EXPECT_EQ(Slot(a).ShowLeft, left);
    EXPECT_EQ(UndoLevel(), -1);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    // Mended: the closing steps run on this early return too.
    EXPECT_FALSE(Frame(t).Visible());
    EXPECT_FALSE(Frame(t).FrameActive());
    EXPECT_FALSE(t.ctx.frmMain.GuidelineWorkFrame.Exists(1));
    EXPECT_EQ(t.ctx.overlays.SelGuideCount, 0);
    EXPECT_EQ(Mouse().MouseDownX, -1);

    // A later move that carries both guidelines loads their frames again.
    Press(c);
    Drag({c.x + 20, c.y + 20});
    Drag({c.x + 40, c.y + 40});
    Release({c.x + 40, c.y + 40});
    // A failure while the frames are loaded a second time would be reported as a message, so an
    // empty list shows that the first gesture left nothing in the way.
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_GT(Slot(a).ShowLeft, left);
    EXPECT_EQ(UndoLevel(), 0);
}

// Mended: a release whose step fails (here the undo snapshot, taken into a
// store that was never sized for the layout) still ends its gesture: the
// drag frame hidden, the guideline frames unloaded, the carried guidelines
// forgotten, the press forgotten and the selection gestures idle, so the
// next drag starts clean.
TEST_F(WorkAreaMouseTest, AReleaseWhoseStepFailsStillEndsItsGesture) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 30, 20);
    const std::int16_t g = AddGuideline(t, 0, 150);
    const std::int16_t g2 = AddGuideline(t, 1, 150);
    struct Case {
        const char* what;
        // Each start runs inside the loop, after the selection is cleared, and stops short of the
        // release so that the loop can break the undo store first.
        std::function<Px()> start;  // presses and drags; gives the release point
        EditMode after;
    };
    const Case cases[] = {
        {"move carrying two guidelines",
         [&] {
             Select(a);
             std::int16_t s1 = g, s2 = g2;
             // EXPECT is used in these lambdas because a fatal ASSERT returns without a value,
             // which does not compile in a function that returns a point.
             EXPECT_TRUE(SelectGuideline(t.ctx, true, s1));
             EXPECT_TRUE(SelectGuideline(t.ctx, true, s2));
             const Px c = Centre(a);
             Press(c);
             Drag({c.x + 20, c.y + 20});
             Drag({c.x + 40, c.y + 40});
             EXPECT_TRUE(t.ctx.frmMain.GuidelineWorkFrame[0].Visible());
             EXPECT_TRUE(t.ctx.frmMain.GuidelineWorkFrame.Exists(1));
             return Px{c.x + 40, c.y + 40};
         },
         EditMode::Idle},
        {"resize",
         [&] {
             Select(a);
             const Px h = Handle(a, HandleCode::BottomRight);
             Hover(h);
             Press(h);
             Drag({h.x + 30, h.y + 20});
             return Px{h.x + 30, h.y + 20};
         },
         EditMode::Idle},
        {"new rectangle",
         [&] {
             ToolDown(ToolId::NewSqr, EditMode::NewRectangle);
             Press({400, 400});
             Drag({500, 480});
             return Px{500, 480};
         },
         EditMode::NewRectangle},  // the drawing tool stays down for another try
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ClrSelected(t.ctx, true));
        const std::int32_t left = Slot(a).ShowLeft, width = Slot(a).ShowWidth;
        const Px end = c.start();
        ASSERT_TRUE(Frame(t).Visible());
        ASSERT_TRUE(Frame(t).FrameActive());
        // Replaced only now, between the last drag step and the release, so that the press and the
        // drag run normally and the release is the step that meets the failure.
        t.ctx.fields.undo = UndoStore{};  // no room for any field
        t.messages->calls.clear();
        // The release reports its failure twice, by returning false and by message 301. The field
        // must keep its place and size, since the snapshot comes before any change to the layout.
        EXPECT_FALSE(MouseUpWorkArea(t.ctx, end.x, end.y, 0));
        EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
        EXPECT_EQ(Slot(a).ShowLeft, left);
        EXPECT_EQ(Slot(a).ShowWidth, width);
        EXPECT_FALSE(Frame(t).Visible());
        EXPECT_FALSE(Frame(t).FrameActive());
        EXPECT_FALSE(t.ctx.frmMain.GuidelineWorkFrame.Exists(1));
        EXPECT_FALSE(t.ctx.frmMain.GuidelineWorkFrame[0].Visible());
        EXPECT_EQ(t.ctx.overlays.SelGuideCount, 0);
        EXPECT_EQ(Mouse().MouseDownX, -1);
        EXPECT_EQ(Mouse().MouseDownY, -1);
        EXPECT_EQ(Mouse().VagueEditMode, VagueEditMode::Idle);
        EXPECT_EQ(Mouse().EditMode, c.after);
        // Puts back what the case spoiled. The store gets its room again, and the rectangle tool,
        // which the last case leaves down on purpose, is raised; otherwise the closing move would
        // draw a field.
        t.ctx.fields.undo.Size(t.ctx.overlays.GuidelineLimit);
        ToolNamed(ToolId::NewSqr).SetState(0);
        Mouse().EditMode = EditMode::Idle;
    }

    // With the store sized again the same move goes through.
    ASSERT_TRUE(ClrSelected(t.ctx, true));
    Select(a);
    const std::int32_t left = Slot(a).ShowLeft;
    t.messages->calls.clear();
    Gesture(Centre(a), {Centre(a).x + 40, Centre(a).y});
    EXPECT_GT(Slot(a).ShowLeft, left);
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_EQ(UndoLevel(), 0);
}

// Mended: a move keeps nothing of the move before it. Released away from
// its press with no drag step in between, it made no move frame: the field
// stays and no undo level is taken. After a single drag step (the frame
// made, never moved) the guideline it carries stays too.
TEST_F(WorkAreaMouseTest, AMoveKeepsNoOffsetOfTheMoveBefore) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 30, 20);
    const std::int16_t g = AddGuideline(t, 0, 150);
    Select(a);
    // Gives the first move an offset worth noticing: 160 pixels are about 42 mm. If the next
    // gesture reused it, the field would jump that far again, although its own release is only 5
    // pixels from the press.
    Gesture(Centre(a), {Centre(a).x + 160, Centre(a).y});
    const std::int32_t left = Slot(a).ShowLeft;
    const std::int16_t undo = UndoLevel();
    Press(Centre(a));
    Release({Centre(a).x + 5, Centre(a).y});
    EXPECT_EQ(Slot(a).ShowLeft, left);
    EXPECT_EQ(UndoLevel(), undo);
    EXPECT_EQ(Mouse().EditMode, EditMode::Idle);

    std::int16_t slot = g;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    Gesture(Centre(a), {Centre(a).x, Centre(a).y + 76});
    const std::int32_t pos = GuidelineAt(t.ctx, g).Pos;
    // Makes sure the guideline really was carried, by about 20 mm, before the small drag is tried.
    // Without that there would be no old offset to leak and the last check would prove nothing.
    ASSERT_NE(pos, 150);
    const Px from{Centre(a).x, Centre(a).y + 8};
    Press(from);
    Drag({from.x, from.y + 1});
    Release({from.x, from.y + 1});
    EXPECT_EQ(GuidelineAt(t.ctx, g).Pos, pos);
}

// Mended: a press one pixel left of or above the image is a press like any
// other: the field drawn from there is made, and the position text shows
// the range from it.
TEST_F(WorkAreaMouseTest, AFieldDrawnFromJustOutsideTheImageIsMade) {
    // -1 is also the value MouseDownX and MouseDownY hold when no press is pending, so each start
    // point puts that number in one coordinate of a real press. A check of a single coordinate
    // against -1 would take the press for none.
    for (const Px from : {Px{-1, 100}, Px{100, -1}}) {
        ToolDown(ToolId::NewSqr, EditMode::NewRectangle);
        const std::int16_t undo = UndoLevel();
        Hover(from);
        Press(from);
        Drag({from.x + 80, from.y + 60});
        EXPECT_TRUE(Mouse().PointInfoText.contains(QStringLiteral(")-("))) << from.x << "," << from.y;
        Drag({from.x + 160, from.y + 120});
        Release({from.x + 160, from.y + 120});
        EXPECT_EQ(UndoLevel(), undo + 1) << from.x << "," << from.y;
        EXPECT_EQ(SelectedFields().size(), 1u) << from.x << "," << from.y;
        EXPECT_EQ(ToolNamed(ToolId::NewSqr).State(), 0);
    }
}

TEST_F(WorkAreaMouseTest, AMoveWithOnlyGuidelinesTakesASnapshotAndMovesThem) {
    const std::int16_t g = AddGuideline(t, 0, 100);
    const std::int32_t y = GuidelineAt(t.ctx, g).ScreenPos;
    // The press lands on the guideline itself with no field selected, so the line is all the move
    // carries. 76 pixels are 20.1 mm, which takes it from 100 to 120.
    Gesture({300, y}, {300, y + 76});
    EXPECT_EQ(UndoLevel(), 0);
    EXPECT_EQ(GuidelineAt(t.ctx, g).Pos, 120);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
}

TEST_F(WorkAreaMouseTest, AMoveSnapsTheFieldToAGuideline) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 30, 20);
    const std::int16_t g = AddGuideline(t, 1, 60);
    Select(a);
    const Px c = Centre(a);
    // The left edge dragged to one pixel short of the guideline.
    const std::int32_t dx = GuidelineAt(t.ctx, g).ScreenPos - Slot(a).ShowLeft - 1;
    Gesture(c, {c.x + dx, c.y});
    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    ASSERT_TRUE(GetShowPos(t.ctx, {a}, pos, count));
    EXPECT_EQ(pos.at(0).x, 60);
    // One pixel is only a quarter of a millimetre, so the position alone would read about 60
    // anyway. The guideline recorded in the field's slot is what shows that the field was attached
    // to it.
    EXPECT_EQ(Slot(a).VGuideNo, g);
}

TEST_F(WorkAreaMouseTest, AResizeTakesASnapshotEvenWhenTheSizeLimitRefusesIt) {
    const std::int16_t s = AddField(t, FieldKindCode::String, 10, 10, 100, 100);
    Select(s);
    const Px h = Handle(s, HandleCode::BottomRight);
    const std::int32_t height = Slot(s).ShowHeight;
    Hover(h);
    Press(h);
    // 40 pixels are 10.6 mm, so the height asked for is about 110.6 mm. The snapshot is taken
    // before the limit is tested: the refusal gives message 1208 and leaves the size alone, but
    // the undo level and the modified flag remain.
    Gesture(h, {h.x + 10, h.y + 40});  // beyond 104 mm
    EXPECT_EQ(UndoLevel(), 0);
    EXPECT_EQ(Slot(s).ShowHeight, height);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1208});
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
}

// Changes to the vague area mark the layout as modified but stay outside the undo store, so the
// level is still -1 after both the move and the resize.
TEST_F(WorkAreaMouseTest, MovingOrResizingTheVagueAreaAddsNoUndoLevel) {
    AddVagueArea({200, 200}, {500, 450});
    const std::int32_t left = VagueSlot().ShowLeft;
    Gesture({300, 300}, {400, 300});
    EXPECT_GT(VagueSlot().ShowLeft, left);
    EXPECT_TRUE(VagueSlot().Selected);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(UndoLevel(), -1);
    EXPECT_EQ(Mouse().VagueEditMode, VagueEditMode::Idle);

    const std::int32_t width = VagueSlot().ShowWidth;
    const Px h = VagueHandle(HandleCode::MiddleRight);
    Gesture(h, {h.x + 50, h.y});
    EXPECT_GT(VagueSlot().ShowWidth, width);
    EXPECT_EQ(UndoLevel(), -1);
}

TEST_F(WorkAreaMouseTest, ANewVagueAreaLeavesTheBandModeSoTheNextPressSelectsNoField) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 150, 250, 20, 10);
    ToolNamed(ToolId::NewVagueArea).SetState(1);
    Mouse().VagueEditMode = VagueEditMode::NewArea;
    Gesture({100, 100}, {300, 260});
    ASSERT_TRUE(VagueSlot().Used());
    EXPECT_EQ(t.ctx.frmMain.VagueArea[0].FieldKind, FieldKindCode::Rectangle);
    EXPECT_EQ(ToolNamed(ToolId::NewVagueArea).State(), 0);
    EXPECT_EQ(Mouse().VagueEditMode, VagueEditMode::Idle);
    // Only the vague area's mode goes back to idle. EditMode keeps the rubber band, and the press
    // below depends on that.
    EXPECT_EQ(Mouse().EditMode, EditMode::RubberBand);
    EXPECT_EQ(UndoLevel(), -1);

    // The field's centre is near (605, 964) pixels, far from the new area, so it is the remaining
    // band mode, and not the area lying over the field, that keeps the press from selecting it.
    Press(Centre(a));
    EXPECT_TRUE(SelectedFields().empty());
    EXPECT_EQ(Mouse().EditMode, EditMode::RubberBand);
}

// Only the tool is down here; VagueEditMode was not set, so the gesture is an ordinary selection
// band. Its release raises the tool even so.
TEST_F(WorkAreaMouseTest, TheNewVagueAreaToolIsUpAfterABandRelease) {
    ToolNamed(ToolId::NewVagueArea).SetState(1);
    Gesture({100, 100}, {120, 130});
    EXPECT_EQ(ToolNamed(ToolId::NewVagueArea).State(), 0);
}

// ---- Hover: cursors per hit zone ----

TEST_F(WorkAreaMouseTest, TheCursorFollowsTheHandleBodyOrGuidelineUnderThePointer) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 40, 30);
    const std::int16_t g = AddGuideline(t, 0, 150);
    Select(a);
    // BottomRight has to stay last in this table: the check after the loop expects the handle
    // found last, which the later hovers over the body, the guideline and empty ground do not
    // reset.
    const std::pair<int, std::int16_t> handles[] = {
        {HandleCode::TopLeft, CursorCode::SizeNWSE},     {HandleCode::MiddleLeft, CursorCode::SizeWE},
        {HandleCode::BottomLeft, CursorCode::SizeNESW},  {HandleCode::TopCentre, CursorCode::SizeNS},
        {HandleCode::BottomCentre, CursorCode::SizeNS},  {HandleCode::TopRight, CursorCode::SizeNESW},
        {HandleCode::MiddleRight, CursorCode::SizeWE},   {HandleCode::BottomRight, CursorCode::SizeNWSE},
    };
    for (const auto& [code, cursor] : handles) {
        Hover(Handle(a, code));
        EXPECT_EQ(Cursor(), cursor) << code;
        EXPECT_EQ(Mouse().HoverFieldIndex, a);
        EXPECT_EQ(Mouse().HoverFieldHandle, code);
    }
    Hover(Centre(a));
    EXPECT_EQ(Cursor(), CursorCode::SizeAll);
    // x = 500 is well right of the field, which ends at 60 mm or 227 pixels, so the cursor here
    // comes from the guideline alone.
    Hover({500, GuidelineAt(t.ctx, g).ScreenPos});
    EXPECT_EQ(Cursor(), CursorCode::SizeAll);
    Hover({500, 500});
    EXPECT_EQ(Cursor(), CursorCode::Default);
    // The handle found last is kept after the pointer leaves it.
    EXPECT_EQ(Mouse().HoverFieldHandle, HandleCode::BottomRight);

    // With a drawing tool down the cross wins even over a handle of a selected field.
    ToolDown(ToolId::NewCrc, EditMode::NewCircle);
    Hover(Handle(a, HandleCode::TopLeft));
    EXPECT_EQ(Cursor(), CursorCode::Cross);
}

TEST_F(WorkAreaMouseTest, AFieldReachingBeyondTheImageOffersNoSizingCursor) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 170, 20, 30, 20);
    // Selected while it still fits, from 170 to 200 mm, so that its handle zones get recorded.
    // Moved to 181 it ends at 211 mm, past the 210 mm image, and the same zone now offers only the
    // move cursor.
    Select(a);
    // Placed by its properties a millimetre past the image's right edge.
    t.ctx.frmMain.LayoutField[a].PosX = 181;
    const HandleZone& z = Mouse().FieldHandleZones.at(static_cast<std::size_t>(a))[HandleCode::TopLeft];
    ASSERT_TRUE(z.Present());
    Hover({(*z.Left + *z.Right) / 2, (*z.Top + *z.Bottom) / 2});
    EXPECT_EQ(Cursor(), CursorCode::SizeAll);

    // Unturned, the field would run from 195 to 235 mm and count as beyond the image. Turned by 90
    // degrees it takes 10 mm across and ends at 205, so sizing is offered: the test of the edge
    // has to use the rotated extent.
    const std::int16_t turned = AddField(t, FieldKindCode::String, 195, 0, 40, 10);
    t.ctx.frmMain.LayoutField[turned].RotationAngle = 90;  // 10 mm across, 40 down
    ASSERT_TRUE(ClrSelected(t.ctx, true));
    Select(turned);
    std::int16_t cursor = CursorCode::Default;
    const HandleZone& tz = Mouse().FieldHandleZones.at(static_cast<std::size_t>(turned))[HandleCode::TopLeft];
    ASSERT_TRUE(tz.Present());
    // Asks at the very corner of the zone, which shows that the zone's left and top edges belong
    // to it.
    ASSERT_TRUE(CtlMousePointer(t.ctx, *tz.Left, *tz.Top, cursor));
    EXPECT_EQ(cursor, CursorCode::SizeNWSE);
}

TEST_F(WorkAreaMouseTest, ASelectedVagueAreaHidesTheFieldCursors) {
    AddVagueArea({200, 200}, {500, 450});
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 10, 10, 20, 15);
    Select(a);
    ASSERT_TRUE(SelectVague(t.ctx));
    // The handle, at about 38 pixels, is outside the vague area, which starts at 200. The field
    // cursor is therefore held back by the area being selected, not by its covering the field.
    Hover(Handle(a, HandleCode::TopLeft));
    EXPECT_EQ(Cursor(), CursorCode::Default);
    Hover({300, 300});
    EXPECT_EQ(Cursor(), CursorCode::SizeAll);
}

// ---- Capture and the pointer display ----

TEST_F(WorkAreaMouseTest, TheCaptureHoldsOverTheUncoveredDrawingAreaOnly) {
    ImagingControlModel& area = t.ctx.frmMain.ledWorkArea;
    area.VScrollShown = true;  // the drawing area is 783 pixels wide
    // The work area starts at (1000, 500) on the screen, while the thumbnail and the bars are
    // placed in screen coordinates. The pointer at (100, 100) is thus compared as (1100, 600),
    // inside a thumbnail spanning 1050 to 1150 by 550 to 650.
    area.ClientScreenLeft = 1000;
    area.ClientScreenTop = 500;
    struct Case {
        const char* what;
        std::function<void()> setUp;
        Px at;
        bool inside;
    };
    ToolbarModel& bars = t.ctx.frmMain.SSActiveToolBars1;
    ToolBar& standard = bars.ToolBars().Item(ToolBarName::Standard);
    // The cases build on each other: what one setUp changes stays in force for the rows after it,
    // so they cannot be reordered or run singly. The docked and the floating bar use the same
    // place and pointer, leaving the docking state as the only difference.
    const Case cases[] = {
        {"inside", [] {}, {100, 100}, true},
        {"on the last column", [] {}, {783, 100}, true},
        {"over the scroll bar", [] {}, {784, 100}, false},
        {"thumbnail up", [&] { area.PanWinLeft = 1050; area.PanWinTop = 550; area.PanWinWidth = 100; area.PanWinHeight = 100; }, {100, 100}, true},
        {"thumbnail down", [&] { bars.Tools().Item(ToolId::Thumbnail).SetState(1); }, {100, 100}, false},
        {"docked bar", [&] { bars.Tools().Item(ToolId::Thumbnail).SetState(0); standard.SetPlacement({DockingState::Top, 0, 1190, 690, 50, 30}); }, {200, 200}, true},
        {"floating bar", [&] { standard.SetPlacement({DockingState::Floating, 0, 1190, 690, 50, 30}); }, {200, 200}, false},
        {"below the bar's height", [&] {}, {200, 239}, false},
        {"menu open", [&] { t.ctx.frmMain.ToolMenuOpen = true; }, {400, 300}, false},
    };
    for (const Case& c : cases) {
        c.setUp();
        Hover(c.at);
        EXPECT_EQ(area.MouseCaptured(), c.inside) << c.what;
        // The guide lines and the position text follow the capture: losing it must clear both, or
        // they would go on showing a point the pointer has left.
        EXPECT_EQ(Mouse().GuideDrawLastX.has_value(), c.inside) << c.what;
        EXPECT_EQ(Mouse().PointInfoText.isEmpty(), !c.inside) << c.what;
    }
}

TEST_F(WorkAreaMouseTest, ThePointerTextShowsThePointOrTheRangeFromThePress) {
    // 200 dpi at 100 %: 100 pixels are 26.46 mm.
    Hover({100, 200});
    EXPECT_EQ(Mouse().PointInfoText, QStringLiteral("(26,53)"));
    EXPECT_EQ(t.ctx.frmMain.sbStatusBar.Panel(1).Text, QStringLiteral("(26,53)"));
    EXPECT_EQ(Mouse().GuideDrawLastX, 100);
    EXPECT_EQ(Mouse().GuideDrawLastY, 200);

    Press({100, 200});
    Drag({200, 300});
    // Each end is rounded to the nearest millimetre by itself: 100, 200 and 300 pixels are 26.46,
    // 52.9 and 79.4 mm, shown as 26, 53 and 79.
    EXPECT_EQ(Mouse().PointInfoText, QStringLiteral("(26,53)-(53,79)"));
    EXPECT_EQ(t.ctx.frmMain.sbStatusBar.Panel(1).Text, QStringLiteral("(26,53)-(53,79)"));
    Release({200, 300});
    Hover({200, 300});
    EXPECT_EQ(Mouse().PointInfoText, QStringLiteral("(53,79)"));

    // A move also has its button held down, yet it shows only the current point; the range form
    // belongs to gestures that span a band.
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 30, 20);
    const Px c = Centre(a);
    Press(c);
    Drag({c.x + 38, c.y});
    EXPECT_EQ(Mouse().PointInfoText,
              QStringLiteral("(%1,%2)").arg(DisplayPxToMm(t.ctx, c.x + 38)).arg(DisplayPxToMm(t.ctx, c.y)));
    Release({c.x + 38, c.y});
}

}  // namespace
