/*
 * Raises the work area's mouse, key, paint, scroll and pan-window events by hand and checks what
 * the connected handlers do to the editor state. Each test builds a fresh context, sets up the
 * work area and connects the handlers, then calls the members of the area's or an element's events
 * object directly, so no widget or event loop takes part. Results are read back from shared state:
 * the mouse facts, the event flags, the tool states, the element positions in twips and the undo
 * level. Tests that depend on the page's size or offset load a picture through a fake codec first.
 * Paint handling has to be switched on with the ready flag before it places anything.
 */
#include "mainwindow/WorkAreaEvents.h"

#include "common/FieldKind.h"
#include "common/ToolIds.h"
#include "editor/WorkAreaMouse.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "mainwindow/EditCommands.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/Guidelines.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The work area's events as the widgets raise them (twips of the client,
// pixels of an element), on an A4 page at 200 dpi and 100 %.
class WorkAreaEventsTest : public ::testing::Test {
protected:
    WorkAreaEventsTest() {
        SetUpWorkArea(t);
        ConnectWorkAreaEvents(t.ctx);
        t.ctx.frmMain.SSActiveToolBars1.popupRequested = [this](Tool& menu, float x, float y) {
            popups.push_back(menu.ID());
            popupAt = {x, y};
        };
    }
    // The codec is declared after the context and so is destroyed before it. Taking it out of the
    // work area here keeps the area from holding a pointer to a dead codec while the context is
    // torn down.
    ~WorkAreaEventsTest() override {
        DisconnectWorkAreaEvents(t.ctx);
        Area().SetCodec(nullptr);
    }

    // The codec answers by path, so the file's few bytes are not a real picture; the size comes
    // from the inserted facts. 1654 x 2339 pixels at 200 dpi are about 210 x 297 mm, which the
    // edge cases below count on. A failed assertion here ends this helper but not the test that
    // called it.
    void LoadPicture() {
        const QString page = t.WriteBytes(QStringLiteral("page.tif"), QByteArray("II*"));
        codec.files.insert(page, ImageFileInfo{1654, 2339, 1, 200, 200});
        Area().SetCodec(&codec);
        ASSERT_EQ(Area().Load(page, 0, 0, -1), 0);
    }
    ImagingControlModel& Area() { return t.ctx.frmMain.ledWorkArea; }
    MouseFacts& Mouse() { return t.ctx.editor.mouse; }
    WorkAreaEventFlags& Flags() { return t.ctx.frmMain.workAreaEvents; }
    // A client pixel as the twips of a work-area event.
    static float Tw(double px) { return static_cast<float>(px * 15); }

    TestContext t;
    FakeImageCodec codec;
    QStringList popups;
    std::pair<float, float> popupAt;
};

TEST_F(WorkAreaEventsTest, WithoutABaseImageOnlyTheReleaseGetsThrough) {
    Area().SetBitmap(0);  // the set-up shows a page: take it away
    t.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::NewVagueArea).SetState(1);
    Area().events.MouseDown(1, 0, Tw(30), Tw(25));
    // -1 stands for no press, so the press without a picture was dropped before it stored a point.
    EXPECT_EQ(Mouse().MouseDownX, -1);
    Area().events.MouseMove(0, 0, Tw(30), Tw(25));
    EXPECT_TRUE(Mouse().PointInfoText.isEmpty());
    Area().events.MouseUp(1, 0, Tw(30), Tw(25));
    // The release ran: it always lets the new-vague-area tool up.
    EXPECT_EQ(t.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::NewVagueArea).State(), 0);
    // The right release needs no picture either: it still asks for the popup menu, and the menu
    // flag is down afterwards.
    Area().events.MouseUp(2, 0, Tw(30), Tw(25));
    EXPECT_EQ(popups, QStringList{ToolId::mnuPopup});
    EXPECT_FALSE(t.ctx.frmMain.ToolMenuOpen);
}

