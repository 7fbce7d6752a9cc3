/*
 * Finds the guidelines that a rectangle's edges snap to, and the fields that hang on given
 * guidelines. AbsorbWork carries the state: ClrAbsorbWork empties it, and once GuideList and
 * GuideCount are filled, CheckAbsorb or CheckAbsorb2 writes the edge flags and at most one
 * guideline number per axis. CheckAbsorb goes by nearness on the screen, CheckAbsorb2 by equal
 * position. GetIndexForUniqueNo turns the numbers back into slots. GetAbsorbField works the other
 * way, from guidelines to fields, and GetOuterframeWithGuideLine puts one frame around the fields
 * it finds.
 */
#include "overlays/GuidelineSnap.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"

#include <array>

namespace {

// Display pixels on each side of a guideline within which an edge snaps.
constexpr std::int32_t kSnapDistance = 7;

// The candidates of `work` that still hold a guideline, in list order. A
// slot freed since the list was filled would read as a horizontal guideline
// at 0 with no number, so it is no candidate.
template <class Visit>
void ForEachCandidate(EditorContext& ctx, const AbsorbWork& work, Visit&& visit) {
    // GuideCount is kept apart from the list, so the two can disagree; a count below zero or
    // beyond the list raises before an entry is read.
    if (work.GuideCount < 0 || static_cast<std::size_t>(work.GuideCount) > work.GuideList.size()) {
        Raise(VbError::SubscriptOutOfRange);
    }
    for (std::int16_t i = 0; i < work.GuideCount; ++i) {
        const GuidelineInfo& g = GuidelineAt(ctx, work.GuideList[static_cast<std::size_t>(i)]);
        if (g.Used()) visit(g);
    }
}

// None is -1 and not 0, because MakeNewGuideline numbers a guideline by its slot and slot 0 is a
// real one.
void ClearResult(AbsorbWork& work) {
    work.AbsorbFlags = 0;
    work.HGuideNo = -1;
    work.VGuideNo = -1;
}

// Records the first of two edges that `matches` accepts, on one axis.
template <class Matches>
void MatchAxis(std::int16_t& guideNo, std::int32_t& flags, const GuidelineInfo& g, Matches&& matches,
               std::int32_t firstBit, std::int32_t secondBit) {
    // The test for -1 lets the first match stand: once it is recorded, the second edge and the
    // later guidelines are passed over. The order of the list decides, not the distance, and an
    // axis gets one edge bit at most.
    if (guideNo == -1 && matches(0)) {
        guideNo = g.UniqueNo;
        flags |= firstBit;
    }
    if (guideNo == -1 && matches(1)) {
        guideNo = g.UniqueNo;
        flags |= secondBit;
    }
}

}  // namespace

bool ClrAbsorbWork(EditorContext& ctx) {
    return Guarded(ctx, "ClrAbsorbWork", [&] {
        AbsorbWork& work = ctx.overlays.absorbWork;
        work.GuideList.clear();
        work.GuideCount = 0;
        // The old result goes with the list, so that a snap found in an earlier drag cannot be
        // taken for one of the new drag.
        ClearResult(work);
        work.FrameLeft = work.FrameTop = work.FrameRight = work.FrameBottom = -1;
        work.CurX = ctx.editor.mouse.MouseDownX;
        work.CurY = ctx.editor.mouse.MouseDownY;
    });
}

