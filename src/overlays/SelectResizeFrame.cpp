/*
 * Draws the outlines of two pointer drags: a band spanned from the mouse-down point, and the
 * outline of one field being resized. Each drag has a make step, which shows the outline and
 * collects the snap candidates, and a resize step for the following pointer positions, so the make
 * step has to come first. A resize step skips a repeated position, works out a box in display
 * pixels, applies the Shift or stamp constraint and only then places the outline. Between steps
 * the snap result lives in absorbWork and the start size of the resized field in dragFrames.
 */
#include "overlays/SelectResizeFrame.h"

#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldTable.h"
#include "overlays/DragFrameSteps.h"
#include "overlays/GuidelineSnap.h"
#include "overlays/Guidelines.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

std::int32_t Distance(std::int32_t a, std::int32_t b) {
    // The subtraction runs in 64 bits because the difference of two 32-bit coordinates may not fit
    // in 32. The order of the arguments does not matter: -5 and 20 give 25 either way.
    return Vb::ToInt32(std::abs(static_cast<std::int64_t>(a) - b));
}

std::int32_t RoundHalfUp(EditorContext& ctx, double value) {
    double r = 0;
    Require(CalcDecPoint(ctx, value, r, RoundMode::HalfUp, 0));
    return Vb::ToInt32(r);
}

// Every used guideline becomes a snap candidate of the drag.
void FillSnapCandidates(EditorContext& ctx) {
    AbsorbWork& work = ctx.overlays.absorbWork;
    // Clearing comes first, because the next call fills the list and the count of the same object.
    Require(ClrAbsorbWork(ctx));
    Require(GetTrgGuideline(ctx, false, work.GuideList, work.GuideCount));
}

bool StampToolDown(EditorContext& ctx) {
    return ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::NewStp).State() == 1;
}

// The band as a square anchored at the mouse-down point (mx, my), its side
// the longer of the two, shrunk where it would leave the displayed image.
void MakeSquare(EditorContext& ctx, FrameBox& band, std::int32_t x, std::int32_t y, std::int32_t mx,
                std::int32_t my) {
    const std::int64_t viewWidth = ctx.overlays.ViewImageWidth;
    const std::int64_t viewHeight = ctx.overlays.ViewImageHeight;
    if (band.width > band.height) {
        band.height = band.width;
        // A pointer above the mouse-down point makes the square grow upwards, so the top moves to
        // keep the bottom edge at my. Otherwise the top is my already.
        if (y < my) band.top = Vb::ToInt32(static_cast<std::int64_t>(my) - band.width);
        if (static_cast<std::int64_t>(band.top) + band.width > viewHeight || band.top < 0) {
            if (band.top < 0) {
                band.top = 0;
                // The square can reach no higher than the image's top, so its side becomes my.
                // Mouse-down (300, 100) and pointer (500, 20) give a 200 by 80 band; the side 200
                // would put the top at -100, so the result is a square of 100 at (300, 0).
                band.height = my;
            } else {
                band.height = Vb::ToInt32(viewHeight - band.top);
            }
            band.width = band.height;
            // The left edge was taken from the pointer; after the side has changed it must move so
            // that the right edge stays at mx.
            if (x < mx) band.left = Vb::ToInt32(static_cast<std::int64_t>(mx) - band.height);
        }
    } else {
        band.width = band.height;
        if (x < mx) band.left = Vb::ToInt32(static_cast<std::int64_t>(mx) - band.height);
        // Width and height are equal at this point, so the height serves as the side in the test
        // against the right edge.
        if (static_cast<std::int64_t>(band.left) + band.height > viewWidth || band.left < 0) {
            if (band.left < 0) {
                band.left = 0;
                band.width = mx;
            } else {
                band.width = Vb::ToInt32(viewWidth - band.left);
            }
            band.height = band.width;
            if (y < my) band.top = Vb::ToInt32(static_cast<std::int64_t>(my) - band.width);
        }
    }
}

bool IsCornerHandle(std::int16_t handle) {
    return handle == HandleCode::TopLeft || handle == HandleCode::BottomLeft || handle == HandleCode::TopRight ||
           handle == HandleCode::BottomRight;
}

