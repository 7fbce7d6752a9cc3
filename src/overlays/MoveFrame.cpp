/*
 * Shows and moves the outlines of a drag of selected fields and guidelines; the field and
 * guideline records themselves are not changed here. MakeMoveFrame has to run first: it stores the
 * selected guidelines in SelGuideList and prepares absorbWork, which MoveMoveFrame then uses at
 * each pointer step. Without selected guidelines, absorbWork holds the candidates the field box
 * snaps to. With them there is no snapping, and absorbWork holds the outer frame of the attached
 * fields, which limits how far the guideline frames go.
 */
#include "overlays/MoveFrame.h"

#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldTable.h"
#include "overlays/DragFrameSteps.h"
#include "overlays/GuidelineSnap.h"
#include "overlays/Guidelines.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The least and greatest edges of show rectangles; `extra` is added to the
// right and bottom edges.
struct Bounds {
    // The edges start at the opposite extremes so that the first Add replaces them all. With no
    // field added they do not fit 32 bits, so the users of this type add at least one field before
    // reading it.
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    std::int64_t right = std::numeric_limits<std::int64_t>::min();
    std::int64_t bottom = std::numeric_limits<std::int64_t>::min();

    void Add(const FieldSlot& s, std::int64_t extra) {
        left = std::min<std::int64_t>(left, s.ShowLeft);
        top = std::min<std::int64_t>(top, s.ShowTop);
        // Added in 64 bits, so a large position plus a large width cannot overflow before the
        // conversion back to 32 bits.
        right = std::max<std::int64_t>(right, static_cast<std::int64_t>(s.ShowLeft) + s.ShowWidth + extra);
        bottom = std::max<std::int64_t>(bottom, static_cast<std::int64_t>(s.ShowTop) + s.ShowHeight + extra);
    }
};

// The fields snapped to the selected guidelines.
std::vector<std::int16_t> FieldsOnSelectedGuidelines(EditorContext& ctx) {
    std::vector<std::int16_t> guides;
    std::int16_t guideCount = 0;
    Require(GetTrgGuideline(ctx, true, guides, guideCount));
    std::vector<std::int16_t> fields;
    std::int16_t fieldCount = 0;
    // Without filters a field counts whether it lies on a horizontal guideline, a vertical one or
    // both.
    Require(GetAbsorbField(ctx, guides, guideCount, fields, fieldCount, std::nullopt, std::nullopt));
    fields.resize(static_cast<std::size_t>(fieldCount));
    return fields;
}

// The box of the selected fields with one inner rectangle per field.
void MakeFieldBox(EditorContext& ctx, const std::vector<std::int16_t>& fields) {
    Bounds b;
    for (const std::int16_t f : fields) b.Add(FieldSlotAt(ctx, f), 0);
    std::vector<FrameRect> rects;
    rects.reserve(fields.size());
    for (const std::int16_t f : fields) {
        const FieldSlot& s = FieldSlotAt(ctx, f);
        // Inner rectangles are relative to the box's corner. Fields at left 10, width 40 and left
        // 30, width 50 give a box 71 wide; the second one starts at 20, is 51 wide and so ends
        // flush with the box.
        rects.push_back(FrameRect{Vb::ToInt32(s.ShowLeft - b.left), Vb::ToInt32(s.ShowTop - b.top),
                                  Vb::ToInt32(static_cast<std::int64_t>(s.ShowWidth) + 1),
                                  Vb::ToInt32(static_cast<std::int64_t>(s.ShowHeight) + 1)});
    }
    ShowMoveOutline(ctx, Vb::ToInt32(b.left), Vb::ToInt32(b.top), Vb::ToInt32(b.right - b.left + 1), Vb::ToInt32(b.bottom - b.top + 1),
                    std::move(rects));
}