bool CheckAbsorb(EditorContext& ctx, std::int32_t x1, std::int32_t y1, std::optional<double> x2,
                 std::optional<double> y2, AbsorbWork& work) {
    return Guarded(ctx, "CheckAbsorb", [&] {
        // Without a second point both entries are the same value, so the second edge cannot match
        // where the first did not, and a lone point sets only the Left or Top bit.
        const std::array<double, 2> xs{static_cast<double>(x1), x2.value_or(x1)};
        const std::array<double, 2> ys{static_cast<double>(y1), y2.value_or(y1)};
        ClearResult(work);
        if (work.GuideCount == 0) return;
        ForEachCandidate(ctx, work, [&](const GuidelineInfo& g) {
            // Both ends belong to the band: a guideline at 100 takes edges from 93 to 107, while
            // 107.5 is outside. The comparison is in double because x2 and y2 may have fractions.
            const double lo = static_cast<double>(g.ScreenPos) - kSnapDistance;
            const double hi = static_cast<double>(g.ScreenPos) + kSnapDistance;
            const auto inBand = [&](double v) { return lo <= v && v <= hi; };
            if (g.Direction == GuideDirection::Vertical) {
                // For a guideline at 100 and edges at 90 and 105, the left edge is outside the
                // band and the right one inside, so VGuideNo is set with the Right bit.
                MatchAxis(work.VGuideNo, work.AbsorbFlags, g, [&](int e) { return inBand(xs[e]); },
                          AbsorbEdge::Left, AbsorbEdge::Right);
            } else if (g.Direction == GuideDirection::Horizontal) {
                MatchAxis(work.HGuideNo, work.AbsorbFlags, g, [&](int e) { return inBand(ys[e]); },
                          AbsorbEdge::Top, AbsorbEdge::Bottom);
            }
        });
    });
}

bool CheckAbsorb2(EditorContext& ctx, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, AbsorbWork& work) {
    return Guarded(ctx, "CheckAbsorb2", [&] {
        // Cleared before the early return, so that an empty list reads as no snap instead of the
        // previous result.
        ClearResult(work);
        if (work.GuideCount == 0) return;
        const std::array<std::int32_t, 2> xs{x1, x2};
        const std::array<std::int32_t, 2> ys{y1, y2};
        // Converted once before the loop, as the edges are the same for all candidates.
        const std::array<std::int32_t, 2> pxs{MmToDisplayPx(ctx, x1), MmToDisplayPx(ctx, x2)};
        const std::array<std::int32_t, 2> pys{MmToDisplayPx(ctx, y1), MmToDisplayPx(ctx, y2)};
        ForEachCandidate(ctx, work, [&](const GuidelineInfo& g) {
            if (g.Direction == GuideDirection::Vertical) {
                // Either match is enough. Rounding can put two different stored positions on the
                // same display pixel, and an edge that shows exactly on the line counts as
                // snapped.
                MatchAxis(work.VGuideNo, work.AbsorbFlags, g,
                          [&](int e) { return xs[e] == g.Pos || pxs[e] == g.ScreenPos; },
                          AbsorbEdge::Left, AbsorbEdge::Right);
            } else if (g.Direction == GuideDirection::Horizontal) {
                MatchAxis(work.HGuideNo, work.AbsorbFlags, g,
                          [&](int e) { return ys[e] == g.Pos || pys[e] == g.ScreenPos; },
                          AbsorbEdge::Top, AbsorbEdge::Bottom);
            }
        });
    });
}

bool GetIndexForUniqueNo(EditorContext& ctx, const AbsorbWork& work, std::int16_t& hSlot,
                         std::int16_t& vSlot) {
    // Set outside the guarded part, so that both outputs read as not found even when the search
    // fails.
    hSlot = -1;
    vSlot = -1;
    return Guarded(ctx, "GetIndexForUniqueNo", [&] {
        std::vector<std::int16_t> used;
        std::int16_t count = 0;
        Require(GetTrgGuideline(ctx, false, used, count));
        // Searches by UniqueNo among the guidelines in use; a number whose guideline has gone
        // since the check gives -1.
        const auto find = [&](std::int16_t uniqueNo) -> std::int16_t {
            for (std::int16_t i = 0; i < count; ++i) {
                const std::int16_t s = used[static_cast<std::size_t>(i)];
                if (GuidelineAt(ctx, s).UniqueNo == uniqueNo) return s;
            }
            return -1;
        };
        if (count == 0) return;
        // An axis without a snap keeps its -1 and is not looked up.
        if (work.HGuideNo != -1) hSlot = find(work.HGuideNo);
        if (work.VGuideNo != -1) vSlot = find(work.VGuideNo);
    });
}

