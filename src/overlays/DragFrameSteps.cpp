/*
 * Shows and reshapes the outline that stands in for a box while the mouse moves or resizes it. A
 * move starts with ShowMoveOutline, which stores the box's work-area position; MovedBox then
 * offsets that stored position by the pointer's travel. A resize starts with ShowResizeOutline; a
 * step then runs from the pointer to two points (ResizeHandlePoints), to a limited rectangle
 * (ResizedBox) and to the outline's new place (PlaceResizeOutline). Display pixels count from the
 * image's corner, and work-area pixels add ImageDisplayLeft and ImageDisplayTop. The frame's
 * position and size are set in twips, its frame extent and inner rectangles in pixels.
 */
#include "overlays/DragFrameSteps.h"

#include "common/Errors.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "platform/controls/Twips.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Where each coordinate of a handle's dragged and fixed point comes from.
enum class From : std::uint8_t { Pointer, Left, Top, Right, Bottom };

// An edge handle pins the axis it may not change by naming two opposite edges there: middle-left
// takes y1 from Top and y2 from Bottom, so the height stays whole while x1 follows the pointer.
struct HandleRule {
    From x1, y1, x2, y2;
};

// Indexed by handle code, column by column from the top-left corner.
constexpr std::array<HandleRule, 8> kHandleRules{{
    {From::Pointer, From::Pointer, From::Right, From::Bottom},  // 0 top-left
    {From::Pointer, From::Top, From::Right, From::Bottom},      // 1 middle-left
    {From::Pointer, From::Pointer, From::Right, From::Top},     // 2 bottom-left
    {From::Left, From::Pointer, From::Right, From::Bottom},     // 3 top-middle
    {From::Left, From::Pointer, From::Right, From::Top},        // 4 bottom-middle
    {From::Pointer, From::Pointer, From::Left, From::Bottom},   // 5 top-right
    {From::Pointer, From::Top, From::Left, From::Bottom},       // 6 middle-right
    {From::Pointer, From::Pointer, From::Left, From::Top},      // 7 bottom-right
}};

// A box edge kept inside [0, extent) of the displayed image, in work-area
// pixels: one reaching past the far edge moves back to end there, then one
// before the near edge moves onto it.
std::int32_t ClampBoxEdge(std::int32_t edge, double origin, std::int32_t frameExtent, std::int32_t viewExtent) {
    // The far edge comes first so that the near edge wins for an oversized box. With origin 10 and
    // an image of 200, a box of 50 at 180 reaches 220 and moves back to 160; a box of 250 first
    // gets -40, then 10.
    if ((edge - origin) + frameExtent > viewExtent) edge = Vb::ToInt32(origin + viewExtent - frameExtent);
    if (edge - origin < 0) edge = Vb::ToInt32(origin);
    return edge;
}

}  // namespace

float TwipsX(double pixels) {
    return static_cast<float>(pixels * kTwipsPerPixelX);
}

float TwipsY(double pixels) {
    return static_cast<float>(pixels * kTwipsPerPixelY);
}

// A forced step stores the pointer too, so an unforced step at the same place right after it is
// skipped.
bool IsNewStep(std::int32_t& lastX, std::int32_t& lastY, std::int32_t x, std::int32_t y, bool force) {
    if (!force && x == lastX && y == lastY) return false;
    lastX = x;
    lastY = y;
    return true;
}

void ShowMoveOutline(EditorContext& ctx, std::int32_t left, std::int32_t top, std::int32_t frameWidth,
                     std::int32_t frameHeight, std::vector<FrameRect> rects) {
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    DragFrameState& drag = ctx.overlays.dragFrames;
    // Stays fixed for the whole drag. MovedBox adds the travel to this start, not to the frame's
    // current place, so a step stopped at the image's edge leaves no error in later steps.
    drag.DragBoxLeft = Vb::ToInt32(static_cast<double>(area.ImageDisplayLeft) + left);
    drag.DragBoxTop = Vb::ToInt32(static_cast<double>(area.ImageDisplayTop) + top);
    WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
    frame.SetFrameKind(FrameKindCode::Outline);
    frame.ZOrder(0);
    frame.SetInnerFrames(std::move(rects));
    frame.SetLeft(TwipsX(drag.DragBoxLeft));
    frame.SetTop(TwipsY(drag.DragBoxTop));
    frame.SetFrameWidth(frameWidth);
    frame.SetFrameHeight(frameHeight);
    frame.SetWidth(TwipsX(frameWidth));
    frame.SetHeight(TwipsY(frameHeight));
    // Made visible after place and size are set, so that the outline does not show with those of
    // an earlier drag.
    frame.SetVisible(true);
    frame.SetFrameActive(true);
}

FrameBox MovedBox(EditorContext& ctx, std::int32_t x, std::int32_t y) {
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    const MouseFacts& mouse = ctx.editor.mouse;
    const DragFrameState& drag = ctx.overlays.dragFrames;
    const WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
    FrameBox box;
    box.width = frame.FrameWidth();
    box.height = frame.FrameHeight();
    // Formed in 64 bits, since the difference could leave the 32-bit range before the conversion.
    // A start of 100, mouse-down at 30 and the pointer at 45 give 115.
    box.left = Vb::ToInt32(static_cast<std::int64_t>(x) - mouse.MouseDownX + drag.DragBoxLeft);
    box.top = Vb::ToInt32(static_cast<std::int64_t>(y) - mouse.MouseDownY + drag.DragBoxTop);
    // Each axis is limited on its own, so a box stopped at the right edge still slides up and
    // down.
    box.left = ClampBoxEdge(box.left, area.ImageDisplayLeft, box.width, ctx.overlays.ViewImageWidth);
    box.top = ClampBoxEdge(box.top, area.ImageDisplayTop, box.height, ctx.overlays.ViewImageHeight);
    return box;
}