TEST_F(WorkAreaEventsTest, PointsBecomeDisplayPixelsUnderTheCurrentOffset) {
    LoadPicture();
    Area().ImageDisplayLeft = -120;
    Area().ImageDisplayTop = -40;
    // The offset is subtracted from the client point: 30 - (-120) = 150 across and 25 - (-40) = 65
    // down.
    Area().events.MouseDown(1, 0, Tw(30), Tw(25));
    EXPECT_EQ(Mouse().MouseDownX, 150);
    EXPECT_EQ(Mouse().MouseDownY, 65);
    ASSERT_TRUE(MouseUpWorkArea(t.ctx, 150, 65, 0));

    // An element stored at (200, 100): its Left holds the offset already.
    for (const bool vague : {false, true}) {
        LayoutFieldModel& e = vague ? t.ctx.frmMain.VagueArea[0] : t.ctx.frmMain.LayoutField[0];
        e.Left = Tw(-120 + 200);
        e.Top = Tw(-40 + 100);
        ASSERT_TRUE(e.events.MouseDownUserControl);
        // The element reports pixels from its own corner, so its position is added before the
        // offset is taken off: 80 + 5 + 120 = 205 across and 60 + 7 + 40 = 107 down. Leaving out
        // the offset would give 85 and 67.
        e.events.MouseDownUserControl(0, 1, 0, 5, 7);
        EXPECT_EQ(Mouse().MouseDownX, 205) << vague;
        EXPECT_EQ(Mouse().MouseDownY, 107) << vague;
        ASSERT_TRUE(MouseUpWorkArea(t.ctx, 205, 107, 0));
    }

    // Halves go to the even neighbour.
    Area().ImageDisplayLeft = 0;
    Area().ImageDisplayTop = 0;
    // Both halves are needed to pin the rounding: 10.5 to 10 rules out rounding halves up, and
    // 11.5 to 12 rules out cutting the fraction off.
    Area().events.MouseDown(1, 0, Tw(10.5), Tw(11.5));
    EXPECT_EQ(Mouse().MouseDownX, 10);
    EXPECT_EQ(Mouse().MouseDownY, 12);
}

TEST_F(WorkAreaEventsTest, ARightPressIsNoPressAndLeavesTheMenuFlag) {
    LoadPicture();
    t.ctx.frmMain.ToolMenuOpen = true;
    // Button 2 is the right one. It stores no point and leaves the flag up; the left press that
    // follows takes the flag down.
    Area().events.MouseDown(2, 0, Tw(30), Tw(25));
    EXPECT_EQ(Mouse().MouseDownX, -1);
    EXPECT_TRUE(t.ctx.frmMain.ToolMenuOpen);
    Area().events.MouseDown(1, 0, Tw(30), Tw(25));
    EXPECT_FALSE(t.ctx.frmMain.ToolMenuOpen);
}

TEST_F(WorkAreaEventsTest, TheLeftReleaseSetsAutoScrollFromTheSelection) {
    LoadPicture();
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 20, 20);
    const FieldSlot& s = t.ctx.fields.FieldTable.at(static_cast<std::size_t>(a));
    // The middle of the field's display rectangle, so the click selects the field, and a selection
    // turns auto-scroll off. The later click at (700, 500) hits empty page, which clears the
    // selection and turns it on again.
    const float cx = Tw(s.ShowLeft + 10), cy = Tw(s.ShowTop + 10);
    Area().events.MouseDown(1, 0, cx, cy);
    Area().events.MouseUp(1, 0, cx, cy);
    EXPECT_FALSE(Area().AutoScroll);
    Area().events.MouseDown(1, 0, Tw(700), Tw(500));
    Area().events.MouseUp(1, 0, Tw(700), Tw(500));
    EXPECT_TRUE(Area().AutoScroll);
    // A right release changes nothing of it.
    ASSERT_TRUE(ChangeSelectMode(t.ctx, a, true));
    // The field has been selected without the mouse, so auto-scroll is still on from the last left
    // release. Had the right release worked it out again from the selection, it would now be off.
    Area().events.MouseUp(2, 0, Tw(700), Tw(500));
    EXPECT_TRUE(Area().AutoScroll);
}

TEST_F(WorkAreaEventsTest, ShiftIsFollowedOnceByKeysAndAgainByTheMouse) {
    LoadPicture();
    // Key code 16 is Shift. The second key-down stands for the keyboard's auto-repeat and must
    // leave the state as it is; releasing another key (65, the letter A) must not end it either.
    std::int16_t key = 16;
    Area().events.KeyDown(key, 1);
    Area().events.KeyDown(key, 1);
    EXPECT_TRUE(Flags().ShiftHeld);
    std::int16_t other = 65;
    Area().events.KeyUp(other, 1);
    EXPECT_TRUE(Flags().ShiftHeld);
    Area().events.KeyUp(key, 0);
    EXPECT_FALSE(Flags().ShiftHeld);

    // Mended: Shift let go over another window is seen at the next move.
    Area().events.KeyDown(key, 1);
    ASSERT_TRUE(Flags().ShiftHeld);
    // The second argument is the shift state that comes with the move. It is 0 here while the flag
    // still says held, and the mouse event's word wins.
    Area().events.MouseMove(0, 0, Tw(100), Tw(100));
    EXPECT_FALSE(Flags().ShiftHeld);
}

