/*
 * Calls the Edit and Field menu handlers directly and checks what they leave behind in the editor
 * state: fields, copy buffer, guidelines, vague area, tool states and edit mode. A typical test
 * builds a small scene, selects through the editor's own selection functions, runs a handler and
 * reads the state back. Two marks recur: the undo level, which is -1 without a snapshot and rises
 * by one with each, and the LayoutModified flag. The setup helpers must leave both marks alone, or
 * the checks that a command did nothing would fail.
 */
#include "mainwindow/EditCommands.h"

#include "common/FieldKind.h"
#include "common/ToolIds.h"
#include "editor/NewFieldTools.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"
#include "overlays/VagueArea.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::int16_t>;

// GoogleTest builds a new fixture for each test, so no selection, copy or undo level carries over.
// The constructor body may use t although it is declared last, because members are initialised
// before the body runs.
class EditCommandsTest : public ::testing::Test {
protected:
    EditCommandsTest() { SetUpWorkArea(t); }

    FieldSlot& Slot(std::int16_t n) { return t.ctx.fields.FieldTable.at(static_cast<std::size_t>(n)); }
    std::int16_t UndoLevel() const { return t.ctx.fields.undo.UndoLevel; }
    Tool& ToolNamed(const QString& id) { return t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id); }
    // A failed ASSERT here leaves only this helper; the calling test goes on with the field
    // unselected.
    void Select(std::int16_t n) { ASSERT_TRUE(ChangeSelectMode(t.ctx, n, true)); }
    void SelectGuide(std::int16_t g) {
        std::int16_t slot = g;
        ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    }
    // Lists the fields in use whether selected or not; the tests rely on unselected ones being
    // counted.
    Fields Used() {
        Fields list;
        std::int16_t count = 0;
        EXPECT_TRUE(GetTrgField(t.ctx, false, list, count, false));
        return list;
    }
    // Stricter than its name: an ordinary message also makes it false, not just a message box.
    bool NoRestartWarning() { return t.boxes->calls.empty() && t.messages->calls.empty(); }

    TestContext t;
};

TEST_F(EditCommandsTest, CopyAndCutWithOnlyGuidelinesSelectedDoNothing) {
    // The field stays unselected, so a copy or cut that ignored the selection would show up in the
    // counts below.
    AddField(t, FieldKindCode::Rectangle, 20, 20, 10, 10);
    SelectGuide(AddGuideline(t, 0, 50));
    mnuEditCopy_Click(t.ctx);
    mnuEditCut_Click(t.ctx);
    EXPECT_EQ(t.ctx.fields.CopyCount, 0);
    EXPECT_EQ(UndoLevel(), -1);
    EXPECT_EQ(Used().size(), 1u);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
}

TEST_F(EditCommandsTest, CutCopiesInZOrderDeletesTheFieldsAndKeepsTheGuidelines) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 10, 10);
    const std::int16_t b = AddField(t, FieldKindCode::Circle, 40, 20, 10, 10);
    const std::int16_t g = AddGuideline(t, 0, 50);
    // Selected in the reverse of their creation order: the rectangle must still come first in the
    // buffer, which shows that the order of selection does not decide.
    Select(b);
    Select(a);
    SelectGuide(g);
    mnuEditCut_Click(t.ctx);
    ASSERT_EQ(t.ctx.fields.CopyCount, 2);
    EXPECT_EQ(t.ctx.fields.CopyBuffer[0].FieldKind, FieldKindCode::Rectangle);
    EXPECT_EQ(t.ctx.fields.CopyBuffer[1].FieldKind, FieldKindCode::Circle);
    EXPECT_TRUE(Used().empty());
    EXPECT_TRUE(GuidelineAt(t.ctx, g).Used());
    // Two fields go in one cut, yet one snapshot covers both: -1 becomes 0.
    EXPECT_EQ(UndoLevel(), 0);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    EXPECT_TRUE(NoRestartWarning());
}

TEST_F(EditCommandsTest, PasteNeedsACopyAndUnselectsTheGuidelines) {
    mnuEditPaste_Click(t.ctx);
    EXPECT_EQ(UndoLevel(), -1);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);

    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 10, 10);
    Select(a);
    mnuEditCopy_Click(t.ctx);
    // Copying changes no field, so it takes no snapshot; the level 0 further down comes from the
    // paste alone.
    EXPECT_EQ(UndoLevel(), -1);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    const std::int16_t g = AddGuideline(t, 0, 50);
    SelectGuide(g);
    mnuEditPaste_Click(t.ctx);
    EXPECT_EQ(Used().size(), 2u);
    EXPECT_FALSE(GuidelineAt(t.ctx, g).Selected);
    EXPECT_EQ(UndoLevel(), 0);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
}

// Mended: deleting fields together with the vague area takes the snapshot
// of the fields, so Undo brings them back (the vague area stays deleted).
TEST_F(EditCommandsTest, DeleteWithTheVagueAreaSelectedCanBeUndone) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 10, 10);
    ASSERT_TRUE(MakeVagueArea(t.ctx, 300, 300, 400, 400, 0));
    Select(a);
    // Selecting the vague area must keep the field selected, since the single delete below has to
    // remove both.
    ASSERT_TRUE(SelectVague(t.ctx));
    mnuFieldDelete_Click(t.ctx);
    EXPECT_TRUE(Used().empty());
    EXPECT_FALSE(t.ctx.overlays.VagueAreaTable[0].Used());
    EXPECT_EQ(UndoLevel(), 0);

    // The delete has already set the flag; clearing it makes the later check prove that Undo sets
    // it itself.
    t.ctx.editor.LayoutModified = false;
    mnuEditUndo_Click(t.ctx);
    EXPECT_EQ(Used().size(), 1u);
    EXPECT_FALSE(t.ctx.overlays.VagueAreaTable[0].Used());
    // Mended: Undo marks the layout modified.
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    EXPECT_TRUE(NoRestartWarning());
}

