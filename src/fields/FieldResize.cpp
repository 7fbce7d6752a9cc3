#include "fields/FieldResize.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/FieldGeometry.h"
#include "common/FieldSizeMessage.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldTable.h"
#include "overlays/GuidelineSnap.h"
#include "overlays/Guidelines.h"

namespace {


// A field's snap state: its element's AbsorbState and its slot's links.
struct SnapState {
    std::int32_t absorbState = 0;
    std::int16_t hGuideNo = -1;
    std::int16_t vGuideNo = -1;
};

// Lays a caught X (or Y) edge of a line's new frame onto the guideline at
// `guide`: the start edge, or else the end edge. A frame without extent on
// that axis lies on the guideline whole, and the shared snap state gains the
// other edge's bit.
void LayLineAxis(std::int32_t& a1, std::int32_t& a2, std::int32_t caught, std::int32_t startBit,
                 std::int32_t endBit, std::int32_t guide, std::int32_t& sharedBits) {
    if (caught & startBit) {
        if (a1 == a2) {
            a2 = guide;
            sharedBits |= endBit;
        }
        a1 = guide;
    } else if (caught & endBit) {
        if (a1 == a2) {
            a1 = guide;
            sharedBits |= startBit;
        }
        a2 = guide;
    }
}

// Whether the field's kind has a size limit and the record breaks it.
bool BeyondSizeLimit(const EditorContext& ctx, std::int32_t kind, const FieldShowPos& p) {
    const SizeMm* limit = nullptr;
    if (kind == FieldKindCode::String) limit = &ctx.editor.StringFieldMaxSize;
    if (kind == FieldKindCode::Image) limit = &ctx.editor.ImageFieldMaxSize;
    return limit != nullptr && (p.width > limit->width || p.height > limit->height);
}

}  // namespace

bool GetEndType(EditorContext& ctx, const FieldShowPos& pos, std::int32_t handle, bool& startMoves) {
    return Guarded(ctx, "GetEndType", [&] {
        const double x1 = pos.x, y1 = pos.y, x2 = pos.width, y2 = pos.height;
        switch (handle) {
            case HandleCode::TopLeft:
            case HandleCode::BottomLeft:
                startMoves = x1 < x2 || (x1 == x2 && y1 <= y2);
                break;
            case HandleCode::TopRight:
            case HandleCode::BottomRight:
                startMoves = x1 > x2 || (x1 == x2 && y1 >= y2);
                break;
            default:
                break;
        }
    });
}

