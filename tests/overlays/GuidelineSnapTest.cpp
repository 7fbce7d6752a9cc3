#include "overlays/GuidelineSnap.h"

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/Guidelines.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using List = std::vector<std::int16_t>;

class Snapping : public ::testing::Test {
protected:
    Snapping() { SetUpWorkArea(t); }

    // Makes every used guideline a candidate, as a drag does when it starts.
    AbsorbWork& Candidates() {
        EXPECT_TRUE(ClrAbsorbWork(t.ctx));
        AbsorbWork& w = t.ctx.overlays.absorbWork;
        EXPECT_TRUE(GetTrgGuideline(t.ctx, false, w.GuideList, w.GuideCount));
        return w;
    }

    // Snaps field n to the guideline in `slot` with the given bits.
    void Snap(std::int16_t n, std::int16_t slot, std::int32_t bits) {
        const GuidelineInfo& g = GuidelineAt(t.ctx, slot);
        FieldSlot& s = t.ctx.fields.FieldTable[static_cast<std::size_t>(n)];
        (g.Direction == GuideDirection::Horizontal ? s.HGuideNo : s.VGuideNo) = g.UniqueNo;
        t.ctx.frmMain.LayoutField[n].AbsorbState |= bits;
    }

    List Absorbed(const List& guides, std::optional<bool> h = std::nullopt, std::optional<bool> v = std::nullopt) {
        List fields{77};
        std::int16_t count = 9;
        EXPECT_TRUE(GetAbsorbField(t.ctx, guides, static_cast<std::int16_t>(guides.size()), fields, count, h, v));
        fields.resize(static_cast<std::size_t>(count));
        return fields;
    }

    TestContext t;
};

TEST_F(Snapping, ClearingResetsTheResultAndStartsAtTheMouseDownPoint) {
    AddGuideline(t, GuideDirection::Vertical, 50);
    t.ctx.editor.mouse.MouseDownX = 33;
    t.ctx.editor.mouse.MouseDownY = 44;
    AbsorbWork& w = Candidates();
    w.AbsorbFlags = 5;
    w.FrameLeft = 3;
    ASSERT_TRUE(ClrAbsorbWork(t.ctx));
    EXPECT_EQ(w.GuideCount, 0);
    EXPECT_TRUE(w.GuideList.empty());
    EXPECT_EQ(w.AbsorbFlags, 0);
    EXPECT_EQ(w.HGuideNo, -1);
    EXPECT_EQ(w.FrameLeft, -1);
    EXPECT_EQ(w.FrameBottom, -1);
    EXPECT_EQ(w.CurX, 33);
    EXPECT_EQ(w.CurY, 44);
    // Without candidates nothing is found, and an old result is cleared.
    w.AbsorbFlags = 15;
    ASSERT_TRUE(CheckAbsorb(t.ctx, 189, 189, std::nullopt, std::nullopt, w));
    EXPECT_EQ(w.AbsorbFlags, 0);
}

TEST_F(Snapping, EdgesSnapWithinSevenPixelsFirstCandidateAndFirstEdgeWinning) {
    // Vertical A at 100 px (older), vertical B at 50 px, horizontal H at 200 px.
    t.ctx.editor.baseImage.DotsPerMm = 1;
    t.ctx.editor.view.DisplayScale = 1;
    const std::int16_t a = AddGuideline(t, GuideDirection::Vertical, 100);
    const std::int16_t b = AddGuideline(t, GuideDirection::Vertical, 50);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 200);
    AbsorbWork& w = Candidates();

    struct Case {
        std::int32_t x1, y1;
        std::optional<double> x2, y2;
        std::int32_t bits;
        std::int16_t v, h;
    };
    const Case cases[] = {
        {93, 0, 500, 500, AbsorbEdge::Left, a, -1},
        {107, 0, 500, 500, AbsorbEdge::Left, a, -1},
        {92, 0, 500, 500, 0, -1, -1},
        {108, 0, 500, 500, 0, -1, -1},
        {0, 0, 99.5, 500, AbsorbEdge::Right, a, -1},
        {0, 0, 92.5, 500, 0, -1, -1},
        // Both edges near one guideline: only the first counts.
        {95, 0, 105, 500, AbsorbEdge::Left, a, -1},
        // The left edge in B's band, the right in A's: A is the older candidate.
        {48, 0, 102, 500, AbsorbEdge::Right, a, -1},
        {0, 193, 500, 500, AbsorbEdge::Top, -1, h},
        {0, 0, 500, 206.9, AbsorbEdge::Bottom, -1, h},
        // A single point near a crossing takes both axes.
        {52, 198, std::nullopt, std::nullopt, AbsorbEdge::Left | AbsorbEdge::Top, b, h},
        {52, 198, std::nullopt, 999, AbsorbEdge::Left | AbsorbEdge::Top, b, h},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(CheckAbsorb(t.ctx, c.x1, c.y1, c.x2, c.y2, w));
        EXPECT_EQ(w.AbsorbFlags, c.bits) << c.x1 << "," << c.y1;
        EXPECT_EQ(w.VGuideNo, c.v) << c.x1 << "," << c.y1;
        EXPECT_EQ(w.HGuideNo, c.h) << c.x1 << "," << c.y1;
    }
}

