/*
 * Checks the field table: which slots are listed and in what order, which are hit by a point or a
 * rubber band, how a free slot is reserved, and how selecting marks a field. The fixture fills
 * slots by hand, and the hit tests then work from the show rectangles and orders stored there. A
 * slot number also picks the layout element and the handle zones, so these have to stay in step.
 * Outcomes are told apart by the return value, the output arguments and the recorded messages.
 */
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"
#include "fakes/TestContext.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::int16_t>;

// A field table with fields placed the way field display places them: the
// element laid out for a rectangle in mm at 100 %, the slot given its
// geometry and a z-order.
class FieldTable : public ::testing::Test {
protected:
    FieldTable() {
        // The page size has to match the one Show hands to the layout calls, 210 x 297 mm. The
        // guideline table gets its size here because the last test reserves slot 1 in it.
        t.ctx.editor.baseImage.BaseImageWidthMm = 210;
        t.ctx.editor.baseImage.BaseImageHeightMm = 297;
        SizeGuidelineTable(t.ctx, 3);
    }

    FieldSlot& Slot(std::int16_t n) { return t.ctx.fields.FieldTable[static_cast<std::size_t>(n)]; }

    // Shows field n of a kind over the mm rectangle (a line: its two points)
    // with z-order `order`.
    LayoutFieldModel& Show(std::int16_t n, std::int16_t order, std::int32_t kind, FieldRect mm) {
        auto& array = t.ctx.frmMain.LayoutField;
        // Element 0 exists from the start, and a slot may be shown twice, so an element is loaded
        // when it is missing and reused otherwise. ReserveNewField fails on an element that is
        // already there, as a test below shows.
        LayoutFieldModel& e = array.Exists(n) ? array[n] : array.Load(n);
        e.FieldKind = kind;
        FieldMargin margin;
        FieldRect out;
        const BaseImageInfo info{1, 210, 297, 200};
        // Lines, rectangles and circles go through the figure layout, other kinds through the
        // general one. The string limit of 10000 x 10000 pixels is far beyond the sizes shown
        // here, so it does not affect a result.
        const bool ok = kind == FieldKindCode::Line || kind == FieldKindCode::Rectangle ||
                                kind == FieldKindCode::Circle
                            ? e.CalcShowRectFigure(margin, mm, out, info)
                            : e.CalcShowRect(margin, mm, out, info, StringLimitPx{10000, 10000});
        EXPECT_TRUE(ok);
        FieldSlot& s = Slot(n);
        s.Order = order;
        s.CtlX = out.Left - margin.Left;
        s.CtlY = out.Top - margin.Top;
        s.ShowLeft = out.Left;
        s.ShowTop = out.Top;
        s.ShowWidth = out.Width;
        s.ShowHeight = out.Height;
        return e;
    }

    // Sets a slot's show rectangle directly, in work-area pixels.
    void ShowAt(std::int16_t n, std::int16_t order, std::int32_t l, std::int32_t t0, std::int32_t w,
                std::int32_t h) {
        // Show comes first so that the element exists and the slot is filled; then the show
        // rectangle alone is replaced. The element keeps the layout of the 10 mm square, so this
        // is for tests that read the slot's rectangle.
        Show(n, order, FieldKindCode::Rectangle, FieldRect{0, 0, 10, 10});
        FieldSlot& s = Slot(n);
        s.ShowLeft = l;
        s.ShowTop = t0;
        s.ShowWidth = w;
        s.ShowHeight = h;
    }

    List Hits(std::int32_t x, std::int32_t y, std::optional<double> x2 = std::nullopt,
              std::optional<double> y2 = std::nullopt, bool firstOnly = false) {
        List list;
        std::int16_t count = 0;
        EXPECT_TRUE(GetHitField(t.ctx, x, y, x2, y2, firstOnly, list, count));
        // The count says how many entries are valid. GetHitField does not clear the list when
        // nothing is hit, as the empty-table test shows.
        list.resize(static_cast<std::size_t>(count));
        return list;
    }