bool GetAbsorbField(EditorContext& ctx, const std::vector<std::int16_t>& guideNos,
                    std::int16_t slotCount, std::vector<std::int16_t>& fieldNos,
                    std::int16_t& fieldCount, std::optional<bool> hFilter,
                    std::optional<bool> vFilter) {
    fieldCount = 0;
    return Guarded(ctx, "GetAbsorbField", [&] {
        fieldNos.clear();
        std::vector<std::int16_t> fields;
        std::int16_t n = 0;
        Require(GetTrgField(ctx, false, fields, n, true));
        // Without fields the result is empty whatever slotCount says, as the range check comes
        // only after this.
        if (n == 0) return;
        if (slotCount < 0 || static_cast<std::size_t>(slotCount) > guideNos.size()) {
            Raise(VbError::SubscriptOutOfRange);
        }

        // One entry per field, in order of first appearance, with its marks.
        struct Entry {
            std::int16_t field;
            bool horizontal;
            bool vertical;
        };
        std::vector<Entry> entries;
        // Maps a field number to its place in `entries`, with -1 for not yet listed. A field held
        // by two of the given guidelines thus gets one entry: one horizontal and one vertical
        // guideline set both marks of the same entry.
        std::array<std::int16_t, kFieldSlotCount> entryOf;
        entryOf.fill(-1);
        const auto mark = [&](std::int16_t f, bool horizontal) {
            // A reference, so that the assignment below is stored in entryOf and the next
            // guideline finds the entry.
            std::int16_t& at = entryOf[static_cast<std::size_t>(f)];
            if (at == -1) {
                at = static_cast<std::int16_t>(entries.size());
                entries.push_back(Entry{f, false, false});
            }
            // Taken after the push_back, which may move the elements and leave an earlier
            // reference dangling.
            Entry& e = entries[static_cast<std::size_t>(at)];
            (horizontal ? e.horizontal : e.vertical) = true;
        };
        for (std::int16_t i = 0; i < slotCount; ++i) {
            const GuidelineInfo& g = GuidelineAt(ctx, guideNos[static_cast<std::size_t>(i)]);
            // A freed slot holds no guideline that a field could be snapped to.
            if (!g.Used()) continue;
            const bool horizontal = g.Direction == GuideDirection::Horizontal;
            if (!horizontal && g.Direction != GuideDirection::Vertical) continue;
            for (const std::int16_t f : fields) {
                // A field without snap bits is passed over even if it still carries a guideline
                // number.
                if (ctx.frmMain.LayoutField[f].AbsorbState == 0) continue;
                const FieldSlot& s = ctx.fields.FieldTable[static_cast<std::size_t>(f)];
                if ((horizontal ? s.HGuideNo : s.VGuideNo) == g.UniqueNo) mark(f, horizontal);
            }
        }
        for (const Entry& e : entries) {
            // The filters work only as a pair and ask for an exact match: true and false keep the
            // fields marked horizontal and not vertical. With one of them absent, all entries
            // pass.
            if (hFilter && vFilter && (e.horizontal != *hFilter || e.vertical != *vFilter)) continue;
            fieldNos.push_back(e.field);
            fieldCount = Vb::ToInt16(static_cast<std::int64_t>(fieldCount) + 1);
        }
    });
}

bool GetOuterframeWithGuideLine(EditorContext& ctx, const std::vector<std::int16_t>& guideNos,
                                std::int16_t count, bool verticalMove, std::int32_t& left,
                                std::int32_t& top, std::int32_t& right, std::int32_t& bottom) {
    return Guarded(ctx, "GetOuterframeWithGuideLine", [&] {
        std::vector<std::int16_t> fields;
        std::int16_t n = 0;
        // An up or down move asks for fields marked by horizontal guidelines alone, a sideways
        // move for those marked by vertical ones alone. The marks come from `guideNos` only, so a
        // link to a guideline outside that list does not exclude a field.
        Require(GetAbsorbField(ctx, guideNos, count, fields, n, verticalMove, !verticalMove));
        // The four outputs stay untouched here; NudgeGuidelinesByKey presets them with a marker
        // and reads that as no field to keep inside.
        if (n == 0) return;
        std::vector<FieldShowPos> pos;
        std::int16_t posCount = 0;
        Require(GetShowPos(ctx, fields, pos, posCount));
        PosRect frame;
        Require(GetOuterFrame(ctx, pos, frame));
        // Assigned only after the calls above have succeeded, so a failure leaves the caller's
        // four values as they were.
        left = frame.left;
        top = frame.top;
        right = frame.right;
        bottom = frame.bottom;
    });
}