TEST_F(Snapping, ExactTestMatchesMillimetresOrTheSameDisplayPixel) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 100);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 40);
    AbsorbWork& w = Candidates();
    ASSERT_TRUE(CheckAbsorb2(t.ctx, 10, 40, 100, 60, w));
    EXPECT_EQ(w.AbsorbFlags, AbsorbEdge::Right | AbsorbEdge::Top);
    EXPECT_EQ(w.VGuideNo, v);
    EXPECT_EQ(w.HGuideNo, h);
    // 1 mm away: a different pixel at 100 %, the same pixel at 10 %.
    ASSERT_TRUE(CheckAbsorb2(t.ctx, 101, 0, 150, 0, w));
    EXPECT_EQ(w.AbsorbFlags, 0);
    ZoomTo(t, 10);
    w = Candidates();
    ASSERT_TRUE(CheckAbsorb2(t.ctx, 101, 0, 150, 0, w));
    EXPECT_EQ(w.AbsorbFlags, AbsorbEdge::Left);
}

TEST_F(Snapping, ACandidateFreedSinceTheListWasFilledMatchesNothing) {
    // The deleted horizontal guideline's slot would read as a guideline at
    // 0 without a number: a top edge at 0 would set bit 4 with no guideline
    // recorded, and the live guideline would then add bit 8 as well.
    const std::int16_t gone = AddGuideline(t, GuideDirection::Horizontal, 30);
    const std::int16_t live = AddGuideline(t, GuideDirection::Horizontal, 50);  // 189 px
    AbsorbWork& w = Candidates();
    ASSERT_TRUE(DeleteGuideline(t.ctx, {gone}));
    ASSERT_TRUE(CheckAbsorb(t.ctx, 500, 0, std::nullopt, 189.0, w));
    EXPECT_EQ(w.HGuideNo, live);
    EXPECT_EQ(w.AbsorbFlags, AbsorbEdge::Bottom);
    ASSERT_TRUE(CheckAbsorb2(t.ctx, 150, 0, 150, 200, w));
    EXPECT_EQ(w.HGuideNo, -1);
    EXPECT_EQ(w.AbsorbFlags, 0);
}

TEST_F(Snapping, UniqueNumbersTurnIntoSlots) {
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 30);
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 30);
    AbsorbWork w;
    std::int16_t hs = 5, vs = 5;
    ASSERT_TRUE(GetIndexForUniqueNo(t.ctx, w, hs, vs));
    EXPECT_EQ(hs, -1);
    EXPECT_EQ(vs, -1);
    w.HGuideNo = h;
    w.VGuideNo = 9;  // no such guideline
    ASSERT_TRUE(GetIndexForUniqueNo(t.ctx, w, hs, vs));
    EXPECT_EQ(hs, h);
    EXPECT_EQ(vs, -1);
    w.VGuideNo = v;
    ASSERT_TRUE(GetIndexForUniqueNo(t.ctx, w, hs, vs));
    EXPECT_EQ(vs, v);
}

TEST_F(Snapping, SnappedFieldsAreListedOnceWithTheirMarks) {
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 50);
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 20);
    const std::int16_t onH = AddField(t, FieldKindCode::Rectangle, 10, 50, 30, 20);
    const std::int16_t onBoth = AddField(t, FieldKindCode::Rectangle, 20, 50, 30, 20);
    const std::int16_t onV = AddField(t, FieldKindCode::Rectangle, 20, 90, 30, 20);
    const std::int16_t linkedButLoose = AddField(t, FieldKindCode::Rectangle, 60, 50, 30, 20);
    Snap(onH, h, AbsorbEdge::Top);
    Snap(onBoth, h, AbsorbEdge::Top);
    Snap(onBoth, v, AbsorbEdge::Left);
    Snap(onV, v, AbsorbEdge::Left);
    t.ctx.fields.FieldTable[static_cast<std::size_t>(linkedButLoose)].HGuideNo = h;  // AbsorbState 0

    EXPECT_EQ(Absorbed({h, v}), (List{onH, onBoth, onV}));
    EXPECT_EQ(Absorbed({h, v}, true, false), (List{onH}));
    EXPECT_EQ(Absorbed({h, v}, false, true), (List{onV}));
    EXPECT_EQ(Absorbed({h, v}, true, true), (List{onBoth}));
    // Only the horizontal one listed: the field on both is a horizontal one.
    EXPECT_EQ(Absorbed({h}, true, false), (List{onH, onBoth}));
    EXPECT_EQ(Absorbed({}), List{});
}

TEST_F(Snapping, TheOuterFrameCoversCarriedFieldsAndReversedLines) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 20);
    const List guides{v};
    std::int32_t l = 1, tp = 2, r = 3, b = 4;
    ASSERT_TRUE(GetOuterframeWithGuideLine(t.ctx, guides, 1, false, l, tp, r, b));
    EXPECT_EQ((std::array{l, tp, r, b}), (std::array{1, 2, 3, 4}));

    const std::int16_t box = AddField(t, FieldKindCode::Rectangle, 20, 30, 30, 50);
    Snap(box, v, AbsorbEdge::Left);
    ASSERT_TRUE(GetOuterframeWithGuideLine(t.ctx, guides, 1, false, l, tp, r, b));
    EXPECT_EQ((std::array{l, tp, r, b}), (std::array{20, 30, 50, 80}));
    // A vertical move does not carry a field on a vertical guideline.
    l = tp = r = b = 7;
    ASSERT_TRUE(GetOuterframeWithGuideLine(t.ctx, guides, 1, true, l, tp, r, b));
    EXPECT_EQ(l, 7);

    // A line drawn right to left and upwards counts with its smaller and
    // larger ends.
    const std::int16_t line = AddField(t, FieldKindCode::Line, 120, 200, 60, 10);
    Snap(line, v, AbsorbEdge::Right);
    ASSERT_TRUE(GetOuterframeWithGuideLine(t.ctx, guides, 1, false, l, tp, r, b));
    EXPECT_EQ((std::array{l, tp, r, b}), (std::array{20, 10, 120, 200}));
}

}  // namespace
