/*
 * Turns a field's millimetre rectangle into pixels at the element's zoom, keeps the result for
 * selection and drawing, and passes user actions on to handlers. CalcShowRect and
 * CalcShowRectFigure only decide which kinds they accept; both end in LayOut, which fills layout_
 * and the kept position and size. ShowSelection and FitToSize work on layout_, so they return
 * false until a layout has succeeded. LayOut does not call viewChanged itself; Redraw does.
 */
#include "platform/controls/LayoutFieldModel.h"

#include "common/FieldGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr double kMmPerInch = 25.4;

// A value in work-area pixels, rounded half to even; nothing when it does
// not fit a 32-bit integer.
std::optional<std::int32_t> ToPixels(double value) {
    const double r = std::nearbyint(value);
    if (!std::isfinite(r) || r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(r);
}

// A millimetre value measured from the other side of the image, when the
// origin corner says so; nothing on overflow.
std::optional<std::int32_t> FromCorner(std::int64_t value, std::int64_t extent, bool mirror) {
    // Both operands are 64-bit, so the subtraction cannot overflow before the range check. With an
    // extent of 210, a value of 30 becomes 180 when mirrored.
    const std::int64_t r = mirror ? extent - value : value;
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(r);
}

}  // namespace

void LayoutFieldModel::NotifyView() {
    if (viewChanged) viewChanged();
}

void LayoutFieldModel::SetVisible(bool visible) {
    visible_ = visible;
    NotifyView();
}

void LayoutFieldModel::SetSelectMode(bool selected) {
    selectMode_ = selected;
    NotifyView();
}

double LayoutFieldModel::LinePenWidth() const {
    // Never thinner than one pixel: a LineWidth of 3 at Zoom 50 gives 1.5, which rounds to 2,
    // while 1 at Zoom 50 rounds to 0 and is raised to 1.
    return std::max(1.0, std::nearbyint(LineWidth * Zoom / 100.0));
}

// Large enough to be seen beside the 7-pixel handle that marks a selected
// line's end, however thin the line.
double LayoutFieldModel::ArrowLength() const {
    return std::max(14.0, LinePenWidth() * 5.0);
}

double LayoutFieldModel::ArrowHalfWidth() const {
    // LayOut derives the margin of a line with arrows from this value, so a change here also
    // changes the element's size.
    return std::max(5.0, LinePenWidth() * 2.0);
}

bool LayoutFieldModel::CalcShowRect(FieldMargin& margin, const FieldRect& in, FieldRect& out,
                                    const BaseImageInfo& info, const StringLimitPx& limit) {
    if (type_ != FieldControlType::LayoutField) return false;
    if (FieldKind != FieldKindCode::String && FieldKind != FieldKindCode::Image &&
        FieldKind != FieldKindCode::Stamp) {
        return false;
    }
    // The widget draws text at display resolution, so the bitmap limit of a
    // string field never binds; a negative limit is still nonsense.
    if (limit.MaxWidth < 0 || limit.MaxHeight < 0) return false;
    return LayOut(margin, in, out, info);
}

bool LayoutFieldModel::CalcShowRectFigure(FieldMargin& margin, const FieldRect& in, FieldRect& out,
                                          const BaseImageInfo& info) {
    if (type_ == FieldControlType::LayoutField && FieldKind != FieldKindCode::Line &&
        FieldKind != FieldKindCode::Rectangle && FieldKind != FieldKindCode::Circle) {
        return false;
    }
    return LayOut(margin, in, out, info);
}

