#include "overlays/GuidelineCommands.h"

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"
#include "overlays/Guidelines.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::int16_t>;

class GuidelineCommands : public ::testing::Test {
protected:
    GuidelineCommands() { SetUpWorkArea(t); }

    GuidelineInfo& G(std::int16_t slot) { return GuidelineAt(t.ctx, slot); }
    FieldSlot& Slot(std::int16_t n) { return t.ctx.fields.FieldTable[static_cast<std::size_t>(n)]; }
    LayoutFieldModel& E(std::int16_t n) { return t.ctx.frmMain.LayoutField[n]; }

    void Select(std::int16_t slot) {
        ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    }
    void Snap(std::int16_t n, std::int16_t slot, std::int32_t bits) {
        (G(slot).Direction == GuideDirection::Horizontal ? Slot(n).HGuideNo : Slot(n).VGuideNo) = G(slot).UniqueNo;
        E(n).AbsorbState |= bits;
    }

    TestContext t;
};

TEST_F(GuidelineCommands, ANewGuidelineLiesThroughTheVisibleCentreAndIsTheOnlySelection) {
    const std::int16_t field = AddField(t, FieldKindCode::Rectangle, 10, 10, 20, 20);
    ASSERT_TRUE(ChangeSelectMode(t.ctx, field, true));
    const std::int16_t old = AddGuideline(t, GuideDirection::Horizontal, 40);
    Select(old);

    ASSERT_TRUE(MakeNewGuideline(t.ctx, GuideDirection::Vertical));
    // 794 x 1123 display pixels shown in 800 x 600: the centre is at
    // (397, 300) pixels, 105 x 79 mm.
    const std::int16_t made = 1;
    EXPECT_EQ(G(made).UniqueNo, made);
    EXPECT_EQ(G(made).Direction, GuideDirection::Vertical);
    EXPECT_EQ(G(made).Pos, 105);
    EXPECT_TRUE(G(made).Selected);
    EXPECT_FALSE(G(old).Selected);
    EXPECT_FALSE(Slot(field).Selected);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);

    ASSERT_TRUE(SetUndo(t.ctx));
    EXPECT_FALSE(G(made).Used());
    EXPECT_TRUE(G(old).Used());
}

// A new guideline whose place cannot be worked out (no scale) is not made,
// and its slot is free again.
TEST_F(GuidelineCommands, ANewGuidelineThatFailsLeavesNoSlotReserved) {
    t.ctx.editor.baseImage.DotsPerMm = 0;
    EXPECT_FALSE(MakeNewGuideline(t.ctx, GuideDirection::Horizontal));
    for (const GuidelineInfo& g : t.ctx.overlays.GuidelineTable) {
        EXPECT_EQ(g.Order, GuideOrder::Free);
        EXPECT_FALSE(g.Used());
    }
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>({301}));
}

TEST_F(GuidelineCommands, AFullTableDropsTheOldestGuideline) {
    for (int i = 0; i < 10; ++i) AddGuideline(t, GuideDirection::Horizontal, 10 + i);
    // Slot 4 is the oldest.
    for (std::int16_t s = 0; s < 10; ++s) G(s).Order = static_cast<std::int16_t>((s + 6) % 10);
    const std::int16_t field = AddField(t, FieldKindCode::Rectangle, 10, 14, 20, 20);
    Snap(field, 4, AbsorbEdge::Top);

    ASSERT_TRUE(MakeNewGuideline(t.ctx, GuideDirection::Horizontal));
    EXPECT_EQ(G(4).UniqueNo, 4);
    EXPECT_EQ(G(4).Order, 9);
    EXPECT_EQ(G(4).Pos, 79);
    EXPECT_EQ(G(5).Order, 0);
    EXPECT_EQ(G(3).Order, 8);
    EXPECT_EQ(Slot(field).HGuideNo, -1);
    EXPECT_EQ(E(field).AbsorbState, 0);
}

TEST_F(GuidelineCommands, MovingTurnsPixelsIntoMillimetresAndCarriesSnappedFields) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 50);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 295);
    const std::int16_t still = AddGuideline(t, GuideDirection::Vertical, 150);
    Select(v);
    Select(h);
    const std::int16_t onV = AddField(t, FieldKindCode::Rectangle, 50, 100, 20, 20);
    const std::int16_t onH = AddField(t, FieldKindCode::Rectangle, 100, 275, 20, 20);
    const std::int16_t onStill = AddField(t, FieldKindCode::Rectangle, 150, 100, 20, 20);
    Snap(onV, v, AbsorbEdge::Left);
    Snap(onH, h, AbsorbEdge::Bottom);
    Snap(onStill, still, AbsorbEdge::Left);

    // 10 pixels right and 7 up at 3.78 pixels per mm: +3 mm and -2 mm.
    ASSERT_TRUE(MoveGuideline(t.ctx, 10, -7));
    EXPECT_EQ(G(v).Pos, 53);
    EXPECT_EQ(G(h).Pos, 293);
    EXPECT_EQ(E(onV).PosX, 53);
    EXPECT_EQ(E(onH).PosY, 273);
    EXPECT_EQ(E(onStill).PosX, 150);
    EXPECT_TRUE(G(v).Selected);

    // Down by 5 mm: the guideline stops at the image's bottom; its field
    // moves by the whole 5 mm and is kept inside the image.
    ASSERT_TRUE(MoveGuideline(t.ctx, 0, 19));
    EXPECT_EQ(G(h).Pos, 297);
    EXPECT_EQ(E(onH).PosY, 277);
    EXPECT_EQ(Slot(onH).HGuideNo, h);
}

