/*
 * Lines up the selected fields on a common edge or centre, or spaces their centres evenly. Both
 * commands read the selection's positions, reduce each to a whole number along one axis through
 * GetFieldShowSpecificPos, and work out one offset per field. Offsets are applied to copies of the
 * position records; only CommitMoves changes the fields themselves, and it receives just the
 * records that really move. A command that finds nothing to move therefore leaves no undo snapshot
 * and does not mark the layout as modified.
 */
#include "fields/FieldArrange.h"

#include "common/ErrorConvention.h"
#include "common/FieldGeometry.h"
#include "common/Rounding.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsLine(EditorContext& ctx, const FieldShowPos& p) {
    return ctx.frmMain.LayoutField[p.index].FieldKind == FieldKindCode::Line;
}

// Whether a mode measures along X.
bool Across(std::uint8_t mode) {
    return mode == ShowPosPart::Left || mode == ShowPosPart::Right || mode == ShowPosPart::CentreX;
}

// Moves a record by `delta` millimetres along one axis; a line moves both
// of its end points.
void Shift(FieldShowPos& p, bool line, bool across, double delta) {
    if (across) {
        p.x += delta;
        // For a line, width and height hold the end point, not a size. Moving a line from 10 to 40
        // by 5 must give 15 to 45; shifting x alone would shorten it to 15 to 40.
        if (line) p.width += delta;
    } else {
        p.y += delta;
        if (line) p.height += delta;
    }
}

std::vector<FieldShowPos> SelectedPositions(EditorContext& ctx) {
    std::vector<std::int16_t> selected;
    std::int16_t n = 0;
    Require(GetTrgField(ctx, true, selected, n, true));
    // The returned count decides how many entries are valid, so the list is cut to it before its
    // size is relied on.
    selected.resize(static_cast<std::size_t>(n));
    std::vector<FieldShowPos> pos;
    if (selected.empty()) return pos;
    std::int16_t count = 0;
    Require(GetShowPos(ctx, selected, pos, count));
    return pos;
}

std::int32_t SpecificPos(EditorContext& ctx, std::uint8_t mode, const FieldShowPos& p) {
    std::int32_t value = 0;
    Require(GetFieldShowSpecificPos(ctx, mode, p, value));
    return value;
}

// Applies the moves: the snapshot first, then the moving fields lose their
// snap links, then they are shown; the layout is modified.
void CommitMoves(EditorContext& ctx, std::vector<FieldShowPos>& moved) {
    if (moved.empty()) return;
    // Taken while the fields still have their snap links and old positions; any later and the
    // snapshot would miss part of the change.
    Require(StockUndo(ctx));
    for (const FieldShowPos& p : moved) {
        LayoutFieldModel& e = ctx.frmMain.LayoutField[p.index];
        if (e.AbsorbState == 0) continue;
        e.AbsorbState = 0;
        FieldSlot& s = FieldSlotAt(ctx, p.index);
        s.HGuideNo = -1;
        s.VGuideNo = -1;
    }
    Require(ShowField(ctx, moved, false, false));
    ctx.editor.LayoutModified = true;
    Require(ctx.Refresh().CtlMenuBar());
    Require(ctx.Refresh().CtlToolBar());
}

}  // namespace

bool GetFieldShowSpecificPos(EditorContext& ctx, std::uint8_t mode, const FieldShowPos& pos,
                             std::int32_t& value) {
    return Guarded(ctx, "GetFieldShowSpecificPos", [&] {
        // An unknown mode leaves `value` as the caller set it; SpecificPos starts it at 0 for that
        // reason.
        if (mode > ShowPosPart::CentreY) return;
        const LayoutFieldModel& e = ctx.frmMain.LayoutField[pos.index];
        const bool line = e.FieldKind == FieldKindCode::Line;
        // A quarter turn swaps the sides: the record keeps the unturned width and height, so the
        // extent along X is then the height. Lines are left out because their two values are an
        // end point.
        const bool turned = !line && IsQuarterTurn(e.RotationAngle);
        // Start and extent along the measured axis.
        double start = 0, extent = 0;
        if (Across(mode)) {
            // A line may be drawn in either direction, so its start is the smaller end. From x 40
            // to end point 15 the start is 15, the extent 25 and the right edge 40.
            start = line ? std::min(pos.x, pos.width) : pos.x;
            extent = line ? std::abs(pos.width - pos.x) : turned ? pos.height : pos.width;
        } else {
            start = line ? std::min(pos.y, pos.height) : pos.y;
            extent = line ? std::abs(pos.height - pos.y) : turned ? pos.width : pos.height;
        }
        double result = start;
        switch (mode) {
            case ShowPosPart::Right:
            case ShowPosPart::Bottom: result = start + extent; break;
            case ShowPosPart::CentreX:
            case ShowPosPart::CentreY: {
                const std::int32_t whole = Vb::ToInt32(extent);
                double half = 0;
                // Picks the middle whole position, the lower one of two for an even extent. From
                // start 10, an extent of 5 gives half 3 and centre 12; an extent of 4 gives 2.5,
                // cut to 2, and centre 11.
                Require(CalcDecPoint(ctx, (static_cast<double>(whole) + 1) / 2, half, RoundMode::Down, 0));
                result = start + half - 1;
                break;
            }
            default: break;
        }
        value = Vb::ToInt32(result);
    });
}

