/*
 * Checks guidelines from the reserving of a table slot to the drawing, listing, hit testing and
 * scrolling of their lines. One slot number indexes the table entry, its line and its selection
 * mark, so the tests compare all three through it. A position goes through three units:
 * millimetres in Pos, display pixels without the scroll in ScreenPos, and twips with the scroll
 * added in the line controls, at 15 twips a pixel. Order ties the rest together, as it sorts the
 * lists and settles which of two close guidelines is hit.
 */
#include "overlays/Guidelines.h"

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::int16_t>;

// Each test starts with its own context and an empty guideline table, so the first guideline added
// gets slot 0 and slot numbers can be written as literals.
class Guidelines : public ::testing::Test {
protected:
    Guidelines() { SetUpWorkArea(t); }

    GuidelineInfo& G(std::int16_t slot) { return GuidelineAt(t.ctx, slot); }
    LineControlModel& Line(std::int16_t slot) { return t.ctx.frmMain.Guideline[slot]; }
    LineControlModel& Mark(std::int16_t slot) { return t.ctx.frmMain.GuidelineSelect[slot]; }

    // The count goes in as the number of entries the caller already has and comes back as the new
    // total; the list is then cut to it, so spare elements cannot spoil a comparison. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    List Listed(bool selectedOnly, List start = {}) {
        std::int16_t count = static_cast<std::int16_t>(start.size());
        EXPECT_TRUE(GetTrgGuideline(t.ctx, selectedOnly, start, count));
        start.resize(static_cast<std::size_t>(count));
        return start;
    }

    // The slot starts at 99, which is neither a slot nor the -1 of a miss, so a call that leaves
    // it unwritten shows up.
    std::int16_t Hit(std::int32_t x, std::int32_t y) {
        std::int16_t slot = 99;
        EXPECT_TRUE(GetHitGuideline(t.ctx, x, y, slot));
        return slot;
    }

    TestContext t;
};

TEST_F(Guidelines, ReservingLoadsTheLinesOfSlotsAboveZeroHidden) {
    std::int16_t slot = -1;
    ASSERT_TRUE(ReserveNewGuideline(t.ctx, slot));
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(G(0).Order, GuideOrder::Reserved);
    EXPECT_FALSE(t.ctx.frmMain.Guideline.Exists(1));

    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(ReserveNewGuideline(t.ctx, slot));
    EXPECT_EQ(slot, 3);
    ASSERT_TRUE(t.ctx.frmMain.Guideline.Exists(3));
    ASSERT_TRUE(t.ctx.frmMain.GuidelineSelect.Exists(3));
    EXPECT_FALSE(Line(3).Visible());
    EXPECT_FALSE(Mark(3).Visible());
}

TEST_F(Guidelines, AFullTableReservesNothingAndSucceeds) {
    std::int16_t slot = -1;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(ReserveNewGuideline(t.ctx, slot));
    const auto before = t.ctx.overlays.GuidelineTable;
    // The slot still holds 9 from the tenth call, so the -1 below proves that the full table
    // resets it.
    ASSERT_TRUE(ReserveNewGuideline(t.ctx, slot));
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(t.ctx.overlays.GuidelineTable, before);
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(Guidelines, ListingSortsByOrderWithReservedSlotsFirstAndKeepsTheCallersEntries) {
    // Slots 0, 1 and 2 with orders 2, 2 and 1: the exchange sort swaps slot
    // 2 to the front and leaves the equal orders as the swap left them.
    for (std::int16_t order : {2, 2, 1}) {
        const std::int16_t s = AddGuideline(t, GuideDirection::Horizontal, 10);
        G(s).Order = order;
    }
    // Slots 0, 1, 2 become 2, 1, 0 by the one swap of first and last. A stable sort would give 2,
    // 0, 1, so this pins the order of ties too.
    EXPECT_EQ(Listed(false), (List{2, 1, 0}));

    std::int16_t reserved = -1;
    ASSERT_TRUE(ReserveNewGuideline(t.ctx, reserved));
    EXPECT_EQ(Listed(false).front(), reserved);

    // Two entries on entry stay and are sorted with the rest (slot 2 has
    // order 1, slot 0 order 2).
    G(reserved) = GuidelineInfo{};
    // The used slots are appended to give 2, 0, 0, 1, 2 with orders 1, 2, 2, 2, 1. Swapping the
    // second entry with the last gives the expected list, duplicates included.
    EXPECT_EQ(Listed(false, List{2, 0}), (List{2, 2, 0, 1, 0}));

    std::int16_t one = 1;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, one));
    EXPECT_EQ(Listed(true), (List{1}));
}