TEST_F(GuidelineCommands, ArrowKeysStepAndRefuseToCarryFieldsOffTheImage) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 180);
    Select(v);
    const std::int16_t field = AddField(t, FieldKindCode::Rectangle, 180, 100, 29, 20);  // ends at 209
    Snap(field, v, AbsorbEdge::Left);

    // MovePx 10 at 100 %: a step of 10 pixels, 3 mm: right is refused.
    ASSERT_TRUE(MoveGuidelineByKey(t.ctx, 39));
    EXPECT_EQ(G(v).Pos, 180);
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, -1);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    // Up and down move no field on a vertical guideline: nothing to test.
    ASSERT_TRUE(MoveGuidelineByKey(t.ctx, 37));
    EXPECT_EQ(G(v).Pos, 177);
    EXPECT_EQ(E(field).PosX, 177);
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 0);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);

    // MovePx 1: 0 mm, so the step becomes 4 pixels (3.78 up), 1 mm, and the
    // margin of the test is that 1 mm.
    t.ctx.editor.MovePx = 1;
    E(field).PosX = 180;  // ends at 209
    ASSERT_TRUE(MoveGuidelineByKey(t.ctx, 39));
    EXPECT_EQ(G(v).Pos, 178);
    EXPECT_EQ(E(field).PosX, 181);  // ends at 210: one more millimetre would leave the image
    ASSERT_TRUE(MoveGuidelineByKey(t.ctx, 39));
    EXPECT_EQ(G(v).Pos, 178);
    EXPECT_EQ(E(field).PosX, 181);
}

TEST_F(GuidelineCommands, ArrowKeysMoveGuidelinesThatCarryNoField) {
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 1);
    Select(h);
    ASSERT_TRUE(MoveGuidelineByKey(t.ctx, 40));
    EXPECT_EQ(G(h).Pos, 4);
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 0);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    // Past the top edge the guideline is clamped, as a drag clamps it.
    ASSERT_TRUE(MoveGuidelineByKey(t.ctx, 38));
    ASSERT_TRUE(MoveGuidelineByKey(t.ctx, 38));
    EXPECT_EQ(G(h).Pos, 0);
    // Nothing selected: nothing happens.
    std::int16_t slot = h;
    ASSERT_TRUE(SelectGuideline(t.ctx, false, slot));
    ASSERT_TRUE(MoveGuidelineByKey(t.ctx, 40));
    EXPECT_EQ(G(h).Pos, 0);
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 2);
}

// A key that moves no guideline (against the edge it would cross, or across
// the selected guidelines' direction) is no edit: no undo level, the layout
// not modified.
TEST_F(GuidelineCommands, AnArrowKeyThatMovesNoGuidelineTakesNoUndoLevel) {
    struct Case {
        const char* name;
        std::int32_t direction, pos;
        std::int16_t key;
    };
    const Case cases[] = {
        {"top edge, up", GuideDirection::Horizontal, 0, 38},
        {"bottom edge, down", GuideDirection::Horizontal, 297, 40},
        {"left edge, left", GuideDirection::Vertical, 0, 37},
        {"right edge, right", GuideDirection::Vertical, 210, 39},
        {"horizontal, right", GuideDirection::Horizontal, 100, 39},
        {"vertical, up", GuideDirection::Vertical, 100, 38},
    };
    for (const Case& c : cases) {
        const std::int16_t g = AddGuideline(t, c.direction, c.pos);
        Select(g);
        ASSERT_TRUE(MoveGuidelineByKey(t.ctx, c.key)) << c.name;
        EXPECT_EQ(G(g).Pos, c.pos) << c.name;
        EXPECT_EQ(t.ctx.fields.undo.UndoLevel, -1) << c.name;
        EXPECT_FALSE(t.ctx.editor.LayoutModified) << c.name;
        ASSERT_TRUE(DeleteGuideline(t.ctx, {g}));
    }
}

TEST_F(GuidelineCommands, DeletingUnlinksOnlyItsOwnDirection) {
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 30);  // slot 0
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 20);
    const std::int16_t field = AddField(t, FieldKindCode::Rectangle, 20, 30, 20, 20);
    Snap(field, h, AbsorbEdge::Top | AbsorbEdge::Bottom);
    Snap(field, v, AbsorbEdge::Left | AbsorbEdge::Right);

    ASSERT_TRUE(DeleteGuideline(t.ctx, {h}));
    EXPECT_EQ(Slot(field).HGuideNo, -1);
    EXPECT_EQ(Slot(field).VGuideNo, v);
    EXPECT_EQ(E(field).AbsorbState, AbsorbEdge::XBits);
    EXPECT_FALSE(G(h).Used());
    EXPECT_EQ(G(h).UniqueNo, -1);
    EXPECT_FALSE(t.ctx.frmMain.Guideline[0].Visible());
    EXPECT_FALSE(t.ctx.frmMain.GuidelineSelect[0].Visible());

    ASSERT_TRUE(DeleteGuideline(t.ctx, {v}));
    EXPECT_FALSE(t.ctx.frmMain.Guideline.Exists(v));
    EXPECT_EQ(E(field).AbsorbState, 0);
    std::int16_t slot = -1;
    ASSERT_TRUE(ReserveNewGuideline(t.ctx, slot));
    EXPECT_EQ(slot, 0);
}

}  // namespace
