/*
 * Tests the undo store: StockUndo saves the fields and guidelines before an edit, and SetUndo puts
 * the newest snapshot back and drops it. UndoLevel is the index of the newest snapshot, from -1
 * for an empty store to 9 for a full one. The tests take snapshots, change the layout directly or
 * through commands, undo, and compare. Restored fields may get other numbers, so after an undo
 * they are looked up again through AllFields or OnlyX.
 */
#include "fields/Undo.h"

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/Guidelines.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using List = std::vector<std::int16_t>;

class Undo : public ::testing::Test {
protected:
    Undo() { SetUpWorkArea(t); }

    FieldSlot& Slot(std::int16_t n) { return t.ctx.fields.FieldTable[static_cast<std::size_t>(n)]; }
    LayoutFieldModel& E(std::int16_t n) { return t.ctx.frmMain.LayoutField[n]; }
    std::int16_t Level() const { return t.ctx.fields.undo.UndoLevel; }

    List AllFields() {
        List list;
        std::int16_t count = 0;
        EXPECT_TRUE(GetTrgField(t.ctx, false, list, count, true));
        // The list may be longer than the number of entries found, so it is cut to count before
        // tests compare it whole.
        list.resize(static_cast<std::size_t>(count));
        return list;
    }
    List AllGuidelines() {
        List list;
        std::int16_t count = 0;
        EXPECT_TRUE(GetTrgGuideline(t.ctx, false, list, count));
        list.resize(static_cast<std::size_t>(count));
        return list;
    }

    // An edit: a snapshot, then field n moved to x.
    void MoveTo(std::int16_t n, std::int32_t x) {
        // The snapshot must come before the change, or undo would bring back the moved position. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(StockUndo(t.ctx));
        E(n).PosX = x;
        std::vector<FieldShowPos> pos;
        std::int16_t count = 0;
        ASSERT_TRUE(GetShowPos(t.ctx, {n}, pos, count));
        ASSERT_TRUE(ShowField(t.ctx, pos, false, false));
    }

    // The PosX of the only field.
    std::int32_t OnlyX() {
        const List fields = AllFields();
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value;
        // hence the -1 when no field is left.
        EXPECT_EQ(fields.size(), 1u);
        return fields.empty() ? -1 : E(fields[0]).PosX;
    }

    TestContext t;
};

TEST_F(Undo, TheStoreKeepsTheLastTenSnapshots) {
    const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 0, 10, 5, 5);
    // Eleven edits save the positions 0 to 10. The eleventh snapshot pushes out the oldest,
    // position 0, so ten undos go from 10 back to 1 and no further.
    for (int edit = 1; edit <= 11; ++edit) {
        MoveTo(n, edit);
        EXPECT_EQ(Level(), std::min(edit - 1, 9));
    }
    for (int undo = 1; undo <= 10; ++undo) ASSERT_TRUE(SetUndo(t.ctx));
    EXPECT_EQ(OnlyX(), 1);  // the state before the second edit
    EXPECT_EQ(Level(), -1);
    // An empty store changes nothing.
    ASSERT_TRUE(SetUndo(t.ctx));
    EXPECT_EQ(OnlyX(), 1);
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(Undo, AnEditOnAnEmptyLayoutKeepsTheHistory) {
    const std::int16_t a = AddField(t, FieldKindCode::Circle, 30, 10, 5, 5);
    MoveTo(a, 40);
    // The store now holds x = 30 and x = 40; the empty layout below becomes the third snapshot, at
    // level 2. An empty snapshot has to count as a state of its own, or the first undo would skip
    // to the circle.
    ASSERT_TRUE(StockUndo(t.ctx));
    ASSERT_TRUE(DeleteField(t.ctx, {a}));
    ASSERT_TRUE(StockUndo(t.ctx));  // the empty layout
    AddField(t, FieldKindCode::Line, 1, 1, 9, 9);
    EXPECT_EQ(Level(), 2);

    ASSERT_TRUE(SetUndo(t.ctx));
    EXPECT_TRUE(AllFields().empty());
    ASSERT_TRUE(SetUndo(t.ctx));
    EXPECT_EQ(OnlyX(), 40);
    EXPECT_EQ(E(AllFields()[0]).FieldKind, FieldKindCode::Circle);
    ASSERT_TRUE(SetUndo(t.ctx));
    EXPECT_EQ(OnlyX(), 30);
    EXPECT_EQ(Level(), -1);
}