TEST_F(WorkAreaEventsTest, ArrowKeysMoveTheSelectionAndDeleteDeletesIt) {
    LoadPicture();
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 20, 20);
    ASSERT_TRUE(ChangeSelectMode(t.ctx, a, true));
    // 39 is the right arrow and 46 the Delete key. Both act on the selection, so the field has to
    // be selected first.
    std::int16_t right = 39;
    Area().events.KeyDown(right, 0);
    EXPECT_GT(t.ctx.frmMain.LayoutField[a].PosX, 20);
    std::int16_t del = 46;
    Area().events.KeyDown(del, 0);
    EXPECT_FALSE(t.ctx.fields.FieldTable.at(static_cast<std::size_t>(a)).Used());
}

// One arrow key is one undo level, whatever it moves of the selected field
// and the selected guideline, and none when it moves neither; one Undo
// puts back both.
TEST_F(WorkAreaEventsTest, OneArrowKeyIsOneUndoLevelAndNoneWhenNothingMoves) {
    // A step that would cross the page edge is dropped whole, not shortened. The field at 189 ends
    // at 209; a step of 3 would take its right side to 212, past 210, so it stays at 189 although
    // 1 mm is free. The guideline at 210 already stands on the edge.
    struct Case {
        const char* name;
        std::int32_t fieldX;  // a 20 mm wide field; the page is 210 mm wide
        std::int32_t guideX;  // a vertical guideline
        std::int32_t fieldXAfter, guideXAfter;
    };
    // MovePx 10 at 100 %: a step of 3 mm.
    const Case cases[] = {
        {"both move", 20, 100, 23, 103},
        {"the field against the edge", 189, 100, 189, 103},
        {"the guideline against the edge", 20, 210, 23, 210},
        {"both against the edge", 189, 210, 189, 210},
    };
    LoadPicture();
    for (const Case& c : cases) {
        const std::int16_t field = AddField(t, FieldKindCode::Rectangle, c.fieldX, 20, 20, 20);
        ASSERT_TRUE(ChangeSelectMode(t.ctx, field, true));
        std::int16_t guide = AddGuideline(t, GuideDirection::Vertical, c.guideX);
        ASSERT_TRUE(SelectGuideline(t.ctx, true, guide));
        // -1 means that no undo level is held. Starting from there, whatever the set-up above
        // recorded does not count, and a level of 0 after the key means exactly one was added,
        // even when both field and guideline moved.
        t.ctx.fields.undo.UndoLevel = -1;
        t.ctx.editor.LayoutModified = false;
        const bool moves = c.fieldXAfter != c.fieldX || c.guideXAfter != c.guideX;

        std::int16_t right = 39;
        Area().events.KeyDown(right, 0);
        EXPECT_EQ(t.ctx.frmMain.LayoutField[field].PosX, c.fieldXAfter) << c.name;
        EXPECT_EQ(GuidelineAt(t.ctx, guide).Pos, c.guideXAfter) << c.name;
        EXPECT_EQ(t.ctx.fields.undo.UndoLevel, moves ? 0 : -1) << c.name;
        EXPECT_EQ(t.ctx.editor.LayoutModified, moves) << c.name;

        std::int16_t shown = field;
        if (moves) {
            mnuEditUndo_Click(t.ctx);
            EXPECT_EQ(t.ctx.fields.undo.UndoLevel, -1) << c.name;
            shown = 0;  // the undo numbers the fields afresh from 0
            EXPECT_EQ(t.ctx.frmMain.LayoutField[shown].PosX, c.fieldX) << c.name;
            EXPECT_EQ(GuidelineAt(t.ctx, guide).Pos, c.guideX) << c.name;
        }
        // Field and guideline go before the next case, or a leftover selection would move with the
        // next arrow key. The field is deleted by its current number, which the undo may have
        // changed.
        ASSERT_TRUE(DeleteField(t.ctx, {shown}));
        ASSERT_TRUE(DeleteGuideline(t.ctx, {guide}));
    }
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
}

TEST_F(WorkAreaEventsTest, APaintReplacesTheElementsOnlyWhenTheOffsetChanged) {
    LoadPicture();
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 20, 20);
    LayoutFieldModel& e = t.ctx.frmMain.LayoutField[a];
    const float left = e.Left;

    Area().ImageDisplayLeft = -50;
    // Until the work area is ready a paint does nothing at all: the element stays put although the
    // offset has changed, and the paint is not even noted as seen.
    Area().events.PaintNotification(0, 0);  // not ready yet
    EXPECT_EQ(e.Left, left);
    EXPECT_FALSE(Flags().PaintSeen);

    Flags().WorkAreaReady = true;
    t.ctx.frmMain.ToolMenuOpen = true;
    Area().events.PaintNotification(0, 0);
    // The offset went from 0 to -50 pixels, so the element moves left by 50 x 15 = 750 twips.
    EXPECT_EQ(e.Left, left - Tw(50));
    EXPECT_TRUE(Flags().PaintSeen);
    EXPECT_FALSE(t.ctx.frmMain.ToolMenuOpen);
    EXPECT_EQ(Flags().LastDisplayLeft, -50);

    // 0 is a marker the element would not get from a placing, so finding it untouched shows that
    // the handler skipped the work.
    e.Left = 0;  // an unchanged offset places nothing
    Area().events.PaintNotification(0, 0);
    EXPECT_EQ(e.Left, 0);
}

