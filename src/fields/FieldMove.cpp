#include "fields/FieldMove.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/FieldGeometry.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldTable.h"
#include "overlays/GuidelineSnap.h"
#include "overlays/Guidelines.h"

#include <algorithm>

namespace {


// A snap on both axes at once: one X edge and one Y edge.
bool IsCornerSnap(std::int32_t bits) {
    return bits == 5 || bits == 6 || bits == 9 || bits == 10;
}

// What one group's snapped members share, in the order they were moved.
struct GroupSnapRecord {
    std::int16_t groupNo = -1;
    std::int32_t bits = 0;
    std::int16_t hGuideNo = -1;
    std::int16_t vGuideNo = -1;
};

// A line's start and end on one axis before the exact test: both moved by
// d, or, where one end would pass 0, the line shifted so that that end lies
// on 0 and its length stays.
void ShiftLineAxis(std::int32_t& start, std::int32_t& end, std::int32_t d) {
    if (static_cast<std::int64_t>(start) + d < 0) {
        end = Vb::SubInt32(end, start);
        start = 0;
    } else if (static_cast<std::int64_t>(end) + d < 0) {
        start = Vb::SubInt32(start, end);
        end = 0;
    } else {
        start = Vb::AddInt32(start, d);
        end = Vb::AddInt32(end, d);
    }
}

// Lays one axis of a line onto the guideline at `guide` when its start bit
// (or else its end bit) is set: a line that runs forwards on that axis is
// shifted so that the snapped end lies on the guideline; one whose ends
// share the value lies on it whole and gains the other bit; one that runs
// backwards stays. Without a bit the axis keeps its tentative values, which
// hold the length of a line stopped at the image's edge.
void AlignLineAxis(std::int32_t& start, std::int32_t& end, std::int32_t& flags, std::int32_t startBit,
                   std::int32_t endBit, std::int32_t guide) {
    if (flags & startBit) {
        if (start < end) {
            end = Vb::AddInt32(Vb::SubInt32(end, start), guide);
            start = guide;
        } else if (start == end) {
            start = end = guide;
            flags |= endBit;
        }
    } else if (flags & endBit) {
        if (start < end) {
            start = Vb::SubInt32(guide, Vb::SubInt32(end, start));
            end = guide;
        } else if (start == end) {
            start = end = guide;
            flags |= startBit;
        }
    }
}

}  // namespace

std::int32_t CombineGroupSnapBits(std::int32_t recorded, std::int32_t member) {
    if (IsCornerSnap(member)) return member;
    const std::int32_t x = (recorded & AbsorbEdge::XBits) != 0 ? recorded & AbsorbEdge::XBits
                                                               : member & AbsorbEdge::XBits;
    const std::int32_t y = (recorded & AbsorbEdge::YBits) != 0 ? recorded & AbsorbEdge::YBits
                                                               : member & AbsorbEdge::YBits;
    return x | y;
}