// Gives the box the width-to-height ratio of the show rectangle at the start
// of the drag, anchored at the fixed point and kept on the displayed image.
// A start rectangle without width or height has no ratio; the box is left
// as it is then.
void KeepStartRatio(EditorContext& ctx, FrameBox& box, const HandlePoints& p) {
    const DragFrameState& drag = ctx.overlays.dragFrames;
    if (drag.ResizeStartWidth <= 0 || drag.ResizeStartHeight <= 0) return;
    const double startWidth = drag.ResizeStartWidth;
    const double startHeight = drag.ResizeStartHeight;
    const std::int64_t viewWidth = ctx.overlays.ViewImageWidth;
    const std::int64_t viewHeight = ctx.overlays.ViewImageHeight;
    const double rx = box.width / startWidth;
    const double ry = box.height / startHeight;
    // The axis with the larger scale decides, so the box grows to the ratio instead of shrinking.
    // From a 200 by 100 start, a box of 300 by 120 has the scales 1.5 and 1.2, and its height
    // becomes 150.
    if (rx > ry) {
        box.height = RoundHalfUp(ctx, startHeight * rx);
        // (x2, y2) is the fixed point. When it lies below the dragged one, the top follows the new
        // height so that the bottom edge stays put.
        if (p.y2 > p.y1) box.top = Vb::ToInt32(static_cast<std::int64_t>(p.y2) - box.height);
        if (static_cast<std::int64_t>(box.top) + box.height > viewHeight || box.top < 0) {
            if (box.top < 0) {
                box.top = 0;
                box.height = p.y2;
            } else {
                box.height = Vb::ToInt32(viewHeight - box.top);
            }
            // The shortened height now sets the scale. With a 200 by 100 start and a height cut to
            // 80, the width becomes 160.
            box.width = RoundHalfUp(ctx, startWidth * (box.height / startHeight));
            if (p.x1 < p.x2) box.left = Vb::ToInt32(static_cast<std::int64_t>(p.x2) - box.width);
        }
    } else {
        box.width = RoundHalfUp(ctx, startWidth * ry);
        if (p.x2 > p.x1) box.left = Vb::ToInt32(static_cast<std::int64_t>(p.x2) - box.width);
        if (static_cast<std::int64_t>(box.left) + box.width > viewWidth || box.left < 0) {
            if (box.left < 0) {
                box.left = 0;
                box.width = p.x2;
            } else {
                box.width = Vb::ToInt32(viewWidth - box.left);
            }
            box.height = RoundHalfUp(ctx, startHeight * (box.width / startWidth));
            if (p.y1 < p.y2) box.top = Vb::ToInt32(static_cast<std::int64_t>(p.y2) - box.height);
        }
    }
}

}  // namespace

bool MakeSelectFrame(EditorContext& ctx) {
    return Guarded(ctx, "MakeSelectFrame", [&] {
        const DragFrameState& drag = ctx.overlays.dragFrames;
        WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
        frame.SetFrameKind(FrameKindCode::Band);
        frame.ZOrder(0);
        frame.SetInnerFrames({FrameRect{}});
        frame.SetLeft(TwipsX(drag.DragBoxLeft));
        frame.SetTop(TwipsY(drag.DragBoxTop));
        frame.SetWidth(0);
        frame.SetHeight(0);
        frame.SetVisible(true);
        frame.SetFrameActive(true);
        // The candidates are collected once per drag; the resize steps only test against them.
        FillSnapCandidates(ctx);
    });
}

