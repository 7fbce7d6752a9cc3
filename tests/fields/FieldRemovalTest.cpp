/*
 * Tests how fields leave the layout and how the remaining ones are laid out again after deleting,
 * zooming or scrolling. A field is a table slot plus a screen element with the same index, and
 * removal has to reset both; element 0 is the exception that stays loaded and is only blanked. The
 * checks also hold FieldCount to the number of shown fields and Order to a run from 0 without
 * gaps. Slots that are reserved but not yet shown are in use without being counted.
 */
#include "fields/FieldRemoval.h"

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::int16_t>;

class FieldRemoval : public ::testing::Test {
protected:
    FieldRemoval() { SetUpWorkArea(t); }

    FieldSlot& Slot(std::int16_t n) { return t.ctx.fields.FieldTable[static_cast<std::size_t>(n)]; }
    LayoutFieldModel& E(std::int16_t n) { return t.ctx.frmMain.LayoutField[n]; }
    // Tells whether the element exists, which is not the same as being visible: element 0 can be
    // loaded and hidden.
    bool Loaded(std::int16_t n) { return t.ctx.frmMain.LayoutField.Exists(n); }

    // The fields are added one after another, so their list position is also their place in the
    // stacking, from the bottom.
    List Fields(int count) {
        List list;
        for (int i = 0; i < count; ++i) list.push_back(AddField(t, FieldKindCode::Rectangle, 10 + i, 10, 5, 5));
        return list;
    }

    TestContext t;
};

TEST_F(FieldRemoval, ClearingAnEmptyTableChangesNothing) {
    // A deliberately wrong count. That it survives shows that clearing an empty table leaves the
    // count alone instead of setting it to 0.
    t.ctx.fields.FieldCount = 5;
    ASSERT_TRUE(ClrField(t.ctx));
    EXPECT_EQ(t.ctx.fields.FieldCount, 5);
}

TEST_F(FieldRemoval, ClearingFreesEverySlotAndKeepsElementZero) {
    const List fields = Fields(3);
    // Slots are reused, so group and guideline numbers left behind would pass to the next field. A
    // free slot has group 0 and guideline -1.
    Slot(0).GroupNo = 4;
    Slot(0).HGuideNo = 2;
    ASSERT_TRUE(ClrField(t.ctx));
    EXPECT_EQ(t.ctx.fields.FieldCount, 0);
    EXPECT_TRUE(Loaded(0));
    EXPECT_FALSE(E(0).Visible());
    EXPECT_FALSE(Loaded(1));
    EXPECT_FALSE(Loaded(2));
    for (std::int16_t n : fields) {
        EXPECT_FALSE(Slot(n).Used());
        EXPECT_EQ(Slot(n).GroupNo, 0);
        EXPECT_EQ(Slot(n).HGuideNo, -1);
    }
    // A field made later in slot 0 belongs to no group.
    AddField(t, FieldKindCode::Circle, 1, 1, 5, 5);
    EXPECT_EQ(Slot(0).GroupNo, 0);
}

TEST_F(FieldRemoval, DeletingClosesTheGapsInTheZOrder) {
    const List fields = Fields(6);
    // Takes the bottom, one from the middle and the top. Fields 1, 3 and 4 remain and close up to
    // 0, 1 and 2.
    ASSERT_TRUE(DeleteField(t.ctx, {fields[0], fields[2], fields[5]}));
    EXPECT_EQ(Slot(fields[1]).Order, 0);
    EXPECT_EQ(Slot(fields[3]).Order, 1);
    EXPECT_EQ(Slot(fields[4]).Order, 2);
    EXPECT_EQ(t.ctx.fields.FieldCount, 3);
    // Element 0 is reset, not unloaded.
    EXPECT_TRUE(Loaded(0));
    EXPECT_FALSE(E(0).Visible());
    // Since element 0 is not unloaded, its text has to be emptied explicitly.
    EXPECT_TRUE(E(0).DispString.isEmpty());
    EXPECT_FALSE(Loaded(fields[2]));

    ASSERT_TRUE(DeleteField(t.ctx, {fields[1], fields[3], fields[4]}));
    EXPECT_EQ(t.ctx.fields.FieldCount, 0);
}