TEST_F(Guidelines, ShowingClampsIntoTheImageAndPlacesTheLines) {
    struct Case {
        std::int32_t direction, pos, stored;
    };
    const Case cases[] = {
        {GuideDirection::Horizontal, 300, 297},
        {GuideDirection::Horizontal, -4, 0},
        {GuideDirection::Vertical, 250, 210},
        {GuideDirection::Vertical, 100, 100},
    };
    for (const Case& c : cases) {
        const std::int16_t s = AddGuideline(t, c.direction, c.pos);
        EXPECT_EQ(G(s).Pos, c.stored) << c.pos;
    }

    // 100 % on any resolution: 96 / 25.4 display pixels per millimetre.
    // Scrolled by (-20, -30): a vertical line at 100 mm is 378 pixels in,
    // its mark one twip to the left, both over the displayed height.
    t.ctx.frmMain.ledWorkArea.ImageDisplayLeft = -20;
    t.ctx.frmMain.ledWorkArea.ImageDisplayTop = -30;
    // Slot 3 holds the fourth case, the vertical guideline at 100 mm. ScreenPos leaves the scroll
    // out; only the line's coordinates take it in.
    ASSERT_TRUE(ShowGuideline(t.ctx, {3}, false, false));
    EXPECT_EQ(G(3).ScreenPos, 378);
    EXPECT_FLOAT_EQ(Line(3).X1, (378 - 20) * 15.0f);
    EXPECT_FLOAT_EQ(Line(3).X2, Line(3).X1);
    EXPECT_FLOAT_EQ(Mark(3).X1, Line(3).X1 - 1);
    EXPECT_FLOAT_EQ(Line(3).Y1, -30 * 15.0f);
    EXPECT_FLOAT_EQ(Line(3).Y2, (-30 + t.ctx.overlays.ViewImageHeight - 1) * 15.0f);
    EXPECT_TRUE(Line(3).Visible());
    EXPECT_FALSE(Mark(3).Visible());

    ASSERT_TRUE(ShowGuideline(t.ctx, {0}, false, false));
    EXPECT_FLOAT_EQ(Line(0).Y1, (-30 + G(0).ScreenPos) * 15.0f);
    EXPECT_FLOAT_EQ(Mark(0).Y1, Line(0).Y1 - 1);
    EXPECT_FLOAT_EQ(Line(0).X2, (-20 + t.ctx.overlays.ViewImageWidth - 1) * 15.0f);
}

TEST_F(Guidelines, ScreenPositionsRoundHalfUp) {
    const std::int16_t s = AddGuideline(t, GuideDirection::Vertical, 1);
    t.ctx.editor.baseImage.DotsPerMm = 1;
    // With 1 mm and 1 dot per mm the pixel position is the rounded scale itself. 2.5 is the
    // telling case: rounding half to even would give 2, not 3.
    for (const auto& [scale, px] : {std::pair{7.5, 8}, std::pair{7.49, 7}, std::pair{2.5, 3}}) {
        t.ctx.editor.view.DisplayScale = scale;
        ASSERT_TRUE(ShowGuideline(t.ctx, {s}, false, false));
        EXPECT_EQ(G(s).ScreenPos, px) << scale;
    }
}