bool ResizeField(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, std::int32_t left,
                 std::int32_t top, std::int32_t width, std::int32_t height, std::int16_t handle,
                 std::int16_t shift) {
    return Guarded(ctx, "ResizeField", [&] {
        std::vector<FieldShowPos> pos;
        std::int16_t count = 0;
        Require(GetShowPos(ctx, fieldNos, pos, count));
        if (count == 0) return;
        bool startMoves = false;
        const bool layOnGuides = (shift & ShiftMask::Shift) == 0;
        AbsorbWork& work = ctx.overlays.absorbWork;
        const BaseImageFacts& image = ctx.editor.baseImage;
        const std::int32_t right = Vb::AddInt32(left, width);
        const std::int32_t bottom = Vb::AddInt32(top, height);
        const bool mayAttach =
            ctx.frmMain.WorkFrameArea.FrameItemCount() >= 1 && ctx.overlays.SelGuideCount == 0;
        const std::int16_t lastGroupNo = ctx.fields.LastGroupNo;

        // The new snap states are written only once every field has passed,
        // so that a dropped or refused resize changes nothing.
        std::vector<SnapState> snaps;
        snaps.reserve(pos.size());
        for (FieldShowPos& p : pos) {
            const LayoutFieldModel& e = ctx.frmMain.LayoutField[p.index];
            const FieldSlot& slot = FieldSlotAt(ctx, p.index);
            const bool line = e.FieldKind == FieldKindCode::Line;
            SnapState snap{0, slot.HGuideNo, slot.VGuideNo};

            Require(CheckAbsorb(ctx, left, top, right, bottom, work));
            const std::int32_t caught = work.AbsorbFlags;
            std::int16_t hSlot = -1, vSlot = -1;
            const bool lay = layOnGuides && caught != 0;
            if (lay) Require(GetIndexForUniqueNo(ctx, work, hSlot, vSlot));
            const auto pv = [&] { return GuidelineAt(ctx, vSlot).Pos; };
            const auto ph = [&] { return GuidelineAt(ctx, hSlot).Pos; };

            if (line) {
                std::int32_t x1 = DisplayPxToMm(ctx, left), y1 = DisplayPxToMm(ctx, top);
                std::int32_t x2 = DisplayPxToMm(ctx, right), y2 = DisplayPxToMm(ctx, bottom);
                if (lay) {
                    if (caught & AbsorbEdge::XBits) {
                        LayLineAxis(x1, x2, caught, AbsorbEdge::Left, AbsorbEdge::Right, pv(), work.AbsorbFlags);
                    }
                    if (caught & AbsorbEdge::YBits) {
                        LayLineAxis(y1, y2, caught, AbsorbEdge::Top, AbsorbEdge::Bottom, ph(), work.AbsorbFlags);
                    }
                }
                // The grabbed end goes to the frame's corner away from the
                // end that stays.
                Require(GetEndType(ctx, p, handle, startMoves));
                const double fx = Vb::ToInt32(startMoves ? p.width : p.x);
                const double fy = Vb::ToInt32(startMoves ? p.height : p.y);
                const bool rightOfFixed = (x1 + static_cast<double>(x2)) / 2 >= fx;
                const bool belowFixed = (y1 + static_cast<double>(y2)) / 2 >= fy;
                const std::int32_t nx = rightOfFixed ? x2 : x1;
                const std::int32_t ny = belowFixed ? y2 : y1;
                (startMoves ? p.x : p.width) = nx;
                (startMoves ? p.y : p.height) = ny;
            } else {
                std::int32_t l = DisplayPxToMm(ctx, left), t = DisplayPxToMm(ctx, top);
                std::int32_t w = DisplayPxToMm(ctx, width), h = DisplayPxToMm(ctx, height);
                if (lay) {
                    // Only a single caught edge moves; a corner catch moves none.
                    switch (caught) {
                        case AbsorbEdge::Left:
                            w = Vb::SubInt32(w, Vb::SubInt32(pv(), l));
                            l = pv();
                            break;
                        case AbsorbEdge::Right: w = Vb::SubInt32(pv(), l); break;
                        case AbsorbEdge::Top:
                            h = Vb::SubInt32(h, Vb::SubInt32(ph(), t));
                            t = ph();
                            break;
                        case AbsorbEdge::Bottom: h = Vb::SubInt32(ph(), t); break;
                        default: break;
                    }
                }
                // A guideline beyond the opposite edge would turn the field
                // inside out: that is no size either.
                if (w <= 0 || h <= 0 || l == image.BaseImageWidthMm || t == image.BaseImageHeightMm) return;
                p.x = l;
                p.y = t;
                if (e.RotationAngle == 0 || e.RotationAngle == 180) {
                    p.width = w;
                    p.height = h;
                } else if (IsQuarterTurn(e.RotationAngle)) {
                    // The turned field shows its own width downwards.
                    p.width = h;
                    p.height = w;
                }
                if (BeyondSizeLimit(ctx, e.FieldKind, p)) {
                    Require(ShowFieldSizeErrMsg(ctx, MainWindowHandle(ctx)));
                    return;
                }
            }

            if (!mayAttach || work.AbsorbFlags == 0) {
                snap = SnapState{};
            } else {
                const SnapState found{work.AbsorbFlags, work.HGuideNo, work.VGuideNo};
                if (lastGroupNo == 0) {
                    // Attached where an edge lies on the caught guideline; the
                    // width and height are the field's own, turned or not.
                    Require(GetIndexForUniqueNo(ctx, work, hSlot, vSlot));
                    const double x2 = line ? p.width : p.x + p.width;
                    const double y2 = line ? p.height : p.y + p.height;
                    if (work.VGuideNo >= 0 && vSlot >= 0 && (pv() == p.x || pv() == x2)) snap = found;
                    if (work.HGuideNo >= 0 && hSlot >= 0 && (ph() == p.y || ph() == y2)) snap = found;
                } else if (lastGroupNo > 0 && lastGroupNo == slot.GroupNo) {
                    snap = found;
                }
            }
            snaps.push_back(snap);
        }

        for (std::size_t i = 0; i < pos.size(); ++i) {
            ctx.frmMain.LayoutField[pos[i].index].AbsorbState = snaps[i].absorbState;
            FieldSlot& slot = FieldSlotAt(ctx, pos[i].index);
            slot.HGuideNo = snaps[i].hGuideNo;
            slot.VGuideNo = snaps[i].vGuideNo;
        }
        Require(ShowField(ctx, pos, false, true));
    });
}