TEST_F(FieldRemoval, OnlyShownFieldsCountAndAFieldListedTwiceGoesOnce) {
    const List fields = Fields(3);
    std::int16_t reserved = -1;
    bool ok = false;
    ASSERT_TRUE(ReserveNewField(t.ctx, reserved, ok));
    // Three entries, but the count drops only from 3 to 2: the repeated field counts once, and the
    // reserved slot was not in the count.
    ASSERT_TRUE(DeleteField(t.ctx, {fields[1], fields[1], reserved}));
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_EQ(t.ctx.fields.FieldCount, 2);
    EXPECT_EQ(Slot(fields[0]).Order, 0);
    EXPECT_EQ(Slot(fields[2]).Order, 1);
    EXPECT_FALSE(Slot(reserved).Used());

    // A field whose element is not loaded is an unexpected error.
    EXPECT_FALSE(DeleteField(t.ctx, {fields[1]}));
    ASSERT_EQ(t.messages->calls.size(), 1u);
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" DeleteField"));
}

TEST_F(FieldRemoval, RefreshingSetsTheScaleFromTheZoomTool) {
    struct Case {
        int zoom, dpi;
        double scale, paintZoom;
    };
    // The scale is zoom / 100 * 96 / dpi: 0.5 * 96 / 200 and 0.75 * 96 / 300 both give 0.24.
    for (const Case& c : {Case{100, 96, 1.0, 100.0}, Case{50, 200, 0.24, 24.0}, Case{75, 300, 0.24, 24.0}}) {
        t.ctx.editor.baseImage.BaseImageDpi = static_cast<std::int16_t>(c.dpi);
        ZoomTo(t, c.zoom);
        EXPECT_DOUBLE_EQ(t.ctx.editor.view.DisplayScale, c.scale);
        EXPECT_DOUBLE_EQ(t.ctx.frmMain.ledWorkArea.PaintZoom, c.paintZoom);
        // Rounded to the nearest pixel: 1654 * 0.24 = 396.96 gives 397.
        EXPECT_EQ(t.ctx.overlays.ViewImageWidth, static_cast<std::int32_t>(std::floor(1654 * c.scale + 0.5)));
    }
    // A resolution of 0 allows no scale, so refreshing must fail with one message.
    t.ctx.editor.baseImage.BaseImageDpi = 0;
    EXPECT_FALSE(RefreshField(t.ctx));
    ASSERT_EQ(t.messages->calls.size(), 1u);
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" RefreshField"));
}

TEST_F(FieldRemoval, RefreshingRenumbersInStackingOrderAndKeepsTheSelectedLook) {
    const List fields = Fields(3);
    // Out of sequence and with gaps: sorted, 2, 4 and 9 become 0, 1 and 2, so field 1 is lowest
    // and field 0 highest.
    Slot(fields[0]).Order = 9;
    Slot(fields[1]).Order = 2;
    Slot(fields[2]).Order = 4;
    ASSERT_TRUE(ChangeSelectMode(t.ctx, fields[2], true));
    const std::int16_t guide = AddGuideline(t, GuideDirection::Vertical, 100);
    // Changing the zoom triggers the refresh that the checks below look at.
    ZoomTo(t, 50);
    EXPECT_EQ(Slot(fields[1]).Order, 0);
    EXPECT_EQ(Slot(fields[2]).Order, 1);
    EXPECT_EQ(Slot(fields[0]).Order, 2);
    EXPECT_EQ(t.ctx.fields.FieldCount, 3);
    EXPECT_TRUE(E(fields[2]).SelectMode());
    // The handle zones must be there again too, as the selected look alone gives the mouse nothing
    // to grab.
    EXPECT_TRUE(t.ctx.editor.mouse.FieldHandleZones[static_cast<std::size_t>(fields[2])][HandleCode::TopLeft].Present());
    EXPECT_EQ(GuidelineAt(t.ctx, guide).ScreenPos, 189);  // 100 mm at 50 %
}