// Mended: the offset is stored only once everything stands at it, so a
// re-placing that fails (here the rulers, with no text measurer to label
// them) is tried again at the next paint instead of being taken as done.
TEST_F(WorkAreaEventsTest, AFailedReplacingKeepsTheOldOffsetAndIsTriedAgain) {
    LoadPicture();
    Flags().WorkAreaReady = true;
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 20, 20);
    LayoutFieldModel& e = t.ctx.frmMain.LayoutField[a];
    const float left = e.Left;
    // A first paint that succeeds records offset 0, the value the failing paint below must leave
    // in place.
    Area().events.PaintNotification(0, 0);
    ASSERT_EQ(Flags().LastDisplayLeft, 0);

    t.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Ruler).SetState(1);
    // The measurer is kept here and handed back later. With the ruler tool down and no measurer,
    // the rulers cannot be labelled, which makes the next paint fail with message 301.
    std::unique_ptr<TextMeasurer> measurer = std::move(t.ctx.services.textMeasurer);
    Area().ImageDisplayLeft = -50;
    Area().events.PaintNotification(0, 0);
    EXPECT_EQ(t.messages->Numbers().front(), 301);
    EXPECT_EQ(Flags().LastDisplayLeft, 0);
    EXPECT_EQ(Flags().LastDisplayTop, 0);

    t.ctx.services.textMeasurer = std::move(measurer);
    t.messages->calls.clear();
    e.Left = 0;  // the next paint places again
    // The offset is still -50, as in the failed paint. The element is placed again only because
    // the stored offset stayed at 0; had the failure stored -50, this paint would count as
    // unchanged and leave the marker.
    Area().events.PaintNotification(0, 0);
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_EQ(e.Left, left - Tw(50));
    EXPECT_EQ(Flags().LastDisplayLeft, -50);
}

TEST_F(WorkAreaEventsTest, AScrollWithoutAPaintEndsWithARefresh) {
    LoadPicture();
    Flags().WorkAreaReady = true;
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 20, 20);
    LayoutFieldModel& e = t.ctx.frmMain.LayoutField[a];
    const float left = e.Left;
    Area().events.BeginScroll();
    Area().events.Scroll();
    e.Left = 0;
    // No paint came between the start and the end of the scroll, so the end has to refresh by
    // itself, which puts the element back from the marker 0 to its place.
    Area().events.EndScroll();
    EXPECT_EQ(e.Left, left);

    Area().events.BeginScroll();
    Area().events.Scroll();
    Area().events.PaintNotification(0, 0);
    // Set after the paint, so that a placing by the paint itself cannot hide the result. The end
    // of the scroll sees that a paint has come and leaves the marker alone.
    e.Left = 0;
    Area().events.EndScroll();
    EXPECT_EQ(e.Left, 0);
}

TEST_F(WorkAreaEventsTest, ClosingThePanWindowReleasesTheThumbnailTool) {
    Tool& thumbnail = t.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Thumbnail);
    thumbnail.SetState(1);
    Area().ShowPanWin(true);
    // The other notifications of the pan window must leave the tool pressed; the closing one alone
    // lets it up.
    for (const std::int32_t flag : {0, 1, 3}) {
        Area().events.PanWin(0, flag);
        EXPECT_EQ(thumbnail.State(), 1) << flag;
    }
    Area().events.PanWin(0, kPanWinClosed);
    EXPECT_EQ(thumbnail.State(), 0);
    EXPECT_FALSE(Area().PanWinShown());
    // Letting the tool up from the program pauses the tool events, and the pause must be over when
    // the handler returns, or later tool clicks would go unheard.
    EXPECT_EQ(t.ctx.properties.ToolUpdateState, ToolUpdateCode::Idle);
}

TEST_F(WorkAreaEventsTest, AnElementsRightReleaseOpensTheMenuAndClearsTheFlag) {
    LoadPicture();
    LayoutFieldModel& e = t.ctx.frmMain.LayoutField[0];
    t.ctx.frmMain.MenuHeaderOpen = true;
    // The second argument is the button, 2 for the right one. The release on an element asks for
    // the same popup menu as one on the bare work area, and no field has to be added or selected
    // for it.
    e.events.MouseUpUserControl(0, 2, 0, 5, 7);
    EXPECT_EQ(popups, QStringList{ToolId::mnuPopup});
    EXPECT_FALSE(t.ctx.frmMain.ToolMenuOpen);
}

}  // namespace