TEST_F(Undo, RestoredFieldsAreRenumberedUnselectedAndAtTheCurrentZoom) {
    const std::int16_t bottom = AddField(t, FieldKindCode::Rectangle, 10, 10, 5, 5);
    const std::int16_t stamp = AddField(t, FieldKindCode::Stamp, 50, 50, 20, 20);
    const std::int16_t top = AddField(t, FieldKindCode::String, 80, 80, 30, 10);
    // Orders with gaps, so the restored 0, 1, 2 show that the fields are renumbered and not just
    // copied back.
    Slot(bottom).Order = 3;
    Slot(stamp).Order = 7;
    Slot(top).Order = 8;
    Slot(stamp).GroupNo = 2;
    E(stamp).VagueFlag = true;
    E(stamp).TopString = QStringLiteral("上段");
    E(stamp).BottomFieldName = QStringLiteral("承認者");
    E(stamp).StampDateType = 3;
    E(top).FieldName = QStringLiteral("氏名");
    ASSERT_TRUE(ChangeSelectMode(t.ctx, top, true));
    ASSERT_TRUE(StockUndo(t.ctx));
    ASSERT_TRUE(DeleteField(t.ctx, {bottom}));
    // Zoom is not part of what undo brings back: the fields were saved before this change and must
    // appear at 50.
    t.ctx.frmMain.SSActiveToolBars1.Tools().Item("ID_Zoom").ComboBox().SetText("50%");
    // Cleared so that the last check can tell whether SetUndo sets the flag; it leaves it alone.
    t.ctx.editor.LayoutModified = false;

    ASSERT_TRUE(SetUndo(t.ctx));
    const List fields = AllFields();
    ASSERT_EQ(fields, (List{0, 1, 2}));
    for (std::int16_t n : fields) {
        EXPECT_EQ(Slot(n).Order, n);
        EXPECT_FALSE(Slot(n).Selected);
        EXPECT_FALSE(E(n).SelectMode());
        EXPECT_EQ(E(n).Zoom, 50);
        EXPECT_TRUE(E(n).Visible());
    }
    EXPECT_EQ(E(0).FieldKind, FieldKindCode::Rectangle);
    EXPECT_EQ(E(1).FieldKind, FieldKindCode::Stamp);
    EXPECT_EQ(Slot(1).GroupNo, 2);
    EXPECT_TRUE(E(1).VagueFlag);
    EXPECT_EQ(E(1).TopString, "上段");
    EXPECT_EQ(E(1).BottomFieldName, "承認者");
    EXPECT_EQ(E(1).StampDateType, 3);
    EXPECT_EQ(E(2).FieldName, "氏名");
    EXPECT_EQ(t.ctx.fields.FieldCount, 3);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
}

TEST_F(Undo, GuidelinesComeBackIntoTheSlotOfTheirNumber) {
    // Guidelines 0, 1 and 2; 0 and 1 deleted: the one left keeps number 2.
    for (std::int32_t pos : {10, 20, 30}) AddGuideline(t, GuideDirection::Horizontal, pos);
    ASSERT_TRUE(DeleteGuideline(t.ctx, {0, 1}));
    const std::int16_t field = AddField(t, FieldKindCode::Rectangle, 10, 30, 20, 20);
    // The field refers to its guideline by number, so the link holds after an undo only if the
    // guideline comes back with number 2.
    Slot(field).HGuideNo = 2;
    E(field).AbsorbState = AbsorbEdge::Top;
    std::int16_t slot = 2;
    // Selected before the snapshot, so that the restored guideline being unselected means
    // something.
    ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));

    ASSERT_TRUE(StockUndo(t.ctx));
    ASSERT_TRUE(MoveGuideline(t.ctx, 0, 38));
    ASSERT_TRUE(SetUndo(t.ctx));
    EXPECT_EQ(AllGuidelines(), (List{2}));
    EXPECT_EQ(GuidelineAt(t.ctx, 2).UniqueNo, 2);
    EXPECT_EQ(GuidelineAt(t.ctx, 2).Pos, 30);
    EXPECT_FALSE(GuidelineAt(t.ctx, 2).Selected);
    EXPECT_TRUE(t.ctx.frmMain.Guideline[2].Visible());
    EXPECT_EQ(Slot(AllFields()[0]).HGuideNo, 2);
    EXPECT_EQ(E(AllFields()[0]).AbsorbState, AbsorbEdge::Top);

    // New guidelines take the free slots and their numbers: none repeats.
    ASSERT_TRUE(MakeNewGuideline(t.ctx, GuideDirection::Vertical));
    ASSERT_TRUE(MakeNewGuideline(t.ctx, GuideDirection::Horizontal));
    std::set<std::int16_t> numbers;
    for (std::int16_t s : AllGuidelines()) {
        EXPECT_EQ(GuidelineAt(t.ctx, s).UniqueNo, s);
        numbers.insert(GuidelineAt(t.ctx, s).UniqueNo);
    }
    EXPECT_EQ(numbers.size(), 3u);
}

