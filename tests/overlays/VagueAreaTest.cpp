#include "overlays/VagueArea.h"

#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"
#include "overlays/GuidelineSnap.h"
#include "overlays/Guidelines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using List = std::vector<std::int16_t>;

// An A4 layout at 200 dpi and 100 %: 3.78 display pixels per millimetre.
// The new-vague-area tool is down.
class VagueArea : public ::testing::Test {
protected:
    VagueArea() {
        SetUpWorkArea(t);
        t.ctx.editor.mouse.VagueEditMode = VagueEditMode::NewArea;
    }

    FieldSlot& Slot(std::int16_t n = 0) { return t.ctx.overlays.VagueAreaTable[static_cast<std::size_t>(n)]; }
    LayoutFieldModel& Element(std::int16_t n = 0) { return t.ctx.frmMain.VagueArea[n]; }
    HandleZoneSet& Zones(std::int16_t n = 0) { return t.ctx.editor.mouse.VagueHandleZones[static_cast<std::size_t>(n)]; }

    // The area of 10, 20, 20 x 30 mm, drawn and selected.
    void Draw() { ASSERT_TRUE(MakeVagueArea(t.ctx, 38, 76, 113, 188, 0)); }

    // Its position in millimetres from the image's top-left corner.
    FieldShowPos Position() {
        std::vector<FieldShowPos> pos;
        std::int16_t count = 0;
        EXPECT_TRUE(GetShowPos2(t.ctx, {0}, pos, count));
        return pos.at(0);
    }
    std::vector<double> Mm() {
        const FieldShowPos p = Position();
        return {p.x, p.y, p.width, p.height};
    }

    std::int16_t Used() {
        List areas;
        std::int16_t count = 0;
        EXPECT_TRUE(GetTrgVagueArea(t.ctx, false, areas, count, false));
        return count;
    }

    TestContext t;
};