// One guideline frame per selected guideline, over the displayed image
// where the guideline lies, remembering where it started.
void MakeGuidelineFrames(EditorContext& ctx) {
    OverlayState& ov = ctx.overlays;
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    auto& frames = ctx.frmMain.GuidelineWorkFrame;
    // Starts at 1, as frame 0 is used without loading. Frames loaded by an earlier drag are used
    // again, hence the Exists test.
    for (std::int16_t i = 1; i < ov.SelGuideCount; ++i) {
        if (!frames.Exists(i)) frames.Load(i);
    }
    for (std::int16_t i = 0; i < ov.SelGuideCount; ++i) {
        // Frame i stands for entry i of SelGuideList. MoveGuidelineFrames relies on the same
        // pairing, so the list must not change during the drag.
        const GuidelineInfo& g = GuidelineAt(ctx, ov.SelGuideList.at(static_cast<std::size_t>(i)));
        GuidelineWorkModel& e = frames[i];
        if (g.Direction == GuideDirection::Vertical) {
            e.SetGuideLine(GuideLineDirection::Vertical, ov.ViewImageHeight);
            e.SetLeft(TwipsX(static_cast<double>(area.ImageDisplayLeft) + g.ScreenPos));
            e.SetTop(TwipsY(area.ImageDisplayTop));
            e.SetWidth(TwipsX(1));
            e.SetHeight(TwipsY(ov.ViewImageHeight));
        } else if (g.Direction == GuideDirection::Horizontal) {
            e.SetGuideLine(GuideLineDirection::Horizontal, ov.ViewImageWidth);
            e.SetLeft(TwipsX(area.ImageDisplayLeft));
            e.SetTop(TwipsY(static_cast<double>(area.ImageDisplayTop) + g.ScreenPos));
            e.SetWidth(TwipsX(ov.ViewImageWidth));
            e.SetHeight(TwipsY(1));
        }
        // Taken after the frame is placed. Each later step adds the whole distance to this start,
        // so rounding does not build up from step to step.
        e.StartLeft = Vb::ToInt32(static_cast<double>(e.Left()));
        e.StartTop = Vb::ToInt32(static_cast<double>(e.Top()));
        e.ZOrder(0);
        e.SetVisible(true);
    }
}

// Pulls the move box onto the guideline that the snap test finds: the top
// edge on bit 4, the bottom edge only on 8 alone; the left edge on bit 1,
// the right edge only on 2 alone.
void SnapMoveBox(EditorContext& ctx, FrameBox& box) {
    OverlayState& ov = ctx.overlays;
    const double L = ctx.frmMain.ledWorkArea.ImageDisplayLeft;
    const double T = ctx.frmMain.ledWorkArea.ImageDisplayTop;
    // The snap test works in pixels from the image's corner, while the box includes the display
    // offset; the offset is taken off here and added again below.
    const double relLeft = box.left - L;
    const double relTop = box.top - T;
    Require(CheckAbsorb(ctx, Vb::ToInt32(relLeft), Vb::ToInt32(relTop), relLeft + box.width,
                        relTop + box.height, ov.absorbWork));
    std::int16_t h = -1, v = -1;
    Require(GetIndexForUniqueNo(ctx, ov.absorbWork, h, v));
    const std::int32_t flags = ov.absorbWork.AbsorbFlags;
    if (h != -1) {
        const double s = GuidelineAt(ctx, h).ScreenPos;
        if ((flags & AbsorbEdge::Top) != 0) {
            box.top = Vb::ToInt32(T + s);
        } else if (flags == AbsorbEdge::Bottom) {
            // The bottom edge is the box's last pixel, top + height - 1. With T = 5, s = 100 and
            // height 31 the top becomes 75 and the last pixel 105, which is T + s.
            box.top = Vb::ToInt32(T + s - box.height + 1);
        }
    }
    if (v != -1) {
        const double s = GuidelineAt(ctx, v).ScreenPos;
        if ((flags & AbsorbEdge::Left) != 0) {
            box.left = Vb::ToInt32(L + s);
        } else if (flags == AbsorbEdge::Right) {
            box.left = Vb::ToInt32(L + s - box.width + 1);
        }
    }
}