TEST_F(EditCommandsTest, DeleteTheVagueAreaAloneAddsNoUndoLevel) {
    ASSERT_TRUE(MakeVagueArea(t.ctx, 300, 300, 400, 400, 0));
    ASSERT_TRUE(SelectVague(t.ctx));
    mnuFieldDelete_Click(t.ctx);
    EXPECT_FALSE(t.ctx.overlays.VagueAreaTable[0].Used());
    // The two marks part here: the layout counts as modified although there is nothing to undo.
    EXPECT_EQ(UndoLevel(), -1);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
}

TEST_F(EditCommandsTest, DeleteAGuidelineTakesASnapshot) {
    const std::int16_t g = AddGuideline(t, 1, 80);
    SelectGuide(g);
    mnuFieldDelete_Click(t.ctx);
    EXPECT_FALSE(GuidelineAt(t.ctx, g).Used());
    EXPECT_EQ(UndoLevel(), 0);
    // Unlike the vague area, a guideline is part of the snapshot, so Undo restores it.
    mnuEditUndo_Click(t.ctx);
    EXPECT_TRUE(GuidelineAt(t.ctx, g).Used());
}

TEST_F(EditCommandsTest, DeleteWithNothingSelectedDoesNothing) {
    AddField(t, FieldKindCode::Rectangle, 20, 20, 10, 10);
    mnuFieldDelete_Click(t.ctx);
    EXPECT_EQ(Used().size(), 1u);
    EXPECT_EQ(UndoLevel(), -1);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
}

TEST_F(EditCommandsTest, ANewFieldToolSetsTheModeOfTheToolsThatAreDown) {
    mnuFieldNewSqr_Click(t.ctx);  // the click released the tool again
    EXPECT_EQ(t.ctx.editor.mouse.EditMode, EditMode::Idle);
    // The handler goes by the tool's state, so the tool must be down before the call.
    ToolNamed(ToolId::NewSqr).SetState(1);
    mnuFieldNewSqr_Click(t.ctx);
    EXPECT_EQ(t.ctx.editor.mouse.EditMode, EditMode::NewRectangle);
    ToolNamed(ToolId::NewStp).SetState(1);
    mnuFieldNewStp_Click(t.ctx);
    EXPECT_EQ(t.ctx.editor.mouse.EditMode, EditMode::NewStamp);
    // With a null name no tool is chosen: both tools are released and the mode returns to Idle.
    ASSERT_TRUE(SetMakeFieldMode(t.ctx, QString()));
    EXPECT_EQ(ToolNamed(ToolId::NewStp).State(), 0);
    EXPECT_EQ(ToolNamed(ToolId::NewSqr).State(), 0);
    EXPECT_EQ(t.ctx.editor.mouse.EditMode, EditMode::Idle);
}

TEST_F(EditCommandsTest, ACancelledNewImageFieldMakesNothingAndReleasesTheTools) {
    const std::int16_t g = AddGuideline(t, 0, 50);
    SelectGuide(g);
    ToolNamed(ToolId::NewImg).SetState(1);
    // Queued beforehand, because the handler asks for the file while it runs.
    t.fileDialog->Cancel();
    mnuFieldNewImg_Click(t.ctx);
    EXPECT_TRUE(Used().empty());
    EXPECT_EQ(ToolNamed(ToolId::NewImg).State(), 0);
    EXPECT_EQ(t.ctx.editor.mouse.EditMode, EditMode::Idle);
    // The guideline loses its selection even though the command was cancelled.
    EXPECT_FALSE(GuidelineAt(t.ctx, g).Selected);
    EXPECT_EQ(UndoLevel(), -1);
}

TEST_F(EditCommandsTest, OrderCommandsRestackTheSelectionWithASnapshot) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 10, 10);
    const std::int16_t b = AddField(t, FieldKindCode::Rectangle, 25, 25, 10, 10);
    Select(a);
    mnuFieldOrderMoveTop_Click(t.ctx);
    EXPECT_GT(Slot(a).Order, Slot(b).Order);
    EXPECT_EQ(UndoLevel(), 0);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    // Works on the selection left by the first command, so restacking must keep the field
    // selected.
    mnuFieldOrderMoveBottom_Click(t.ctx);
    EXPECT_LT(Slot(a).Order, Slot(b).Order);
    EXPECT_EQ(UndoLevel(), 1);
}

TEST_F(EditCommandsTest, AlignLeftEdgesLeavesTheSnapshotToTheEngine) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 10, 10);
    const std::int16_t b = AddField(t, FieldKindCode::Rectangle, 50, 40, 10, 10);
    Select(a);
    Select(b);
    mnuFieldArrangeLeft_Click(t.ctx);
    EXPECT_EQ(t.ctx.frmMain.LayoutField[b].PosX, 20);
    // Exactly one snapshot: if the handler took its own besides the engine's, the level would be
    // 1.
    EXPECT_EQ(UndoLevel(), 0);
}

}  // namespace