TEST_F(FieldRemoval, RefreshingKeepsSnapStateOnlyWhileNothingDetachesIt) {
    struct Case {
        bool resetAbsorb;
        std::int16_t selGuideCount;
        std::int32_t absorbState;
        bool kept;
    };
    // A single reason is enough to drop the link: the reset flag, a selected guideline, or an
    // element without edge bits. In the last row the guideline numbers are leftovers and are
    // cleared to -1.
    const Case cases[] = {
        {false, 0, AbsorbEdge::Left, true},
        {true, 0, AbsorbEdge::Left, false},
        {false, 1, AbsorbEdge::Left, false},
        {false, 0, 0, false},
    };
    const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 10, 10, 5, 5);
    for (const Case& c : cases) {
        // Set again in each round, because a case that drops the link leaves -1 behind.
        Slot(n).HGuideNo = 3;
        Slot(n).VGuideNo = 4;
        E(n).AbsorbState = c.absorbState;
        t.ctx.fields.ResetAbsorbOnRefresh = c.resetAbsorb;
        t.ctx.overlays.SelGuideCount = c.selGuideCount;
        ASSERT_TRUE(RefreshField(t.ctx));
        EXPECT_EQ(Slot(n).HGuideNo, c.kept ? 3 : -1);
        EXPECT_EQ(Slot(n).VGuideNo, c.kept ? 4 : -1);
        EXPECT_EQ(E(n).AbsorbState, c.kept ? c.absorbState : 0);
    }
}

TEST_F(FieldRemoval, ScrollingMovesTheElementsByTheDisplayOffset) {
    const std::int16_t n = AddField(t, FieldKindCode::Rectangle, 10, 10, 5, 5);
    Slot(n).CtlX = 30;
    Slot(n).CtlY = 10;
    t.ctx.frmMain.ledWorkArea.ImageDisplayLeft = -120;
    t.ctx.frmMain.ledWorkArea.ImageDisplayTop = -40;
    const float width = E(n).Width;
    ASSERT_TRUE(ScrollField(t.ctx));
    // Pixels become twips at 15 per pixel: (30 - 120) * 15 = -1350, and for the top (10 - 40) * 15
    // = -450.
    EXPECT_FLOAT_EQ(E(n).Left, -1350.0f);
    EXPECT_FLOAT_EQ(E(n).Top, -450.0f);
    EXPECT_FLOAT_EQ(E(n).Width, width);
    EXPECT_TRUE(E(n).Visible());
}

TEST_F(FieldRemoval, AReservationNeverShownIsReleased) {
    const std::int16_t shown = AddField(t, FieldKindCode::Rectangle, 10, 10, 5, 5);
    std::int16_t a = -1, b = -1;
    {
        // Releases its fields when the inner block ends, so the checks have to come after the
        // closing brace.
        FieldReservation reservation(t.ctx);
        bool ok = false;
        ASSERT_TRUE(ReserveNewField(t.ctx, a, ok));
        reservation.Add(a);
        ASSERT_TRUE(ReserveNewField(t.ctx, b, ok));
        reservation.Add(b);
        // A field that has been shown is kept even though it is on the list, so a finished command
        // does not lose its new fields.
        reservation.Add(shown);
    }
    EXPECT_FALSE(Slot(a).Used());
    EXPECT_FALSE(Slot(b).Used());
    EXPECT_FALSE(t.ctx.frmMain.LayoutField.Exists(b));
    EXPECT_TRUE(Slot(shown).Used());
}

}  // namespace