// Everything is computed into locals first; the members, margin and out are written only after the
// last check. A false return therefore leaves the earlier layout and the caller's output
// untouched.
bool LayoutFieldModel::LayOut(FieldMargin& margin, const FieldRect& in, FieldRect& out,
                              const BaseImageInfo& info) {
    if (Zoom <= 0 || info.WidthMm <= 0 || info.HeightMm <= 0) return false;
    const bool line = type_ == FieldControlType::LayoutField && FieldKind == FieldKindCode::Line;
    const bool stamp = type_ == FieldControlType::LayoutField && FieldKind == FieldKindCode::Stamp;
    const bool turns = type_ == FieldControlType::LayoutField && FieldKind != FieldKindCode::Line &&
                       FieldKind != FieldKindCode::Rectangle && FieldKind != FieldKindCode::Circle;
    // For a line, Width and Height hold the end point, which may lie left of or above the image,
    // so negative values are allowed there.
    if (!line && (in.Width < 0 || in.Height < 0)) return false;

    // Work-area pixels per millimetre at the element's zoom.
    const double k = 96.0 / kMmPerInch * Zoom / 100.0;
    FieldElementLayout next;
    next.valid = true;

    std::int32_t keptWidth = in.Width;
    std::int32_t keptHeight = in.Height;
    if (line) {
        const auto x1 = ToPixels(in.Left * k), y1 = ToPixels(in.Top * k);
        const auto x2 = ToPixels(in.Width * k), y2 = ToPixels(in.Height * k);
        if (!x1 || !y1 || !x2 || !y2) return false;
        next.show.Left = std::min(*x1, *x2);
        next.show.Top = std::min(*y1, *y2);
        // The subtraction is done in double because two 32-bit coordinates of opposite sign can
        // lie further apart than a 32-bit integer holds; ToPixels then rejects such a span.
        const auto w = ToPixels(static_cast<double>(std::max(*x1, *x2)) - next.show.Left);
        const auto h = ToPixels(static_cast<double>(std::max(*y1, *y2)) - next.show.Top);
        if (!w || !h) return false;
        next.show.Width = *w;
        next.show.Height = *h;
        // The pen and the arrow heads reach beside and beyond the end points.
        const double arrowHalf = ArrowType != 0 ? ArrowHalfWidth() : 0.0;
        // Without arrows a pen of 1 gives ceil(0.5) + 1 = 2, so kMinMargin (4) wins; with arrows
        // the half width of 5 gives a margin of 6.
        const auto reach = static_cast<std::int32_t>(std::ceil(std::max(LinePenWidth() / 2.0, arrowHalf))) + 1;
        const std::int32_t m = std::max(kMinMargin, reach);
        next.margin = FieldMargin{m, m, m, m};
        next.startX = *x1 - next.show.Left + m;
        next.startY = *y1 - next.show.Top + m;
        next.endX = *x2 - next.show.Left + m;
        next.endY = *y2 - next.show.Top + m;
        next.lineMm = in;
    } else {
        double w = in.Width, h = in.Height;
        if (stamp) {
            // One side decides the square, and the kept size follows it: 30 by 20 mm is kept as 30
            // by 30 with StampSizeFromWidth set, as 20 by 20 without.
            w = h = in.StampSizeFromWidth ? in.Width : in.Height;
            keptWidth = keptHeight = static_cast<std::int32_t>(w);
        }
        // Only the shown size swaps; keptWidth and keptHeight stay unrotated. A 40 by 10 mm field
        // turned at Zoom 100 shows as 38 by 151 pixels while FieldWidth remains 40.
        if (turns && IsQuarterTurn(RotationAngle)) std::swap(w, h);
        const auto l = ToPixels(in.Left * k), t = ToPixels(in.Top * k);
        const auto sw = ToPixels(w * k), sh = ToPixels(h * k);
        if (!l || !t || !sw || !sh) return false;
        next.show.Left = *l;
        next.show.Top = *t;
        next.show.Width = *sw;
        next.show.Height = *sh;
        next.margin = FieldMargin{kMinMargin, kMinMargin, kMinMargin, kMinMargin};
    }

    // Keep the rectangle, measured from the origin corner.
    const bool fromRight = MeasuresFromRight(Origin);
    const bool fromBottom = MeasuresFromBottom(Origin);
    const auto px = FromCorner(in.Left, info.WidthMm, fromRight);
    const auto py = FromCorner(in.Top, info.HeightMm, fromBottom);
    std::optional<std::int32_t> fw = keptWidth, fh = keptHeight;
    if (line) {
        // A line keeps its end point here, not a size, so it has to be measured from the same
        // corner as the start point.
        fw = FromCorner(in.Width, info.WidthMm, fromRight);
        fh = FromCorner(in.Height, info.HeightMm, fromBottom);
    }
    if (!px || !py || !fw || !fh) return false;
    PosX = *px;
    PosY = *py;
    FieldWidth = *fw;
    FieldHeight = *fh;

    layout_ = next;
    margin = next.margin;
    out = next.show;
    out.StampSizeFromWidth = in.StampSizeFromWidth;
    return true;
}

void LayoutFieldModel::Redraw() {
    ++redraws_;
    NotifyView();
}

// Replaces the margins and the size only; the show position, a line's end points and the kept
// millimetres stay as LayOut set them.
bool LayoutFieldModel::FitToSize(const FieldMargin& margin, std::int32_t width, std::int32_t height) {
    if (!layout_.valid || width < 0 || height < 0) return false;
    layout_.margin = margin;
    layout_.show.Width = width;
    layout_.show.Height = height;
    NotifyView();
    return true;
}