bool ResizeSelectFrame(EditorContext& ctx, std::int32_t tool, std::int32_t x, std::int32_t y, bool snap,
                       std::int16_t shift, bool force) {
    return Guarded(ctx, "ResizeSelectFrame", [&] {
        OverlayState& ov = ctx.overlays;
        LastMousePos& last = ov.dragFrames.lastMousePos;
        // A repeated position returns before absorbWork is touched, so the snap result of the
        // previous step stays valid for it.
        if (!IsNewStep(last.SelectX, last.SelectY, x, y, force)) return;
        const std::int32_t mx = ctx.editor.mouse.MouseDownX;
        const std::int32_t my = ctx.editor.mouse.MouseDownY;
        if (snap) {
            // A pointer exactly on the far edge stays there.
            if (x < 0) {
                x = 0;
            } else if (x > ov.ViewImageWidth) {
                x = Vb::ToInt32(static_cast<std::int64_t>(ov.ViewImageWidth) - 1);
            }
            if (y < 0) {
                y = 0;
            } else if (y > ov.ViewImageHeight) {
                y = Vb::ToInt32(static_cast<std::int64_t>(ov.ViewImageHeight) - 1);
            }
            // The drag may run in any direction, so the corners are sorted into left, top, right
            // and bottom. The guidelines found do not move the band, which is still built from the
            // limited x and y.
            Require(CheckAbsorb(ctx, std::min(mx, x), std::min(my, y), std::max(mx, x), std::max(my, y),
                                ov.absorbWork));
        }
        FrameBox band{std::min(x, mx), std::min(y, my), Distance(x, mx), Distance(y, my)};
        // The stamp tool constrains the band for every tool code, the selection included; the
        // exception for the selection applies to Shift alone.
        if (StampToolDown(ctx) || ((shift & ShiftMask::Shift) != 0 && tool != BandTool::Selection)) {
            if (tool == BandTool::Line) {
                // Across when it is wider than high, otherwise down.
                if (Distance(mx, x) > Distance(my, y)) {
                    band.top = my;
                    band.height = 0;
                } else {
                    band.left = mx;
                    band.width = 0;
                }
            } else {
                MakeSquare(ctx, band, x, y, mx, my);
            }
        }
        const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
        // The frame is hidden while its inner rectangle, position and size change one after the
        // other.
        frame.SetVisible(false);
        frame.SetInnerFrames({FrameRect{0, 0, band.width, band.height}});
        // The band is relative to the displayed image, so the image's own offset in the work area
        // is added before the conversion to twips.
        frame.SetLeft(TwipsX(static_cast<double>(area.ImageDisplayLeft) + band.left));
        frame.SetTop(TwipsY(static_cast<double>(area.ImageDisplayTop) + band.top));
        frame.SetWidth(TwipsX(band.width));
        frame.SetHeight(TwipsY(band.height));
        frame.SetVisible(true);
    });
}

bool MakeResizeFrame(EditorContext& ctx, std::int16_t fieldNo, bool& made) {
    // Set ahead of the guarded body, so it is true even when the call fails.
    made = true;
    return Guarded(ctx, "MakeResizeFrame", [&] {
        const FieldSlot& slot = FieldSlotAt(ctx, fieldNo);
        ShowResizeOutline(ctx, slot);
        // ResizeResizeFrame handles a line without the start ratio, so a line leaves the stored
        // size of an earlier drag as it is.
        if (ctx.frmMain.LayoutField[fieldNo].FieldKind != FieldKindCode::Line) {
            DragFrameState& drag = ctx.overlays.dragFrames;
            drag.ResizeStartWidth = slot.ShowWidth;
            drag.ResizeStartHeight = slot.ShowHeight;
        }
        FillSnapCandidates(ctx);
    });
}

bool ResizeResizeFrame(EditorContext& ctx, std::int16_t fieldNo, std::int32_t x, std::int32_t y,
                       std::int16_t handle, std::int16_t shift, bool force) {
    return Guarded(ctx, "ResizeResizeFrame", [&] {
        OverlayState& ov = ctx.overlays;
        LastMousePos& last = ov.dragFrames.lastMousePos;
        if (!IsNewStep(last.ResizeX, last.ResizeY, x, y, force)) return;
        HandlePoints p = ResizeHandlePoints(FieldSlotAt(ctx, fieldNo), handle, x, y);

        // The dragged point snaps; for a side handle its other coordinate
        // is the side's own and may snap too.
        Require(CheckAbsorb(ctx, p.x1, p.y1, std::nullopt, std::nullopt, ov.absorbWork));
        std::int16_t h = -1, v = -1;
        Require(GetIndexForUniqueNo(ctx, ov.absorbWork, h, v));
        // A horizontal guideline replaces the y and a vertical one the x. This happens before the
        // box is computed, so that the box is built from the guideline's position and not from the
        // pointer's.
        if (h != -1) p.y1 = GuidelineAt(ctx, h).ScreenPos;
        if (v != -1) p.x1 = GuidelineAt(ctx, v).ScreenPos;

        FrameBox box = ResizedBox(ctx, p);
        const std::int32_t kind = ctx.frmMain.LayoutField[ctx.editor.mouse.HoverFieldIndex].FieldKind;
        if (kind == FieldKindCode::Stamp || (shift & ShiftMask::Shift) != 0) {
            if (kind == FieldKindCode::Line) {
                // Across or down through the fixed end.
                if (Distance(p.x2, p.x1) > Distance(p.y2, p.y1)) {
                    box.top = p.y2;
                    box.height = 0;
                } else {
                    box.left = p.x2;
                    box.width = 0;
                }
            } else if (IsCornerHandle(handle)) {
                KeepStartRatio(ctx, box, p);
            }
        }
        box.width = std::max(box.width, 0);
        box.height = std::max(box.height, 0);
        PlaceResizeOutline(ctx, box);
    });
}
