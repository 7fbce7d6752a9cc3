/*
 * Creates, moves and deletes guidelines and keeps the fields snapped to them in step. A field
 * names its guidelines by their UniqueNo in HGuideNo and VGuideNo, so a move carries such fields
 * along and a delete cuts the link. Moves change Pos first and then call ShowGuideline to bring
 * the display in line. The arrow keys pass through MoveByArrowKey as a whole command, while
 * NudgeGuidelinesByKey is the bare step, which tests the bounds and hands over to MoveGuideline.
 */
#include "overlays/GuidelineCommands.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldNudge.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"
#include "overlays/GuidelineSnap.h"
#include "overlays/Guidelines.h"

#include <limits>

namespace {

// Frees the slot of the oldest guideline (lowest Order) of a full table; the
// others' ranks close up by one.
void DropOldestGuideline(EditorContext& ctx) {
    std::vector<std::int16_t> used;
    std::int16_t count = 0;
    Require(GetTrgGuideline(ctx, false, used, count));
    if (count == 0) return;
    // The comparison is strict, so of two equal ranks the one earlier in the list counts as the
    // oldest.
    std::int16_t oldest = used[0];
    for (std::int16_t i = 1; i < count; ++i) {
        const std::int16_t s = used[static_cast<std::size_t>(i)];
        if (GuidelineAt(ctx, s).Order < GuidelineAt(ctx, oldest).Order) oldest = s;
    }
    // The oldest holds the lowest rank, so the others can all drop by one without a gap: ranks 4,
    // 2, 3 lose the 2 and become 3 and 2.
    for (std::int16_t i = 0; i < count; ++i) {
        const std::int16_t s = used[static_cast<std::size_t>(i)];
        if (s == oldest) continue;
        GuidelineInfo& g = GuidelineAt(ctx, s);
        g.Order = Vb::ToInt16(static_cast<std::int64_t>(g.Order) - 1);
    }
    Require(DeleteGuideline(ctx, {oldest}));
}

}  // namespace

bool MakeNewGuideline(EditorContext& ctx, std::int32_t direction) {
    return Guarded(ctx, "MakeNewGuideline", [&] {
        // Taken before the selection is cleared and before an old guideline may be dropped, so
        // that the snapshot holds the layout as it was before the command.
        Require(StockUndo(ctx));
        Require(ClrSelected(ctx, true));
        std::int16_t slot = -1;
        Require(ReserveNewGuideline(ctx, slot));
        // A slot still at -1 after a successful call means that the table is full. Dropping one
        // guideline frees the slot that the second call takes.
        if (slot == -1) {
            DropOldestGuideline(ctx);
            Require(ReserveNewGuideline(ctx, slot));
        }
        // A failure before the guideline is shown frees its slot again.
        GuidelineReservation reservation(ctx);
        reservation.Add(slot);
        std::int32_t x = 0, y = 0;
        Require(GetCenterPos(ctx, x, y));
        GuidelineInfo& g = GuidelineAt(ctx, slot);
        // The slot doubles as the number, so a later guideline in the same slot gets the same
        // number. DeleteGuideline must therefore cut the fields' links, or they would attach to
        // the newcomer.
        g.UniqueNo = slot;
        // A horizontal line is placed by its y alone, a vertical one by its x; the other centre
        // coordinate is dropped.
        if (direction == GuideDirection::Horizontal) {
            g.Direction = GuideDirection::Horizontal;
            g.Pos = y;
        } else if (direction == GuideDirection::Vertical) {
            g.Direction = GuideDirection::Vertical;
            g.Pos = x;
        }
        Require(ShowGuideline(ctx, {slot}, true, true));
        // From here on the slot belongs to the guideline; without this call the reservation would
        // free it at the end of the block.
        reservation.Keep();
        ctx.editor.LayoutModified = true;
        Require(ctx.Refresh().CtlMenuBar());
        Require(ctx.Refresh().CtlToolBar());
    });
}