namespace {

// Moves the listed fields by whole millimetres; MoveField and MoveFieldMm.
void MoveFieldsByMm(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, std::int32_t dxMm,
                    std::int32_t dyMm) {
    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    Require(GetShowPos(ctx, fieldNos, pos, count));
    if (count == 0) return;

    // What each field had before the move (a line: its start point).
    struct Before {
        std::int32_t x, y;
        std::int16_t hGuideNo, vGuideNo;
    };
    std::vector<Before> before;
    before.reserve(pos.size());
    for (const FieldShowPos& p : pos) {
        const FieldSlot& s = FieldSlotAt(ctx, p.index);
        before.push_back(Before{Vb::ToInt32(p.x), Vb::ToInt32(p.y), s.HGuideNo, s.VGuideNo});
    }

    const AbsorbWork& drag = ctx.overlays.absorbWork;
    const bool mayKeepSnaps =
        ctx.frmMain.WorkFrameArea.FrameItemCount() >= 1 && ctx.overlays.SelGuideCount == 0;
    std::vector<GroupSnapRecord> groups;

    for (std::size_t i = 0; i < pos.size(); ++i) {
        FieldShowPos& p = pos[i];
        LayoutFieldModel& e = ctx.frmMain.LayoutField[p.index];
        FieldSlot& slot = FieldSlotAt(ctx, p.index);
        e.AbsorbState = 0;
        const bool line = e.FieldKind == FieldKindCode::Line;
        const bool turned = !line && IsQuarterTurn(e.RotationAngle);

        // The tentative place, tested exactly against the candidates.
        std::int32_t x = Vb::ToInt32(p.x), y = Vb::ToInt32(p.y);
        std::int32_t w = Vb::ToInt32(p.width), h = Vb::ToInt32(p.height);
        std::int32_t x2 = 0, y2 = 0;
        if (line) {
            ShiftLineAxis(x, w, dxMm);
            ShiftLineAxis(y, h, dyMm);
            x2 = w;
            y2 = h;
        } else if (turned) {
            // The turned field covers its height across and its width
            // down: against a right or bottom snap of the drag frame, the
            // rectangle is put where its far edge meets the frame's.
            x = (drag.AbsorbFlags & AbsorbEdge::Right) != 0 ? Vb::SubInt32(Vb::AddInt32(x, dxMm), Vb::SubInt32(w, h)) : Vb::AddInt32(x, dxMm);
            y = (drag.AbsorbFlags & AbsorbEdge::Bottom) != 0 ? Vb::SubInt32(Vb::AddInt32(y, dyMm), Vb::SubInt32(h, w)) : Vb::AddInt32(y, dyMm);
            x2 = Vb::AddInt32(x, w);
            y2 = Vb::AddInt32(y, h);
        } else {
            x = std::max(Vb::AddInt32(x, dxMm), 0);
            y = std::max(Vb::AddInt32(y, dyMm), 0);
            x2 = Vb::AddInt32(x, w);
            y2 = Vb::AddInt32(y, h);
        }
        AbsorbWork work;
        work.GuideList = drag.GuideList;
        work.GuideCount = drag.GuideCount;
        work.CurX = ctx.editor.mouse.MouseDownX;
        work.CurY = ctx.editor.mouse.MouseDownY;
        Require(CheckAbsorb2(ctx, x, y, x2, y2, work));
        std::int32_t flags = work.AbsorbFlags;
        std::int16_t hSlot = -1, vSlot = -1;
        if (flags != 0 || line) Require(GetIndexForUniqueNo(ctx, work, hSlot, vSlot));
        const auto pv = [&] { return GuidelineAt(ctx, vSlot).Pos; };
        const auto ph = [&] { return GuidelineAt(ctx, hSlot).Pos; };

        // Edges on a guideline are laid onto it.
        if (line) {
            if (flags & AbsorbEdge::XBits) {
                AlignLineAxis(x, w, flags, AbsorbEdge::Left, AbsorbEdge::Right, pv());
            }
            if (flags & AbsorbEdge::YBits) {
                AlignLineAxis(y, h, flags, AbsorbEdge::Top, AbsorbEdge::Bottom, ph());
            }
        } else {
            if (flags & AbsorbEdge::Left) {
                x = pv();
            } else if (flags & AbsorbEdge::Right) {
                x = Vb::SubInt32(pv(), turned ? h : w);
            } else {
                x = Vb::AddInt32(before[i].x, dxMm);
            }
            if (flags & AbsorbEdge::Top) {
                y = ph();
            } else if (flags & AbsorbEdge::Bottom) {
                y = Vb::SubInt32(ph(), turned ? w : h);
            } else {
                y = Vb::AddInt32(before[i].y, dyMm);
            }
        }
        p.x = x;
        p.y = y;
        p.width = w;
        p.height = h;

        if (!mayKeepSnaps || flags == 0) {
            slot.HGuideNo = -1;
            slot.VGuideNo = -1;
            continue;
        }
        e.AbsorbState = flags;
        slot.HGuideNo = work.HGuideNo;
        slot.VGuideNo = work.VGuideNo;
        if (slot.GroupNo <= 0) continue;
        // Consecutive snapped members of one group share a record.
        if (groups.empty() || groups.back().groupNo != slot.GroupNo) groups.emplace_back();
        GroupSnapRecord& g = groups.back();
        g.groupNo = slot.GroupNo;
        g.bits = CombineGroupSnapBits(g.bits, flags);
        if (g.hGuideNo == -1) g.hGuideNo = work.HGuideNo;
        if (g.vGuideNo == -1) g.vGuideNo = work.VGuideNo;
    }

    if (!groups.empty() && groups.size() != pos.size()) {
        // Every member of a snapped group takes the group's snap state,
        // so the whole group follows its guidelines.
        for (const FieldShowPos& p : pos) {
            FieldSlot& slot = FieldSlotAt(ctx, p.index);
            for (const GroupSnapRecord& g : groups) {
                if (g.groupNo != slot.GroupNo) continue;
                ctx.frmMain.LayoutField[p.index].AbsorbState = g.bits;
                slot.HGuideNo = g.hGuideNo;
                slot.VGuideNo = g.vGuideNo;
            }
        }
    } else {
        // An unsnapped field keeps the guideline number of an axis on
        // which it did not move.
        for (std::size_t i = 0; i < pos.size(); ++i) {
            const FieldShowPos& p = pos[i];
            if (ctx.frmMain.LayoutField[p.index].AbsorbState != 0) continue;
            FieldSlot& slot = FieldSlotAt(ctx, p.index);
            if (Vb::ToInt32(p.y) == before[i].y) slot.HGuideNo = before[i].hGuideNo;
            if (Vb::ToInt32(p.x) == before[i].x) slot.VGuideNo = before[i].vGuideNo;
        }
    }

    Require(ShowField(ctx, pos, false, true));
}

}  // namespace

bool MoveField(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, std::int32_t dx,
               std::int32_t dy) {
    return Guarded(ctx, "MoveField", [&] {
        if (fieldNos.empty()) return;
        MoveFieldsByMm(ctx, fieldNos, DisplayPxToMm(ctx, dx), DisplayPxToMm(ctx, dy));
    });
}

bool MoveFieldMm(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, std::int32_t dxMm,
                 std::int32_t dyMm) {
    return Guarded(ctx, "MoveFieldMm", [&] { MoveFieldsByMm(ctx, fieldNos, dxMm, dyMm); });
}