TEST_F(Undo, ALayoutWithGuidelinesOnlyRestoresThemAlone) {
    AddGuideline(t, GuideDirection::Vertical, 50);
    ASSERT_TRUE(StockUndo(t.ctx));
    EXPECT_EQ(t.ctx.fields.undo.At(0).fieldCount, 0);
    EXPECT_EQ(t.ctx.fields.undo.At(0).guideCount, 1);
    // Added after the snapshot, so it must disappear even though the snapshot has no fields to put
    // in its place.
    AddField(t, FieldKindCode::Circle, 1, 1, 5, 5);
    ASSERT_TRUE(DeleteGuideline(t.ctx, {0}));
    ASSERT_TRUE(SetUndo(t.ctx));
    EXPECT_TRUE(AllFields().empty());
    EXPECT_EQ(AllGuidelines(), (List{0}));
    EXPECT_EQ(GuidelineAt(t.ctx, 0).Pos, 50);
}

TEST_F(Undo, ASnapshotThatFailsHalfWayLeavesTheStoreAsItWas) {
    const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 0, 10, 5, 5);
    // Fills the store with positions 0 to 9. A full store is the case that matters: a snapshot
    // that dropped the oldest entry before failing would lose position 0 for good.
    for (int edit = 1; edit <= 10; ++edit) MoveTo(n, edit);
    ASSERT_EQ(Level(), 9);
    E(n).PosX = 11;
    // A slot marked used whose element is missing stops the snapshot after
    // the first record.
    Slot(200).Order = 5;
    EXPECT_FALSE(StockUndo(t.ctx));
    // Freed again so that the undos below do not meet a used slot without an element.
    Slot(200).Order = SlotOrder::Free;
    EXPECT_EQ(Level(), 9);
    // The newest good snapshot holds 9, taken before the tenth edit; the failed one, with 11, must
    // not turn up.
    ASSERT_TRUE(SetUndo(t.ctx));
    EXPECT_EQ(OnlyX(), 9);
    for (int undo = 0; undo < 9; ++undo) ASSERT_TRUE(SetUndo(t.ctx));
    EXPECT_EQ(OnlyX(), 0);  // the oldest is still there
}

TEST_F(Undo, AFailedRestoreLeavesNoSlotReserved) {
    AddField(t, FieldKindCode::Rectangle, 10, 10, 5, 5);
    AddField(t, FieldKindCode::Circle, 20, 10, 5, 5);
    ASSERT_TRUE(StockUndo(t.ctx));
    // A zoom the restore cannot apply makes it fail after the snapshot was saved without trouble.
    t.ctx.frmMain.SSActiveToolBars1.Tools().Item("ID_Zoom").ComboBox().SetText("99999%");
    EXPECT_FALSE(SetUndo(t.ctx));
    ASSERT_EQ(t.messages->calls.size(), 1u);
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" SetUndo"));
    // A slot left reserved would be neither free nor a field, so a failed restore has to release
    // what it took.
    for (const FieldSlot& s : t.ctx.fields.FieldTable) EXPECT_NE(s.Order, SlotOrder::Reserved);
    EXPECT_FALSE(t.ctx.frmMain.LayoutField.Exists(1));
    // The snapshot is kept when its restore fails, so the level does not drop to -1.
    EXPECT_EQ(Level(), 0);
}

}  // namespace