void ShowResizeOutline(EditorContext& ctx, const FieldSlot& slot) {
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
    frame.SetFrameKind(FrameKindCode::Outline);
    frame.ZOrder(0);
    frame.SetInnerFrames({FrameRect{0, 0, slot.ShowWidth, slot.ShowHeight}});
    frame.SetLeft(TwipsX(static_cast<double>(area.ImageDisplayLeft) + slot.ShowLeft));
    frame.SetTop(TwipsY(static_cast<double>(area.ImageDisplayTop) + slot.ShowTop));
    frame.SetWidth(TwipsX(slot.ShowWidth));
    frame.SetHeight(TwipsY(slot.ShowHeight));
    frame.SetFrameWidth(slot.ShowWidth);
    frame.SetFrameHeight(slot.ShowHeight);
    frame.SetVisible(true);
    frame.SetFrameActive(true);
}

HandlePoints ResizeHandlePoints(const FieldSlot& slot, std::int16_t handle, std::int32_t x, std::int32_t y) {
    // Must come before the table is indexed: a negative code cast to size_t would become a huge
    // index.
    if (handle < 0 || handle >= static_cast<std::int16_t>(kHandleRules.size())) Raise(VbError::InvalidCall);
    const std::int32_t L = slot.ShowLeft;
    const std::int32_t T = slot.ShowTop;
    // Right and bottom are the position plus the extent, one past the last pixel: left 20 and
    // width 30 give 50.
    const std::int32_t R = Vb::ToInt32(static_cast<std::int64_t>(slot.ShowLeft) + slot.ShowWidth);
    const std::int32_t B = Vb::ToInt32(static_cast<std::int64_t>(slot.ShowTop) + slot.ShowHeight);
    const auto value = [&](From from, std::int32_t pointer) {
        switch (from) {
            case From::Pointer: return pointer;
            case From::Left: return L;
            case From::Top: return T;
            case From::Right: return R;
            case From::Bottom: return B;
        }
        return pointer;
    };
    const HandleRule& rule = kHandleRules[static_cast<std::size_t>(handle)];
    // For a show rectangle at (20, 10) of 30 by 40, handle 3 and the pointer at (99, 5) give the
    // points (20, 5) and (50, 50): the pointer's x plays no part.
    return HandlePoints{value(rule.x1, x), value(rule.y1, y), value(rule.x2, x), value(rule.y2, y)};
}

FrameBox ResizedBox(EditorContext& ctx, const HandlePoints& p) {
    FrameBox box;
    // The minimum and the absolute difference let the pointer cross the fixed point: x1 at 80 and
    // x2 at 50 give left 50 and width 30.
    box.left = std::min(p.x1, p.x2);
    box.width = Vb::ToInt32(std::abs(static_cast<std::int64_t>(p.x1) - p.x2));
    box.top = std::min(p.y1, p.y2);
    box.height = Vb::ToInt32(std::abs(static_cast<std::int64_t>(p.y1) - p.y2));
    const std::int32_t viewWidth = ctx.overlays.ViewImageWidth;
    const std::int32_t viewHeight = ctx.overlays.ViewImageHeight;
    // With x1 at -15 and x2 at 50, left becomes 0 and the width 50 instead of 65, so the fixed
    // edge stays where it was.
    if (box.left < 0) {
        box.left = 0;
        box.width = p.x2;
    }
    // Cuts the extent and leaves the position alone, unlike ClampBoxEdge, which shifts a box of
    // constant size. Left 150 and width 80 in a view of 200 give width 50.
    if (static_cast<std::int64_t>(box.left) + box.width > viewWidth) {
        box.width = Vb::ToInt32(static_cast<std::int64_t>(viewWidth) - box.left);
    }
    if (box.top < 0) {
        box.top = 0;
        box.height = p.y2;
    }
    if (static_cast<std::int64_t>(box.top) + box.height > viewHeight) {
        box.height = Vb::ToInt32(static_cast<std::int64_t>(viewHeight) - box.top);
    }
    return box;
}

void PlaceResizeOutline(EditorContext& ctx, const FrameBox& box) {
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
    // Hidden while the values change one by one, so that no half-updated outline shows.
    frame.SetVisible(false);
    frame.SetLeft(TwipsX(static_cast<double>(area.ImageDisplayLeft) + box.left));
    frame.SetTop(TwipsY(static_cast<double>(area.ImageDisplayTop) + box.top));
    frame.SetWidth(TwipsX(box.width));
    frame.SetHeight(TwipsY(box.height));
    frame.SetFrameWidth(box.width);
    frame.SetFrameHeight(box.height);
    frame.SetInnerFrames({FrameRect{0, 0, box.width, box.height}});
    frame.SetVisible(true);
}
