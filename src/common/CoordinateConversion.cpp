/*
 * Converts field positions between corner origins, display pixels and whole millimetres, and moves
 * them onto the base image. GetShowPos and GetShowPos2 read elements into top-left records, which
 * GetWorkPos and GetOuterFrame reduce to rectangles and the Adjust functions change in place. The
 * bool functions run under Guarded, so a failure comes back as false, and callers here pass that
 * on through Require. DisplayPxToMm and MmToDisplayPx have no trap of their own and throw to their
 * caller.
 */
#include "common/CoordinateConversion.h"

#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"

#include <algorithm>
#include <limits>

namespace {

// v measured from the other side of an extent, 32-bit checked.
std::int32_t Mirror(std::int32_t extent, std::int32_t v) {
    // The subtraction is done in 64 bits so that it cannot wrap before the range check. With
    // extent 210, v 30 gives 180, and mirroring 180 gives 30 again; a v of 250 gives -40, as
    // nothing is clamped here.
    return Vb::ToInt32(static_cast<std::int64_t>(extent) - v);
}

// Pulls an edge and an extent inside [0, bound]: a field reaching past the
// far edge moves back to it; one larger than the bound lies at 0 with the
// bound as its extent.
void FitSpan(double& start, double& extent, double bound) {
    // With bound 100, a start of 80 and an extent of 30 end at 110, so the start becomes 70; an
    // extent of 120 becomes start 0, extent 100. A negative start is not looked at, so callers
    // raise it to 0 first.
    if (start + extent > bound) {
        if (extent <= bound) {
            start = bound - extent;
        } else {
            start = 0;
            extent = bound;
        }
    }
}

// A line end's coordinate inside [0, bound].
double ClampToEdge(double v, double bound) {
    if (v < 0) return 0;
    if (v > bound) return bound;
    return v;
}

// Reads the element's position as millimetres from the top-left corner.
FieldShowPos ReadPosition(EditorContext& ctx, const LayoutFieldModel& e, bool asLine) {
    const std::int32_t w = ctx.editor.baseImage.BaseImageWidthMm;
    const std::int32_t h = ctx.editor.baseImage.BaseImageHeightMm;
    FieldShowPos p;
    p.index = e.Index();
    // A line keeps its end point in FieldWidth and FieldHeight, so both points must be mirrored,
    // and right and bottom of the result go back into width and height.
    if (asLine) {
        PosRect converted;
        Require(GetShowPosLine(ctx, e.Origin, OriginCode::TopLeft, w, h,
                               PosRect{e.PosX, e.PosY, e.FieldWidth, e.FieldHeight}, converted));
        p.x = converted.left;
        p.y = converted.top;
        p.width = converted.right;
        p.height = converted.bottom;
    } else {
        // Only the stored point is mirrored and the size is not subtracted: 50 from the right on
        // an image 200 wide gives x 150, whatever the field's width.
        std::int32_t x = 0, y = 0;
        Require(GetShowPosNotLine(ctx, e.Origin, OriginCode::TopLeft, w, h, e.PosX, e.PosY, x, y));
        p.x = x;
        p.y = y;
        p.width = e.FieldWidth;
        p.height = e.FieldHeight;
    }
    return p;
}

}  // namespace

std::int32_t DisplayPxToMm(EditorContext& ctx, double px) {
    const double perMm = ctx.editor.baseImage.DotsPerMm;
    const double scale = ctx.editor.view.DisplayScale;
    // Floating-point division by zero would give an infinity or NaN instead of an error, so it is
    // tested beforehand.
    if (perMm == 0.0 || scale == 0.0) Raise(VbError::DivisionByZero);
    double mm = 0;
    // 100 px at 8 dots per mm and a scale of 0.5 are 100 / 8 / 0.5 = 25 mm.
    Require(CalcDecPoint(ctx, px / perMm / scale, mm, RoundMode::HalfUp, 0));
    return Vb::ToInt32(mm);
}

std::int32_t MmToDisplayPx(EditorContext& ctx, double mm) {
    double px = 0;
    Require(CalcDecPoint(ctx, mm * ctx.editor.baseImage.DotsPerMm * ctx.editor.view.DisplayScale, px,
                         RoundMode::HalfUp, 0));
    return Vb::ToInt32(px);
}