// A distance d limited so that the frame side `side` moved by it stays at 0
// or after (KeepFromZero), at `last` or before (KeepUpTo); a side of -1 is
// not limited.
std::int32_t KeepFromZero(std::int32_t side, std::int32_t d) {
    // A side at 5 with d = -8 gives -5, so the side stops at 0.
    if (side != -1 && static_cast<std::int64_t>(side) + d < 0) return Vb::ToInt32(-static_cast<std::int64_t>(side));
    return d;
}

std::int32_t KeepUpTo(std::int32_t side, std::int32_t d, std::int32_t last) {
    // A side at 95 with d = 10 and last = 99 gives 4, so the side stops at 99.
    if (side != -1 && static_cast<std::int64_t>(side) + d > last) return Vb::ToInt32(static_cast<std::int64_t>(last) - side);
    return d;
}

// Moves the guideline frames by the pointer's distance from the mouse-down
// point, limited so that the fields snapped to the dragged guidelines stay
// on the displayed image; the distance becomes the drag's current point.
void MoveGuidelineFrames(EditorContext& ctx, std::int32_t x, std::int32_t y) {
    OverlayState& ov = ctx.overlays;
    const MouseFacts& mouse = ctx.editor.mouse;
    const std::int32_t lastX = Vb::ToInt32(static_cast<std::int64_t>(ov.ViewImageWidth) - 1);
    const std::int32_t lastY = Vb::ToInt32(static_cast<std::int64_t>(ov.ViewImageHeight) - 1);
    // The pointer is brought onto the displayed image before the distance is taken, so x = -20
    // counts as 0.
    if (x < 0) x = 0;
    if (x > lastX) x = lastX;
    if (y < 0) y = 0;
    if (y > lastY) y = lastY;

    const bool carriesFields = !FieldsOnSelectedGuidelines(ctx).empty();
    std::int32_t dx = Vb::ToInt32(static_cast<std::int64_t>(x) - mouse.MouseDownX);
    std::int32_t dy = Vb::ToInt32(static_cast<std::int64_t>(y) - mouse.MouseDownY);
    AbsorbWork& w = ov.absorbWork;
    // MakeMoveFrame fills the frame values only when fields lie on the selected guidelines.
    // Without this test, values left from an earlier drag could limit this one.
    if (carriesFields) {
        dx = KeepFromZero(w.FrameLeft, dx);
        dy = KeepFromZero(w.FrameTop, dy);
        // The far edges are limited last and win when the frame is larger than the image: sides 5
        // and 120 with lastX 99 and dx 0 give -21.
        dx = KeepUpTo(w.FrameRight, dx, lastX);
        dy = KeepUpTo(w.FrameBottom, dy, lastY);
    }
    // Stores the limited position, not the pointer's own: mouse down at 40 and a distance cut from
    // 25 to 19 give 59, though the pointer is at 65.
    w.CurX = Vb::ToInt32(static_cast<std::int64_t>(mouse.MouseDownX) + dx);
    w.CurY = Vb::ToInt32(static_cast<std::int64_t>(mouse.MouseDownY) + dy);

    auto& frames = ctx.frmMain.GuidelineWorkFrame;
    for (std::int16_t i = 0; i < ov.SelGuideCount; ++i) {
        const GuidelineInfo& g = GuidelineAt(ctx, ov.SelGuideList.at(static_cast<std::size_t>(i)));
        GuidelineWorkModel& e = frames[i];
        // Each frame moves only across its own line, so one drag can carry vertical guidelines by
        // dx and horizontal ones by dy.
        if (g.Direction == GuideDirection::Vertical) {
            e.SetLeft(static_cast<float>(static_cast<double>(TwipsX(dx)) + e.StartLeft));
        } else if (g.Direction == GuideDirection::Horizontal) {
            e.SetTop(static_cast<float>(static_cast<double>(TwipsY(dy)) + e.StartTop));
        }
    }
}

}  // namespace