bool ArrangeField(EditorContext& ctx, std::uint8_t mode) {
    return Guarded(ctx, "ArrangeField", [&] {
        // The same number is passed on as a ShowPosPart below, so each ArrangeMode value must stay
        // equal to the part it lines up.
        if (mode > ArrangeMode::Bottom) return;
        std::vector<FieldShowPos> pos = SelectedPositions(ctx);
        if (pos.empty()) return;
        const bool smallest = mode == ArrangeMode::Left || mode == ArrangeMode::Top;
        std::int32_t target = SpecificPos(ctx, mode, pos[0]);
        for (std::size_t i = 1; i < pos.size(); ++i) {
            const std::int32_t v = SpecificPos(ctx, mode, pos[i]);
            // Left and top edges go to the smallest value, the other modes to the largest, centres
            // included: centres of 20 and 50 both end at 50.
            target = smallest ? std::min(target, v) : std::max(target, v);
        }
        // Every field moves by the distance of its edge to the target: a
        // line with both of its end points.
        std::vector<FieldShowPos> moved;
        for (FieldShowPos p : pos) {
            // For left edges of 10, 12 and 15 the target is 10 and the offsets are 0, -2 and -5;
            // the first field is then left out of the move and keeps its snap links.
            const double delta = static_cast<double>(target) - SpecificPos(ctx, mode, p);
            if (delta == 0) continue;
            Shift(p, IsLine(ctx, p), Across(mode), delta);
            moved.push_back(p);
        }
        CommitMoves(ctx, moved);
    });
}

bool EvenArrangeField(EditorContext& ctx, std::uint8_t mode) {
    return Guarded(ctx, "EvenArrangeField", [&] {
        if (mode > EvenArrangeMode::Down) return;
        const std::vector<FieldShowPos> pos = SelectedPositions(ctx);
        const std::size_t n = pos.size();
        if (n == 0) return;
        const std::uint8_t centreKind = mode == EvenArrangeMode::Across ? ShowPosPart::CentreX : ShowPosPart::CentreY;
        const std::uint8_t startKind = mode == EvenArrangeMode::Across ? ShowPosPart::Left : ShowPosPart::Top;
        std::vector<std::size_t> index(n);
        // Held in 64 bits so that sums and differences of 32-bit positions cannot overflow on the
        // way.
        std::vector<std::int64_t> c(n), s(n);
        for (std::size_t i = 0; i < n; ++i) {
            index[i] = i;
            c[i] = SpecificPos(ctx, centreKind, pos[i]);
            s[i] = SpecificPos(ctx, startKind, pos[i]);
        }
        // Exchange sort by centre: which of several fields with one centre
        // takes which place follows from it.
        for (std::size_t j = 0; j + 1 < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                if (c[k] < c[j]) {
                    // The three lists are exchanged together: entry k of each must describe the
                    // same field, and `index` leads back to its place in `pos`.
                    std::swap(index[j], index[k]);
                    std::swap(c[j], c[k]);
                    std::swap(s[j], s[k]);
                }
            }
        }
        // With equal centres there is no distance to share out. A single field also ends here,
        // which keeps `gaps` at 1 or more for the division below.
        if (c[0] == c[n - 1]) return;

        const auto gaps = static_cast<std::int64_t>(n - 1);
        // The whole positions strictly between the outer centres, less one for each inner field.
        // Centres 10, 15 and 31 give room 19 over 2 gaps, so step is 9 and rest 1.
        const std::int64_t room = c[n - 1] - c[0] + 1 - static_cast<std::int64_t>(n);
        double floored = 0;
        Require(CalcDecPoint(ctx, static_cast<double>(room) / static_cast<double>(gaps), floored, RoundMode::Down, 0));
        const std::int64_t step = Vb::ToInt32(floored);
        const std::int64_t rest = room - step * gaps;
        // Each field keeps the distance from its start to its centre.
        std::vector<std::int64_t> start(n);
        start[0] = s[0];
        for (std::size_t k = 1; k < n; ++k) {
            // The previous field's centre after its own move, so each field builds on the new
            // place of the one before it and the order from first to last matters.
            const std::int64_t previousCentre = c[k - 1] + start[k - 1] - s[k - 1];
            start[k] = step + previousCentre + 1 - (c[k] - s[k]);
            // The first `rest` gaps take one extra each. In the example the centres become 10, 21
            // and 31, so both outer fields stay where they were.
            if (static_cast<std::int64_t>(k) <= rest) ++start[k];
            start[k] = Vb::ToInt32(start[k]);  // positions stay 32-bit
        }

        std::vector<double> delta(n, 0);
        // Offsets go back from sorted order to selection order, so that they line up with `pos` in
        // the next loop.
        for (std::size_t k = 0; k < n; ++k) delta[index[k]] = static_cast<double>(start[k] - s[k]);
        std::vector<FieldShowPos> shifted;
        for (std::size_t i = 0; i < n; ++i) {
            if (delta[i] == 0) continue;
            FieldShowPos p = pos[i];
            Shift(p, IsLine(ctx, p), mode == EvenArrangeMode::Across, delta[i]);
            shifted.push_back(p);
        }
        CommitMoves(ctx, shifted);
    });
}