bool GetOriginCnv(EditorContext& ctx, std::int32_t a, std::int32_t b, bool& mirrorX, bool& mirrorY) {
    return Guarded(ctx, "GetOriginCnv", [&] {
        // An axis flips when just one of the two corners measures from its far side. BottomRight
        // to TopLeft flips both, BottomLeft to BottomRight only X; swapping a and b gives the same
        // answer.
        mirrorX = MeasuresFromRight(a) != MeasuresFromRight(b);
        mirrorY = MeasuresFromBottom(a) != MeasuresFromBottom(b);
    });
}

bool GetShowPosLine(EditorContext& ctx, std::int32_t from, std::int32_t to, std::int32_t w,
                    std::int32_t h, const PosRect& in, PosRect& out) {
    return Guarded(ctx, "GetShowPosLine", [&] {
        bool mx = false, my = false;
        Require(GetOriginCnv(ctx, from, to, mx, my));
        // The work is done on a copy, so `out` stays untouched if a Mirror overflows, and `in` and
        // `out` may be the same object.
        PosRect r = in;
        if (mx) {
            r.left = Mirror(w, in.left);
            r.right = Mirror(w, in.right);
        }
        if (my) {
            r.top = Mirror(h, in.top);
            r.bottom = Mirror(h, in.bottom);
        }
        out = r;
    });
}

bool GetShowPosNotLine(EditorContext& ctx, std::int32_t from, std::int32_t to, std::int32_t w,
                       std::int32_t h, std::int32_t x, std::int32_t y, std::int32_t& outX,
                       std::int32_t& outY) {
    return Guarded(ctx, "GetShowPosNotLine", [&] {
        bool mx = false, my = false;
        Require(GetOriginCnv(ctx, from, to, mx, my));
        // Both coordinates are computed before either output is written, so an overflow in Y does
        // not leave a changed X behind.
        const std::int32_t rx = mx ? Mirror(w, x) : x;
        const std::int32_t ry = my ? Mirror(h, y) : y;
        outX = rx;
        outY = ry;
    });
}

bool GetShowPos(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos,
                std::vector<FieldShowPos>& pos, std::int16_t& count) {
    return Guarded(ctx, "GetShowPos", [&] {
        count = 0;
        for (const std::int16_t n : fieldNos) {
            const LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
            // Cleared only when there is a first field to read, which is what keeps the old
            // records for an empty list. If a later field fails, the records read so far remain
            // and `count` tells how many.
            if (count == 0) pos.clear();
            pos.push_back(ReadPosition(ctx, e, e.FieldKind == FieldKindCode::Line));
            ++count;
        }
    });
}

bool GetShowPos2(EditorContext& ctx, const std::vector<std::int16_t>& areaNos,
                 std::vector<FieldShowPos>& pos, std::int16_t& count) {
    return Guarded(ctx, "GetShowPos2", [&] {
        count = 0;
        for (const std::int16_t n : areaNos) {
            const LayoutFieldModel& e = ctx.frmMain.VagueArea[n];
            if (count == 0) pos.clear();
            // A vague area is read as a box, never as a line. Its index is an area number, so
            // these records must not go to GetWorkPos or AdjustFieldShowPos, which look the index
            // up in LayoutField.
            pos.push_back(ReadPosition(ctx, e, false));
            ++count;
        }
    });
}

bool GetWorkPos(EditorContext& ctx, const FieldShowPos& pos, PosRect& rect) {
    return Guarded(ctx, "GetWorkPos", [&] {
        // The record does not carry the field's kind, so the element is looked up by its index.
        const LayoutFieldModel& e = ctx.frmMain.LayoutField[pos.index];
        double l = pos.x, t = pos.y, r = pos.x + pos.width, b = pos.y + pos.height;
        if (e.FieldKind == FieldKindCode::Line) {
            // A line may run in any direction, so its ends are sorted: from (80, 10) to (20, 40)
            // gives left 20, top 10, right 80, bottom 40.
            l = std::min(pos.x, pos.width);
            r = std::max(pos.x, pos.width);
            t = std::min(pos.y, pos.height);
            b = std::max(pos.y, pos.height);
        }
        rect = PosRect{Vb::ToInt32(l), Vb::ToInt32(t), Vb::ToInt32(r), Vb::ToInt32(b)};
    });
}