bool MakeMoveFrame(EditorContext& ctx) {
    return Guarded(ctx, "MakeMoveFrame", [&] {
        OverlayState& ov = ctx.overlays;
        std::vector<std::int16_t> fields;
        std::int16_t fieldCount = 0;
        Require(GetTrgField(ctx, true, fields, fieldCount, true));
        fields.resize(static_cast<std::size_t>(fieldCount));
        // The drag's own list, started afresh.
        ov.SelGuideCount = 0;
        // Starting from count 0 makes the call drop the entries of the last drag. If nothing is
        // selected they may stay in the list, so SelGuideCount decides how many are valid.
        Require(GetTrgGuideline(ctx, true, ov.SelGuideList, ov.SelGuideCount));

        if (!fields.empty() && ov.SelGuideCount == 0) {
            // Must come before the next call, which appends behind GuideCount; clearing afterwards
            // would throw the new candidates away.
            Require(ClrAbsorbWork(ctx));
            Require(GetTrgGuideline(ctx, false, ov.absorbWork.GuideList, ov.absorbWork.GuideCount));
        }
        if (!fields.empty()) MakeFieldBox(ctx, fields);
        if (ov.SelGuideCount == 0) return;

        const std::vector<std::int16_t> snapped = FieldsOnSelectedGuidelines(ctx);
        if (!snapped.empty()) {
            Bounds b;
            // The extra 1 puts the right and bottom limits one pixel further out: ShowLeft 10 and
            // ShowWidth 40 give FrameRight 51.
            for (const std::int16_t f : snapped) b.Add(FieldSlotAt(ctx, f), 1);
            AbsorbWork& w = ov.absorbWork;
            w.FrameLeft = Vb::ToInt32(b.left);
            w.FrameTop = Vb::ToInt32(b.top);
            w.FrameRight = Vb::ToInt32(b.right);
            w.FrameBottom = Vb::ToInt32(b.bottom);
        }
        MakeGuidelineFrames(ctx);
    });
}

bool MoveMoveFrame(EditorContext& ctx, std::int32_t x, std::int32_t y) {
    return Guarded(ctx, "MoveMoveFrame", [&] {
        OverlayState& ov = ctx.overlays;
        LastMousePos& last = ov.dragFrames.lastMousePos;
        // A step that IsNewStep turns down moves nothing, and the call still succeeds.
        if (!IsNewStep(last.MoveX, last.MoveY, x, y)) return;
        WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
        if (frame.FrameActive()) {
            FrameBox box = MovedBox(ctx, x, y);
            // The same condition under which MakeMoveFrame fills the candidates; with guidelines
            // selected the list could still be that of an earlier drag. Only the local box is
            // pulled, and the frame takes it over below.
            if (frame.FrameItemCount() >= 1 && ov.SelGuideCount == 0) SnapMoveBox(ctx, box);
            frame.SetLeft(TwipsX(box.left));
            frame.SetTop(TwipsY(box.top));
        }
        if (ov.SelGuideCount <= 0) return;
        MoveGuidelineFrames(ctx, x, y);
    });
}

bool GetCurBaseImgSize(EditorContext& ctx, std::int32_t& width, std::int32_t& height) {
    return Guarded(ctx, "GetCurBaseImgSize", [&] {
        const double scale = ctx.editor.view.DisplayScale;
        double w = 0;
        // Rounds to whole pixels with halves going up: 1001 pixels at scale 0.5 are 500.5 and
        // become 501.
        Require(CalcDecPoint(ctx, ctx.editor.baseImage.BaseImageWidthPx * scale, w, RoundMode::HalfUp, 0));
        // Written before the height is worked out, so if that fails the caller has the new width
        // beside its old height.
        width = Vb::ToInt32(w);
        double h = 0;
        Require(CalcDecPoint(ctx, ctx.editor.baseImage.BaseImageHeightPx * scale, h, RoundMode::HalfUp, 0));
        height = Vb::ToInt32(h);
    });
}