    TestContext t;
};

TEST_F(FieldTable, EmptyTableListsNothingAndHitsNothing) {
    List list{42};
    std::int16_t count = 9;
    ASSERT_TRUE(GetTrgField(t.ctx, false, list, count, true));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(list.empty());

    // Old entries fare differently in the two calls: GetTrgField empties the list, while
    // GetHitField leaves 7 and 8 in it and reports 0.
    List hits{7, 8};
    ASSERT_TRUE(GetHitField(t.ctx, 10, 10, std::nullopt, std::nullopt, false, hits, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(hits, (List{7, 8}));
}

TEST_F(FieldTable, ListingSortsByZOrderWithReservedSlotsFirst) {
    ShowAt(0, 4, 0, 0, 10, 10);
    ShowAt(1, 1, 0, 0, 10, 10);
    ShowAt(5, 2, 0, 0, 10, 10);
    // Slots 3 and 7 have no element loaded here and are listed all the same. Sorted, they come
    // ahead of the orders 1, 2 and 4.
    Slot(3).Order = SlotOrder::Reserved;
    Slot(7).Order = SlotOrder::Reserved;
    Slot(5).Selected = true;
    Slot(3).Selected = true;

    struct Case {
        bool selectedOnly, sorted;
        List expected;
    };
    const Case cases[] = {
        {false, false, {0, 1, 3, 5, 7}},
        {false, true, {7, 3, 1, 5, 0}},  // equal orders in reverse slot order
        {true, false, {3, 5}},
        {true, true, {3, 5}},
    };
    for (const Case& c : cases) {
        List list;
        std::int16_t count = 0;
        ASSERT_TRUE(GetTrgField(t.ctx, c.selectedOnly, list, count, c.sorted));
        EXPECT_EQ(list, c.expected);
        EXPECT_EQ(count, static_cast<std::int16_t>(c.expected.size()));
    }
}

TEST_F(FieldTable, VagueAreasAreListedInSlotOrder) {
    t.ctx.overlays.VagueAreaTable[4].Order = 0;
    t.ctx.overlays.VagueAreaTable[0].Order = SlotOrder::Reserved;
    t.ctx.overlays.VagueAreaTable[4].Selected = true;
    List list;
    std::int16_t count = 0;
    ASSERT_TRUE(GetTrgVagueArea(t.ctx, false, list, count, true));
    EXPECT_EQ(list, (List{0, 4}));
    ASSERT_TRUE(GetTrgVagueArea(t.ctx, true, list, count, false));
    EXPECT_EQ(list, (List{4}));
}

TEST_F(FieldTable, PointHitsAreTopMostFirstWithInclusiveEdges) {
    ShowAt(0, 4, 10, 10, 100, 100);
    ShowAt(1, 1, 10, 10, 100, 100);
    ShowAt(5, 2, 50, 50, 20, 20);
    EXPECT_EQ(Hits(60, 60), (List{0, 5, 1}));
    EXPECT_EQ(Hits(60, 60, std::nullopt, std::nullopt, true), (List{0}));
    EXPECT_EQ(Hits(110, 110), (List{0, 1}));  // right and bottom edges
    EXPECT_EQ(Hits(10, 10), (List{0, 1}));
    EXPECT_EQ(Hits(111, 60), (List{}));
    // Field 5 covers 50 to 70 on both axes: x = 70 is still on its edge, but y = 71 is one past
    // it.
    EXPECT_EQ(Hits(70, 71), (List{0, 1}));
}

TEST_F(FieldTable, LinesAreHitInABandAcrossTheirAxis) {
    // At 100 %, 3.7795 px per mm: 40 mm -> 151 px, 10 mm -> 38 px, ...
    Show(0, 0, FieldKindCode::Line, FieldRect{40, 10, 40, 30});   // vertical
    Show(1, 1, FieldKindCode::Line, FieldRect{80, 60, 120, 60});  // horizontal
    Show(2, 2, FieldKindCode::Line, FieldRect{100, 100, 120, 130});  // slanted
    const FieldSlot& v = Slot(0);
    const FieldSlot& h = Slot(1);
    const FieldSlot& s = Slot(2);
    ASSERT_EQ(v.ShowWidth, 0);
    ASSERT_EQ(h.ShowHeight, 0);

    struct Case {
        std::int32_t x, y;
        List expected;
    };
    // An upright or level line has a show rectangle without width or height, so it is widened by 3
    // pixels to each side: an offset of 3 hits, 4 misses. The slanted line has an area of its own
    // and gets no band, so one pixel outside its rectangle already misses.
    const Case cases[] = {
        {v.ShowLeft - 3, v.ShowTop + 5, {0}},
        {v.ShowLeft + 3, v.ShowTop + 5, {0}},
        {v.ShowLeft - 4, v.ShowTop + 5, {}},
        {v.ShowLeft, v.ShowTop - 1, {}},  // no band along the line
        {h.ShowLeft + 5, h.ShowTop - 3, {1}},
        {h.ShowLeft + 5, h.ShowTop + 3, {1}},
        {h.ShowLeft + 5, h.ShowTop + 4, {}},
        {s.ShowLeft, s.ShowTop, {2}},
        {s.ShowLeft - 1, s.ShowTop, {}},
        {s.ShowLeft + s.ShowWidth, s.ShowTop + s.ShowHeight + 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Hits(c.x, c.y), c.expected) << c.x << "," << c.y;

    // A line whose two points coincide is widened both ways.
    Show(3, 3, FieldKindCode::Line, FieldRect{150, 150, 150, 150});
    // 3 pixels to each side make 6 in both directions, since a single point has neither width nor
    // height.
    PosRect r;
    ASSERT_TRUE(CheckUpdImageCombo(t.ctx, 3, r));
    EXPECT_EQ(r.right - r.left, 6);
    EXPECT_EQ(r.bottom - r.top, 6);
}

TEST_F(FieldTable, RubberBandHitsFieldsWhollyInside) {
    ShowAt(0, 0, 10, 10, 20, 20);
    ShowAt(1, 1, 40, 40, 20, 20);
    Show(2, 2, FieldKindCode::Line, FieldRect{5, 3, 5, 10});  // vertical: no band here
    const FieldSlot& line = Slot(2);
    EXPECT_EQ(Hits(0, 0, 60.0, 60.0), (List{2, 1, 0}));
    // Field 1 covers 40 to 60, so a band ending at 59 leaves it out; the next one starts at 11 and
    // leaves out field 0, which starts at 10. A shared edge counts as inside.
    EXPECT_EQ(Hits(10, 10, 59.0, 60.0), (List{2, 0}));  // field 1 one pixel out
    EXPECT_EQ(Hits(11, 10, 60.0, 60.0), (List{2, 1}));
    EXPECT_EQ(Hits(line.ShowLeft, line.ShowTop, line.ShowLeft + 0.0, line.ShowTop + line.ShowHeight + 0.0),
              (List{2}));
    // With one of the two far coordinates missing the call is neither a point nor a band, and it
    // succeeds with no hits.
    EXPECT_EQ(Hits(0, 0, 60.0, std::nullopt), (List{}));
    EXPECT_EQ(Hits(0, 0, std::nullopt, 60.0), (List{}));
    EXPECT_EQ(Hits(0, 0, 60.0, 60.0, true), (List{2}));
}

TEST_F(FieldTable, ReserveTakesTheLowestFreeSlotAndLoadsItsElement) {
    for (std::int16_t n = 0; n < 5; ++n) ShowAt(n, n, 0, 0, 5, 5);
    Slot(2) = FieldSlot{};
    // Slot and element have to be freed together: an element left behind in a free slot makes the
    // reservation fail.
    t.ctx.frmMain.LayoutField.Unload(2);

    std::int16_t slot = 0;
    bool ok = false;
    ASSERT_TRUE(ReserveNewField(t.ctx, slot, ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(Slot(2).Order, SlotOrder::Reserved);
    ASSERT_TRUE(t.ctx.frmMain.LayoutField.Exists(2));
    EXPECT_FALSE(t.ctx.frmMain.LayoutField[2].Visible());
    EXPECT_EQ(t.ctx.frmMain.LayoutField[2].Container, &t.ctx.frmMain.ledWorkArea);
}

TEST_F(FieldTable, ReservingSlotZeroResetsElementZero) {
    // Element 0 is there without being loaded, so reserving slot 0 has to reset its kind, text and
    // visibility; otherwise the new field would start out as the old circle.
    LayoutFieldModel& e0 = t.ctx.frmMain.LayoutField[0];
    e0.FieldKind = FieldKindCode::Circle;
    e0.DispString = "old";
    e0.SetVisible(true);
    Slot(0).GroupNo = 3;  // left as it is

    std::int16_t slot = -5;
    bool ok = false;
    ASSERT_TRUE(ReserveNewField(t.ctx, slot, ok));
    EXPECT_EQ(slot, 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(e0.FieldKind, FieldKindCode::String);
    EXPECT_TRUE(e0.DispString.isEmpty());
    EXPECT_FALSE(e0.Visible());
    EXPECT_EQ(e0.Container, &t.ctx.frmMain.ledWorkArea);
    EXPECT_EQ(Slot(0).GroupNo, 3);
    EXPECT_FALSE(t.ctx.frmMain.LayoutField.Exists(1));
}

TEST_F(FieldTable, AFullTableIsNoFailure) {
    for (auto& s : t.ctx.fields.FieldTable) s.Order = 0;
    // Both outputs start with values other than the expected ones. A full table returns true with
    // ok false and slot -1, whereas a failed load returns false, so a caller has to check the
    // result and ok.
    std::int16_t slot = 0;
    bool ok = true;
    ASSERT_TRUE(ReserveNewField(t.ctx, slot, ok));
    EXPECT_EQ(slot, -1);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FieldTable, AnElementThatCannotBeLoadedMarksNoSlot) {
    // Slot 0 is taken, so the search arrives at slot 1, whose element is there already. The load
    // fails, and slot 1 has to be Free afterwards, or it would stay reserved for a field that was
    // never made.
    Slot(0).Order = 0;
    t.ctx.frmMain.LayoutField.Load(1);  // a stale element of a free slot
    std::int16_t slot = 0;
    bool ok = false;
    EXPECT_FALSE(ReserveNewField(t.ctx, slot, ok));
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(Slot(1).Order, SlotOrder::Free);
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" ReserveNewField"));
}

TEST_F(FieldTable, SelectingPlacesTheHandleZonesInWorkAreaPixels) {
    LayoutFieldModel& e = Show(4, 0, FieldKindCode::Rectangle, FieldRect{20, 30, 40, 10});
    ASSERT_TRUE(ChangeSelectMode(t.ctx, 4, true));
    EXPECT_TRUE(Slot(4).Selected);
    EXPECT_TRUE(e.SelectMode());

    const HandleZoneSet& zones = t.ctx.editor.mouse.FieldHandleZones[4];
    const FieldSlot& s = Slot(4);
    // Each zone is centred on a corner or an edge middle of the show rectangle.
    const std::int32_t right = s.ShowLeft + s.ShowWidth, bottom = s.ShowTop + s.ShowHeight;
    const struct {
        int code;
        std::int32_t cx, cy;
    } expected[] = {
        {HandleCode::TopLeft, s.ShowLeft, s.ShowTop},
        {HandleCode::MiddleLeft, s.ShowLeft, s.ShowTop + s.ShowHeight / 2},
        {HandleCode::BottomRight, right, bottom},
        {HandleCode::TopCentre, s.ShowLeft + s.ShowWidth / 2, s.ShowTop},
    };
    for (const auto& c : expected) {
        const HandleZone& z = zones[c.code];
        ASSERT_TRUE(z.Present()) << c.code;
        EXPECT_EQ((*z.Left + *z.Right) / 2, c.cx) << c.code;
        EXPECT_EQ((*z.Top + *z.Bottom) / 2, c.cy) << c.code;
    }

    ASSERT_TRUE(ChangeSelectMode(t.ctx, 4, false));
    EXPECT_FALSE(Slot(4).Selected);
    EXPECT_FALSE(e.SelectMode());
    for (const HandleZone& z : zones.zones) {
        // Looks at the four coordinates themselves, so a zone with a single leftover edge fails
        // too.
        EXPECT_FALSE(z.Left || z.Top || z.Right || z.Bottom);
    }
}

TEST_F(FieldTable, SelectionFailuresFollowTheConvention) {
    // A free slot without element: reported.
    EXPECT_FALSE(ChangeSelectMode(t.ctx, 8, true));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" ChangeSelectMode"));

    // An element that gives no handles: false without a message, selected.
    LayoutFieldModel& e = t.ctx.frmMain.LayoutField.Load(9);
    EXPECT_FALSE(ChangeSelectMode(t.ctx, 9, true));
    // Still the one message from slot 8. The selected marks are set even though the call returns
    // false, so a caller cannot take false to mean that nothing changed.
    EXPECT_EQ(t.messages->calls.size(), 1u);
    EXPECT_TRUE(Slot(9).Selected);
    EXPECT_TRUE(e.SelectMode());
}

TEST_F(FieldTable, ClearingTheSelectionLeavesGuidelinesUnlessAsked) {
    Show(0, 0, FieldKindCode::String, FieldRect{10, 10, 30, 8});
    Show(6, 1, FieldKindCode::Stamp, FieldRect{50, 50, 20, 20});
    ASSERT_TRUE(ChangeSelectMode(t.ctx, 0, true));
    ASSERT_TRUE(ChangeSelectMode(t.ctx, 6, true));

    LayoutFieldModel& area = t.ctx.frmMain.VagueArea[0];
    area.FieldKind = FieldKindCode::Rectangle;
    FieldMargin m;
    FieldRect out;
    ASSERT_TRUE(area.CalcShowRectFigure(m, FieldRect{0, 0, 50, 50}, out, BaseImageInfo{1, 210, 297, 200}));
    t.ctx.overlays.VagueAreaTable[0].Order = 0;
    // ChangeSelectMode takes a slot of the field table, so the area is marked by hand, in its
    // table entry and in its element; ClrSelected has to clear both.
    t.ctx.overlays.VagueAreaTable[0].Selected = true;
    area.SetSelectMode(true);

    ASSERT_TRUE(ReserveGuidelineSlot(t.ctx, 1));
    GuidelineInfo& guide = t.ctx.overlays.GuidelineTable[1];
    guide.UniqueNo = 1;
    guide.Order = 0;
    std::int16_t slot = 1;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    const LineControlModel& mark = t.ctx.frmMain.GuidelineSelect[1];
    EXPECT_TRUE(mark.Visible());

    ASSERT_TRUE(ClrSelected(t.ctx, false));
    EXPECT_FALSE(Slot(0).Selected);
    EXPECT_FALSE(Slot(6).Selected);
    EXPECT_FALSE(t.ctx.frmMain.LayoutField[6].SelectMode());
    EXPECT_FALSE(t.ctx.editor.mouse.FieldHandleZones[6][HandleCode::TopLeft].Present());
    EXPECT_FALSE(t.ctx.overlays.VagueAreaTable[0].Selected);
    EXPECT_FALSE(area.SelectMode());
    EXPECT_TRUE(guide.Selected);

    // The guideline is still selected from before the first call, so this one shows that the flag
    // clears it and hides its mark as well.
    ASSERT_TRUE(ClrSelected(t.ctx, true));
    EXPECT_FALSE(guide.Selected);
    EXPECT_FALSE(mark.Visible());
    EXPECT_TRUE(t.messages->calls.empty());
}

}  // namespace