bool GetOuterFrame(EditorContext& ctx, const std::vector<FieldShowPos>& pos, PosRect& frame) {
    return Guarded(ctx, "GetOuterFrame", [&] {
        // Without this return an empty list would hand out the start values below as a frame.
        if (pos.empty()) return;
        PosRect outer{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), 0, 0};
        for (const FieldShowPos& p : pos) {
            PosRect r;
            Require(GetWorkPos(ctx, p, r));
            outer.left = std::min(outer.left, r.left);
            outer.top = std::min(outer.top, r.top);
            outer.right = std::max(outer.right, r.right);
            outer.bottom = std::max(outer.bottom, r.bottom);
        }
        frame = outer;
    });
}

bool AdjustFieldShowPos(EditorContext& ctx, std::vector<FieldShowPos>& pos, std::int32_t w,
                        std::int32_t h) {
    return Guarded(ctx, "AdjustFieldShowPos", [&] {
        const double W = w, H = h;
        // The smaller side of the image, which caps the size of a stamp.
        const double M = std::min(W, H);
        for (FieldShowPos& p : pos) {
            const LayoutFieldModel& e = ctx.frmMain.LayoutField[p.index];
            if (e.FieldKind == FieldKindCode::Line) {
                // Each coordinate comes back to the edge it passed.
                p.x = ClampToEdge(p.x, W);
                p.y = ClampToEdge(p.y, H);
                p.width = ClampToEdge(p.width, W);
                p.height = ClampToEdge(p.height, H);
                // A line's width and height are coordinates, not extents, so the box steps below
                // must not run on it.
                continue;
            }
            // Done before FitSpan, which does not check for a negative start. The field is moved
            // by this, not cut.
            p.x = std::max(p.x, 0.0);
            p.y = std::max(p.y, 0.0);
            if (IsQuarterTurn(e.RotationAngle)) {
                // The field covers its height across and its width down.
                FitSpan(p.x, p.height, W);
                // On a 100 x 100 image, a field 60 wide and 20 high turned by 90 degrees at x 90
                // moves to x 80, since it covers 20 across.
                FitSpan(p.y, p.width, H);
            } else if (e.RotationAngle == 0 || e.RotationAngle == 180) {
                FitSpan(p.x, p.width, W);
                FitSpan(p.y, p.height, H);
            }
            if (e.FieldKind == FieldKindCode::Stamp && IsRightAngle(e.RotationAngle)) {
                // Square, and never larger than the smaller side, so that the
                // stamp lies wholly on the image.
                double k = Vb::RoundHalfEven(ctx.properties.StampSizeFromWidth ? p.width : p.height);
                k = std::min(k, M);
                p.width = k;
                p.height = k;
                // Squaring can enlarge a side after FitSpan has placed it, so the position is
                // checked again. On an image 100 high, a stamp 30 wide and 20 high at y 80 fits at
                // first; sized from its width it is 30 high, and y becomes 70. As k is at most M,
                // this cannot turn negative.
                if (p.x + k > W) p.x = W - k;
                if (p.y + k > H) p.y = H - k;
            }
        }
    });
}

bool AdjustFieldShowPos2(EditorContext& ctx, std::vector<FieldShowPos>& pos, std::int32_t w,
                         std::int32_t h) {
    return Guarded(ctx, "AdjustFieldShowPos2", [&] {
        // An empty list is an error here, shown by Guarded, while AdjustFieldShowPos accepts one
        // and does nothing.
        if (pos.empty()) Raise(VbError::SubscriptOutOfRange);
        FieldShowPos& p = pos.front();
        p.x = std::max(p.x, 0.0);
        p.y = std::max(p.y, 0.0);
        // Neither the element nor a rotation is consulted, so the index in the record does not
        // matter.
        FitSpan(p.x, p.width, w);
        FitSpan(p.y, p.height, h);
    });
}