bool LayoutFieldModel::ShowSelection(HandleZoneSet& zones) const {
    if (!layout_.valid) return false;
    zones.Clear();
    const auto put = [&zones](int code, std::int32_t cx, std::int32_t cy) {
        zones[code] = HandleZone{cx - kHandleHalf, cy - kHandleHalf, cx + kHandleHalf, cy + kHandleHalf};
    };

    if (type_ == FieldControlType::LayoutField && FieldKind == FieldKindCode::Line) {
        // One handle on each end point, coded by the corner of the line's
        // box it lies in: the left end in the left column (on a vertical
        // line the upper end), the right end in the right column. The ends
        // are compared in millimetres, as the resize compares them.
        const FieldRect& mm = layout_.lineMm;
        const std::int32_t x1 = mm.Left, y1 = mm.Top, x2 = mm.Width, y2 = mm.Height;
        if (x1 == x2 && y1 == y2) {
            put(HandleCode::TopLeft, layout_.startX, layout_.startY);
            return true;
        }
        // The two ends always get opposite columns, so their codes never collide. From (50, 10) to
        // (20, 40) the start is TopRight and the end BottomLeft; on a horizontal line both ends
        // count as upper.
        const bool startIsLeft = x1 < x2 || (x1 == x2 && y1 <= y2);
        const auto endCode = [](bool left, bool upper) {
            if (left) return upper ? HandleCode::TopLeft : HandleCode::BottomLeft;
            return upper ? HandleCode::TopRight : HandleCode::BottomRight;
        };
        put(endCode(startIsLeft, y1 <= y2), layout_.startX, layout_.startY);
        put(endCode(!startIsLeft, y2 <= y1), layout_.endX, layout_.endY);
        return true;
    }

    const std::int32_t l = layout_.margin.Left, t = layout_.margin.Top;
    const std::int32_t r = l + layout_.show.Width, b = t + layout_.show.Height;
    const std::int32_t mx = l + layout_.show.Width / 2, my = t + layout_.show.Height / 2;
    put(HandleCode::TopLeft, l, t);
    put(HandleCode::BottomLeft, l, b);
    put(HandleCode::TopRight, r, t);
    put(HandleCode::BottomRight, r, b);
    // A stamp stays square: it offers only its corners.
    if (type_ == FieldControlType::LayoutField && FieldKind == FieldKindCode::Stamp) return true;
    put(HandleCode::MiddleLeft, l, my);
    put(HandleCode::TopCentre, mx, t);
    put(HandleCode::BottomCentre, mx, b);
    put(HandleCode::MiddleRight, r, my);
    return true;
}

// Builds a new element with the same index and type, carries over the container, handlers and
// counters, and replaces this one by it. The layout is dropped too, so ShowSelection returns false
// until the field is laid out again.
void LayoutFieldModel::ResetField(std::span<const bool>, bool, bool) {
    LayoutFieldModel fresh(index_, type_);
    fresh.Container = Container;
    fresh.events = std::move(events);
    fresh.viewChanged = std::move(viewChanged);
    fresh.focusRequested = std::move(focusRequested);
    fresh.focusRequests = focusRequests;
    fresh.redraws_ = redraws_ + 1;  // a reset element is drawn anew
    *this = std::move(fresh);
    // Must follow the assignment: until then the callback has been moved out of this object.
    NotifyView();
}

void LayoutFieldModel::SetFocus() {
    ++focusRequests;
    if (focusRequested) focusRequested();
}

// Each Raise method passes index_ first, so one handler can serve several elements; with no
// handler set, nothing happens.
void LayoutFieldModel::RaiseDelete() {
    if (events.Delete) events.Delete(index_);
}

void LayoutFieldModel::RaiseMouseDown(std::int16_t button, std::int16_t shift, float x, float y) {
    if (events.MouseDownUserControl) events.MouseDownUserControl(index_, button, shift, x, y);
}

void LayoutFieldModel::RaiseMouseUp(std::int16_t button, std::int16_t shift, float x, float y) {
    if (events.MouseUpUserControl) events.MouseUpUserControl(index_, button, shift, x, y);
}

// The shift state comes last here, not after the button as in the down and up events. Integers
// convert to float, so arguments in the wrong order still compile.
void LayoutFieldModel::RaiseMouseMove(std::int16_t button, float x, float y, std::int16_t shift) {
    if (events.MouseMoveUserControl) events.MouseMoveUserControl(index_, button, x, y, shift);
}

// Vague areas stay silent here and in RaiseKeyDownCursor, even with a handler set.
void LayoutFieldModel::RaiseChangeShift(std::int16_t shift) {
    if (type_ == FieldControlType::LayoutField && events.ChangeShift) events.ChangeShift(index_, shift);
}

void LayoutFieldModel::RaiseKeyDownCursor(std::int16_t keyCode) {
    if (type_ == FieldControlType::LayoutField && events.KeyDownCursor) events.KeyDownCursor(index_, keyCode);
}