TEST_F(Guidelines, RankingCountsRankedSlotsAndRestacksLines) {
    const std::int16_t a = AddGuideline(t, GuideDirection::Horizontal, 10);
    const std::int16_t b = AddGuideline(t, GuideDirection::Horizontal, 20);
    const std::int16_t c = AddGuideline(t, GuideDirection::Vertical, 30);
    EXPECT_EQ(G(a).Order, 0);
    EXPECT_EQ(G(c).Order, 2);
    // The newest lines lie in front of their kind, every guideline line in
    // front of every selection mark.
    for (std::int16_t s : {a, b}) {
        EXPECT_GT(Line(c).StackRank(), Line(s).StackRank());
        EXPECT_GT(Mark(c).StackRank(), Mark(s).StackRank());
    }
    // Line a is the oldest, so if it lies above each mark, the newer lines do as well.
    for (std::int16_t s : {a, b, c}) EXPECT_GT(Line(a).StackRank(), Mark(s).StackRank());

    // Listed guidelines that already carry a rank count too.
    ASSERT_TRUE(ShowGuideline(t.ctx, {a, b, c}, true, false));
    // Three slots are ranked before the call, so the new ranks start at 3. Leaving the listed ones
    // out of the count would give 0, 1 and 2 again.
    EXPECT_EQ(G(a).Order, 3);
    EXPECT_EQ(G(b).Order, 4);
    EXPECT_EQ(G(c).Order, 5);
}

TEST_F(Guidelines, ShowingSelectsOrKeepsTheSelection) {
    const std::int16_t a = AddGuideline(t, GuideDirection::Horizontal, 10);
    const std::int16_t b = AddGuideline(t, GuideDirection::Vertical, 20);
    std::int16_t slot = a;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    // False as the last argument means keep, not deselect: a stays selected and b stays
    // unselected.
    ASSERT_TRUE(ShowGuideline(t.ctx, {a, b}, false, false));
    EXPECT_TRUE(G(a).Selected);
    EXPECT_TRUE(Mark(a).Visible());
    EXPECT_FALSE(G(b).Selected);
    ASSERT_TRUE(ShowGuideline(t.ctx, {a, b}, false, true));
    EXPECT_TRUE(G(b).Selected);
    EXPECT_TRUE(Mark(b).Visible());
}

TEST_F(Guidelines, HitsWithinThreePixelsOnTheImageAndPrefersTheNewest) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 100);  // ScreenPos 378
    EXPECT_EQ(Hit(375, 50), v);
    EXPECT_EQ(Hit(381, 50), v);
    EXPECT_EQ(Hit(374, 50), -1);
    EXPECT_EQ(Hit(382, 50), -1);
    EXPECT_EQ(Hit(378, t.ctx.overlays.ViewImageHeight - 1), v);
    EXPECT_EQ(Hit(378, t.ctx.overlays.ViewImageHeight), -1);

    const std::int16_t w = AddGuideline(t, GuideDirection::Vertical, 101);  // ScreenPos 382
    // Pixel 380 is two away from both 378 and 382, so distance cannot decide and the higher Order
    // does.
    EXPECT_EQ(Hit(380, 50), w);
    // Raising the older guideline above the other's rank of 1 turns the result round, which shows
    // that the slot number plays no part.
    G(v).Order = 7;
    EXPECT_EQ(Hit(380, 50), v);
}

TEST_F(Guidelines, ScrollingMovesTheLinesAndKeepsTheScreenPosition) {
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 50);
    std::int16_t slot = h;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    const std::int32_t screenPos = G(h).ScreenPos;
    t.ctx.frmMain.ledWorkArea.ImageDisplayLeft = -120;
    t.ctx.frmMain.ledWorkArea.ImageDisplayTop = -40;
    t.ctx.editor.view.DisplayScale *= 2;  // not read by a scroll
    ASSERT_TRUE(ScrollGuideline(t.ctx));
    // 50 mm is pixel 189; working it out again at the doubled scale would give 378.
    EXPECT_EQ(G(h).ScreenPos, screenPos);
    EXPECT_FLOAT_EQ(Line(h).Y1, (-40 + screenPos) * 15.0f);
    EXPECT_FLOAT_EQ(Line(h).X1, -120 * 15.0f);
    EXPECT_TRUE(Line(h).Visible());
    EXPECT_TRUE(Mark(h).Visible());
}

}  // namespace