bool MoveGuideline(EditorContext& ctx, std::int32_t dx, std::int32_t dy) {
    return Guarded(ctx, "MoveGuideline", [&] {
        // Converted once for all, so that the guidelines and their fields are given the same
        // distance and do not drift apart by rounding.
        const std::int32_t dxMm = DisplayPxToMm(ctx, dx);
        const std::int32_t dyMm = DisplayPxToMm(ctx, dy);
        std::vector<std::int16_t> selected;
        std::int16_t count = 0;
        Require(GetTrgGuideline(ctx, true, selected, count));
        if (count == 0) return;
        for (std::int16_t i = 0; i < count; ++i) {
            GuidelineInfo& g = GuidelineAt(ctx, selected[static_cast<std::size_t>(i)]);
            // Only the part of the distance across the line counts: a diagonal drag moves a
            // horizontal guideline by dyMm and a vertical one by dxMm.
            if (g.Direction == GuideDirection::Horizontal) g.Pos = Vb::AddInt32(g.Pos, dyMm);
            if (g.Direction == GuideDirection::Vertical) g.Pos = Vb::AddInt32(g.Pos, dxMm);
        }
        Require(ShowGuideline(ctx, selected, false, true));
        // The fields follow by the whole distance, also where a guideline
        // stopped at the image's edge; the field display keeps them inside.
        Require(MoveAbsorbField(ctx, selected, count, dxMm, dyMm));
    });
}

bool MoveGuidelineByKey(EditorContext& ctx, std::int16_t keyCode) {
    return MoveByArrowKey(ctx, "MoveGuidelineByKey", keyCode, ArrowKeyTargets{false, true});
}

bool NudgeGuidelinesByKey(EditorContext& ctx, std::int16_t keyCode) {
    return Guarded(ctx, "MoveGuidelineByKey", [&] {
        // Relies on the four arrow codes being consecutive, 37 to 40. Other keys end here without
        // a move and without an error.
        if (keyCode < ArrowKey::Left || keyCode > ArrowKey::Down) return;
        // The step of a field nudge; the margin of the bounds test is the
        // distance MoveGuideline will then move.
        const NudgeStep step = ArrowKeyStep(ctx);
        std::int32_t dx = 0, dy = 0;
        ArrowKeyDelta(keyCode, step.px, dx, dy);
        const bool verticalMove = keyCode == ArrowKey::Up || keyCode == ArrowKey::Down;

        std::vector<std::int16_t> selected;
        std::int16_t count = 0;
        Require(GetTrgGuideline(ctx, true, selected, count));
        if (count == 0) return;

        // Without a carried field the outputs keep the marker: nothing to
        // keep inside the image, the guidelines themselves are clamped.
        constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::min();
        // A marker is needed because 0 and small negative numbers can be real positions.
        PosRect frame{kNone, kNone, kNone, kNone};
        Require(GetOuterframeWithGuideLine(ctx, selected, count, verticalMove, frame.left, frame.top,
                                           frame.right, frame.bottom));
        // Testing left is enough, since the four outputs are set together or not at all. A refused
        // step moves nothing, neither guidelines nor fields.
        if (frame.left != kNone && NudgeLeavesImage(ctx, keyCode, step.mm, frame)) return;
        Require(MoveGuideline(ctx, dx, dy));
    });
}

bool DeleteGuideline(EditorContext& ctx, const std::vector<std::int16_t>& guideNos) {
    return Guarded(ctx, "DeleteGuideline", [&] {
        std::vector<std::int16_t> fields;
        std::int16_t n = 0;
        Require(GetTrgField(ctx, false, fields, n, true));
        for (const std::int16_t slot : guideNos) {
            GuidelineInfo& g = GuidelineAt(ctx, slot);
            const bool horizontal = g.Direction == GuideDirection::Horizontal;
            const bool vertical = g.Direction == GuideDirection::Vertical;
            for (const std::int16_t f : fields) {
                FieldSlot& s = ctx.fields.FieldTable[static_cast<std::size_t>(f)];
                LayoutFieldModel& e = ctx.frmMain.LayoutField[f];
                // Direction and number must both fit, because the two links are separate: a field
                // held on both axes keeps VGuideNo and its XBits when its horizontal guideline
                // goes.
                if (horizontal && s.HGuideNo == g.UniqueNo) {
                    s.HGuideNo = -1;
                    e.AbsorbState &= ~AbsorbEdge::YBits;
                }
                if (vertical && s.VGuideNo == g.UniqueNo) {
                    s.VGuideNo = -1;
                    e.AbsorbState &= ~AbsorbEdge::XBits;
                }
            }
            // Element 0 of both control arrays stays loaded, so its visibility is what takes the
            // line off the screen.
            if (slot != 0) {
                ctx.frmMain.Guideline.Unload(slot);
                ctx.frmMain.GuidelineSelect.Unload(slot);
            } else {
                ctx.frmMain.Guideline[0].SetVisible(false);
                ctx.frmMain.GuidelineSelect[0].SetVisible(false);
            }
            // Comes last, since the loop over the fields still compares with g.UniqueNo, and g
            // refers to the record being cleared.
            Require(ClrGuidelineInfo(ctx, g));
        }
    });
}