TEST_F(VagueArea, ABandBecomesTheSelectedArea) {
    t.ctx.editor.VagueOrigin = 0;
    ASSERT_TRUE(MakeVagueArea(t.ctx, 0, 0, 99, 99, 0));
    // 100 pixels are 26.46 mm.
    EXPECT_EQ(Mm(), (std::vector<double>{0, 0, 26, 26}));
    EXPECT_EQ(Slot().Order, 0);
    EXPECT_TRUE(Slot().Selected);
    EXPECT_TRUE(Element().SelectMode());
    EXPECT_TRUE(Element().Visible());
    EXPECT_EQ(Element().FieldKind, FieldKindCode::Rectangle);
    EXPECT_EQ(Element().Zoom, 100);
    EXPECT_EQ(Slot().ShowWidth, 98);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    // The handle zones lie on the area's corners, in display pixels.
    ASSERT_TRUE(Zones()[HandleCode::TopLeft].Present());
    EXPECT_EQ(*Zones()[HandleCode::TopLeft].Left, Slot().ShowLeft - 3);
    EXPECT_EQ(*Zones()[HandleCode::BottomRight].Bottom, Slot().ShowTop + Slot().ShowHeight + 3);
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(VagueArea, ABandDrawnBackwardsGivesTheSameArea) {
    ASSERT_TRUE(MakeVagueArea(t.ctx, 113, 188, 38, 76, 0));
    EXPECT_EQ(Mm(), (std::vector<double>{10, 20, 20, 30}));
}

TEST_F(VagueArea, ABandWithoutWidthOrHeightLeavesNoArea) {
    struct Case {
        int x1, y1, x2, y2;
    };
    // A click; a band one pixel wide (0 mm) and 90 pixels high (24 mm); the
    // same lying down.
    for (const Case c : {Case{50, 50, 50, 50}, Case{50, 10, 50, 99}, Case{10, 50, 99, 50}}) {
        ASSERT_TRUE(MakeVagueArea(t.ctx, c.x1, c.y1, c.x2, c.y2, 0));
        EXPECT_EQ(Used(), 0);
        EXPECT_FALSE(Slot().Used());
        EXPECT_FALSE(Element().Visible());
        EXPECT_FALSE(t.ctx.editor.LayoutModified);
    }
    // Slot 0 is free for the next band.
    Draw();
    EXPECT_EQ(Slot().Order, 0);
}

class VagueOrigins : public VagueArea, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(VagueOrigins, PositionTheAreaFromTheirCorner) {
    const std::int32_t origin = GetParam();
    t.ctx.editor.VagueOrigin = origin;
    Draw();
    EXPECT_EQ(Element().Origin, origin);
    const bool fromRight = origin == 2 || origin == 3;
    const bool fromBottom = origin == 1 || origin == 3;
    EXPECT_EQ(Element().PosX, fromRight ? 210 - 10 : 10);
    EXPECT_EQ(Element().PosY, fromBottom ? 297 - 20 : 20);
    EXPECT_EQ(Element().FieldWidth, 20);
    EXPECT_EQ(Element().FieldHeight, 30);
    // Read back it is the same area, in the same place on the screen.
    EXPECT_EQ(Mm(), (std::vector<double>{10, 20, 20, 30}));
    EXPECT_EQ(Slot().ShowLeft, 38);
    EXPECT_EQ(Slot().ShowTop, 76);
}

INSTANTIATE_TEST_SUITE_P(Corners, VagueOrigins, ::testing::Values(0, 1, 2, 3));

TEST_F(VagueArea, IsLaidOutAgainAtANewZoomWithItsHandles) {
    Draw();
    EXPECT_EQ(Slot().ShowLeft, 38);
    EXPECT_EQ(Slot().ShowWidth, 76);
    // The zoom tool gives every element its zoom, then refreshes.
    Element().Zoom = 50;
    ZoomTo(t, 50);
    EXPECT_EQ(Slot().ShowLeft, 19);
    EXPECT_EQ(Slot().ShowWidth, 38);
    EXPECT_EQ(Mm(), (std::vector<double>{10, 20, 20, 30}));
    EXPECT_TRUE(Slot().Selected);
    EXPECT_EQ(*Zones()[HandleCode::TopLeft].Left, 19 - 3);
    EXPECT_TRUE(Element().Visible());
}

TEST_F(VagueArea, MovesByWholeMillimetresAndStaysOnTheImage) {
    Draw();
    ASSERT_TRUE(MoveVague(t.ctx, {0}, 38, -19));  // 10.05 and -5.03 mm
    EXPECT_EQ(Mm(), (std::vector<double>{20, 15, 20, 30}));
    ASSERT_TRUE(MoveVague(t.ctx, {0}, 1, 1));  // 0.26 mm: no move
    EXPECT_EQ(Mm(), (std::vector<double>{20, 15, 20, 30}));
    ASSERT_TRUE(MoveVague(t.ctx, {0}, -1000, -1000));
    EXPECT_EQ(Mm(), (std::vector<double>{0, 0, 20, 30}));
    ASSERT_TRUE(MoveVague(t.ctx, {0}, 5000, 5000));
    EXPECT_EQ(Mm(), (std::vector<double>{190, 267, 20, 30}));
    EXPECT_TRUE(Element().Visible());
}

TEST_F(VagueArea, ResizesToTheFramesRectangleKeptOnTheImage) {
    Draw();
    // 700 px is 185 mm, 200 px 53 mm: too far right, moved back.
    ASSERT_TRUE(ResizeVagueArea(t.ctx, {0}, 700, 100, 200, 76, 7, 0));
    EXPECT_EQ(Mm(), (std::vector<double>{157, 26, 53, 20}));
}

TEST_F(VagueArea, RefusesAResizeWithoutSizeOrOnTheFarEdge) {
    Draw();
    const FieldSlot before = Slot();
    struct Case {
        int left, top, width, height;
    };
    // 1 pixel is 0 mm; 794 px is exactly 210 mm, 1123 px 297 mm.
    for (const Case c : {Case{100, 100, 1, 76}, Case{100, 100, 76, 1}, Case{794, 100, 76, 76},
                         Case{100, 1123, 76, 76}}) {
        ASSERT_TRUE(ResizeVagueArea(t.ctx, {0}, c.left, c.top, c.width, c.height, 7, 0));
        EXPECT_EQ(Mm(), (std::vector<double>{10, 20, 20, 30}));
        EXPECT_EQ(Slot().ShowLeft, before.ShowLeft);
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(VagueArea, AResizeIsTestedAgainstTheGuidelinesButNotSnapped) {
    const std::int16_t g = AddGuideline(t, GuideDirection::Vertical, 80);  // 302 px
    Draw();
    ASSERT_TRUE(ClrAbsorbWork(t.ctx));
    AbsorbWork& w = t.ctx.overlays.absorbWork;
    ASSERT_TRUE(GetTrgGuideline(t.ctx, false, w.GuideList, w.GuideCount));
    ASSERT_TRUE(ResizeVagueArea(t.ctx, {0}, 298, 100, 100, 76, 7, 0));
    EXPECT_EQ(w.AbsorbFlags, AbsorbEdge::Left);
    EXPECT_EQ(w.VGuideNo, GuidelineAt(t.ctx, g).UniqueNo);
    EXPECT_EQ(Position().x, 79);  // 298 px, not the guideline's 80 mm
}

TEST_F(VagueArea, IsHitOnItsEdgesAndNeverByABand) {
    Draw();
    const FieldSlot& s = Slot();
    const auto hit = [&](int x, int y, std::optional<double> x2 = std::nullopt,
                         std::optional<double> y2 = std::nullopt) {
        List areas{77};
        std::int16_t count = 9;
        EXPECT_TRUE(GetHitVague(t.ctx, x, y, x2, y2, true, areas, count));
        EXPECT_EQ(areas, count > 0 ? List{0} : List{77});  // written only on a hit
        return count;
    };
    EXPECT_EQ(hit(s.ShowLeft, s.ShowTop), 1);
    EXPECT_EQ(hit(s.ShowLeft + s.ShowWidth, s.ShowTop + s.ShowHeight), 1);
    EXPECT_EQ(hit(s.ShowLeft + s.ShowWidth + 1, s.ShowTop), 0);
    EXPECT_EQ(hit(s.ShowLeft - 1, s.ShowTop), 0);
    EXPECT_EQ(hit(0, 0, 1000.0, 1000.0), 0);
}

TEST_F(VagueArea, IsSelectedAndUnselectedWithItsHandleZones) {
    ASSERT_TRUE(SelectVague(t.ctx));  // no area: nothing happens
    EXPECT_FALSE(Slot().Selected);
    Draw();
    ASSERT_TRUE(UnselectVague(t.ctx));
    EXPECT_FALSE(Slot().Selected);
    EXPECT_FALSE(Element().SelectMode());
    for (int h = 0; h < HandleCode::Count; ++h) EXPECT_FALSE(Zones()[h].Present());
    ASSERT_TRUE(SelectVague(t.ctx));
    EXPECT_TRUE(Slot().Selected);
    for (int h = 0; h < HandleCode::Count; ++h) EXPECT_TRUE(Zones()[h].Present());
    // Unselecting the fields unselects the area too.
    ASSERT_TRUE(ClrSelected(t.ctx, false));
    EXPECT_FALSE(Slot().Selected);
    EXPECT_FALSE(Zones()[HandleCode::TopLeft].Present());
}

TEST_F(VagueArea, DeletingWithoutAnAreaChangesNothing) {
    ASSERT_TRUE(DelteVagueArea(t.ctx));
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(t.ctx.editor.mouse.VagueEditMode, VagueEditMode::NewArea);
}

TEST_F(VagueArea, DeletingFreesTheSlotAndMarksTheLayoutModified) {
    Draw();
    t.ctx.editor.LayoutModified = false;
    ASSERT_TRUE(DelteVagueArea(t.ctx));
    EXPECT_EQ(Used(), 0);
    EXPECT_EQ(Slot().Order, SlotOrder::Free);
    EXPECT_FALSE(Slot().Selected);
    EXPECT_EQ(Slot().ShowWidth, 0);
    EXPECT_FALSE(Element().Visible());
    EXPECT_EQ((std::vector<int>{Element().PosX, Element().PosY, Element().FieldWidth, Element().FieldHeight}),
              (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(t.ctx.editor.mouse.VagueEditMode, VagueEditMode::Idle);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    // A deleted area offers no handles.
    EXPECT_FALSE(Zones()[HandleCode::TopLeft].Present());
}

// The menus and tools refreshed after a deletion see the layout modified
// (the save commands follow it): the flag is set before the first refresh
// writes to the toolbar control, which holds the menus as well.
TEST_F(VagueArea, DeletingMarksTheLayoutModifiedBeforeTheMenusAreRefreshed) {
    Draw();
    t.ctx.editor.LayoutModified = false;
    std::vector<bool> modifiedAtRefresh;
    t.ctx.frmMain.SSActiveToolBars1.changed = [&](const ToolbarChange&) {
        modifiedAtRefresh.push_back(t.ctx.editor.LayoutModified);
    };
    ASSERT_TRUE(DelteVagueArea(t.ctx));
    t.ctx.frmMain.SSActiveToolBars1.changed = nullptr;
    ASSERT_FALSE(modifiedAtRefresh.empty());
    EXPECT_EQ(std::count(modifiedAtRefresh.begin(), modifiedAtRefresh.end(), false), 0);
}

TEST_F(VagueArea, FollowsAScrollWithItsSize) {
    Draw();
    const float width = Element().Width;
    t.ctx.frmMain.ledWorkArea.ImageDisplayLeft = -100;
    t.ctx.frmMain.ledWorkArea.ImageDisplayTop = -50;
    ASSERT_TRUE(ScrollVagueArea(t.ctx));
    EXPECT_EQ(Element().Left, (Slot().CtlX - 100) * 15.0f);
    EXPECT_EQ(Element().Top, (Slot().CtlY - 50) * 15.0f);
    EXPECT_EQ(Element().Width, width);
    EXPECT_TRUE(Element().Visible());
}

TEST_F(VagueArea, AnAreaItsElementRefusesIsRemovedAndReported) {
    // A zoom tool without a number gives the element zoom 0, which it
    // cannot lay out.
    t.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Zoom).ComboBox().SetText(QString());
    EXPECT_FALSE(MakeVagueArea(t.ctx, 38, 76, 113, 188, 0));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts().front().endsWith(" ShowVagueArea"));
    EXPECT_EQ(Used(), 0);
    EXPECT_FALSE(Element().Visible());
    EXPECT_EQ(Element().FieldWidth, 0);

    // The same for an area read from a file into element 0.
    Element().Zoom = 0;
    Element().PosX = 10;
    std::vector<FieldShowPos> pos{FieldShowPos{0, 10, 20, 20, 30}};
    EXPECT_FALSE(ShowVagueArea(t.ctx, pos, true, false));
    EXPECT_EQ(Used(), 0);
    EXPECT_EQ(Element().PosX, 0);
}

TEST_F(VagueArea, UndoLeavesTheAreaAsItIs) {
    AddField(t, FieldKindCode::Rectangle, 100, 100, 20, 20);
    ASSERT_TRUE(StockUndo(t.ctx));
    Draw();
    ASSERT_TRUE(MoveVague(t.ctx, {0}, 38, 0));
    ASSERT_TRUE(SetUndo(t.ctx));
    EXPECT_EQ(Mm(), (std::vector<double>{20, 20, 20, 30}));
    EXPECT_TRUE(Slot().Selected);
    EXPECT_TRUE(Element().Visible());
}

}  // namespace