bool GetDrawAreaSize(EditorContext& ctx, std::int32_t& width, std::int32_t& height) {
    return Guarded(ctx, "GetDrawAreaSize", [&] {
        const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        bool hShown = false, vShown = false;
        if (!area.GetScrollBarInfo(true, hShown)) throw AlreadyReported{};
        // The horizontal bar takes its room from the height, the vertical one from the width: a
        // client height of 400 with a bar of 17 leaves 383.
        const std::int32_t h = Vb::ToInt32(static_cast<double>(area.ClientHeight) -
                                           (hShown ? area.ScrollBarExtent : 0));
        if (!area.GetScrollBarInfo(false, vShown)) throw AlreadyReported{};
        const std::int32_t w = Vb::ToInt32(static_cast<double>(area.ClientWidth) -
                                           (vShown ? area.ScrollBarExtent : 0));
        width = w;
        height = h;
    });
}

bool GetCenterPos(EditorContext& ctx, std::int32_t& x, std::int32_t& y) {
    return Guarded(ctx, "GetCenterPos", [&] {
        std::int32_t dw = 0, dh = 0;
        Require(GetDrawAreaSize(ctx, dw, dh));
        // When the displayed image is smaller than the area, half of its own size is used, so the
        // point does not fall in the empty part beside it.
        dw = std::min(dw, ctx.overlays.ViewImageWidth);
        dh = std::min(dh, ctx.overlays.ViewImageHeight);
        const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        const double perMm = ctx.editor.baseImage.DotsPerMm;
        const double scale = ctx.editor.view.DisplayScale;
        // Without a base image or a scale there is no centre to give.
        if (perMm == 0.0 || scale == 0.0) Raise(VbError::DivisionByZero);
        double cx = 0, cy = 0;
        // Subtracting the image's offset turns an area position into an image position. With 800
        // px visible and the image at -200, the middle is 400 + 200 = 600 px, which is 150 mm at 8
        // dots per mm and a scale of 0.5.
        Require(CalcDecPoint(ctx, (dw / 2.0 - area.ImageDisplayLeft) / perMm / scale, cx, RoundMode::HalfUp, 0));
        Require(CalcDecPoint(ctx, (dh / 2.0 - area.ImageDisplayTop) / perMm / scale, cy, RoundMode::HalfUp, 0));
        x = Vb::ToInt32(cx);
        y = Vb::ToInt32(cy);
    });
}

bool GetFieldCenterPos(EditorContext& ctx, std::int16_t width, std::int16_t height, std::int16_t& x,
                       std::int16_t& y) {
    return Guarded(ctx, "GetFieldCenterPos", [&] {
        std::int32_t cx = 0, cy = 0;
        Require(GetCenterPos(ctx, cx, cy));
        double rx = 0, ry = 0;
        // An odd size leaves a half that is rounded up: centre 100 and width 35 give 82.5, so 83.
        Require(CalcDecPoint(ctx, cx - width / 2.0, rx, RoundMode::HalfUp, 0));
        Require(CalcDecPoint(ctx, cy - height / 2.0, ry, RoundMode::HalfUp, 0));
        std::int16_t X = Vb::ToInt16(rx);
        std::int16_t Y = Vb::ToInt16(ry);
        const std::int32_t W = ctx.editor.baseImage.BaseImageWidthMm;
        const std::int32_t H = ctx.editor.baseImage.BaseImageHeightMm;
        // The sums are 16-bit, as the position and size are.
        if (X < 0) {
            X = 0;
        } else if (Vb::ToInt16(static_cast<std::int64_t>(X) + width) > W) {
            // The far edge is put on the image's edge: on a width of 210, a field 40 wide at 190
            // would end at 230 and moves to 170.
            X = Vb::ToInt16(static_cast<std::int64_t>(W) - width);
        }
        if (Y < 0) {
            Y = 0;
        } else if (Vb::ToInt16(static_cast<std::int64_t>(Y) + height) > H) {
            Y = Vb::ToInt16(static_cast<std::int64_t>(H) - height);
        }
        // Stored last, so a failure on either axis leaves the caller's position as it was.
        x = X;
        y = Y;
    });
}
