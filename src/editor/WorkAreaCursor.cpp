/*
 * Picks the mouse cursor for a position over the work area by searching from the most specific
 * target to the least: sizing handles, then bodies, then, for fields, guidelines. Each search ends
 * in a HoverHit, which CursorOf turns into a cursor code. The handle zones are read from the
 * shared mouse state, and the handle found is written back there, so the zones must match what is
 * on display before either function is called.
 */
#include "editor/WorkAreaCursor.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/FieldKind.h"
#include "context/EditorContext.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"
#include "platform/controls/CursorCodes.h"

#include <array>

namespace {

// The cursor of each handle code.
constexpr std::array<std::int16_t, HandleCode::Count> kHandleCursor{
    CursorCode::SizeNWSE,  // top-left
    CursorCode::SizeWE,    // middle-left
    CursorCode::SizeNESW,  // bottom-left
    CursorCode::SizeNS,    // top-centre
    CursorCode::SizeNS,    // bottom-centre
    CursorCode::SizeNESW,  // top-right
    CursorCode::SizeWE,    // middle-right
    CursorCode::SizeNWSE,  // bottom-right
};

// What the hover found: nothing, a body or guideline, or a handle.
struct HoverHit {
    bool found = false;
    // 0 and up is a handle code, used as an index into kHandleCursor.
    std::int16_t handle = -1;  // -1 a body or a guideline
};

std::int16_t CursorOf(const HoverHit& hit) {
    if (hit.handle < 0) return CursorCode::SizeAll;
    return kHandleCursor.at(static_cast<std::size_t>(hit.handle));
}

// Both ends count as inside, so a point exactly on the page edge is still on the image.
bool Within(double v, double low, double high) { return v >= low && v <= high; }

// Whether an element lies wholly on the base image (only then does it offer
// sizing handles). Positions in millimetres; a line gives its two points.
bool LiesOnImage(const EditorContext& ctx, const FieldShowPos& p, std::int32_t kind, std::int32_t rotation) {
    const double w = ctx.editor.baseImage.BaseImageWidthMm;
    const double h = ctx.editor.baseImage.BaseImageHeightMm;
    // On a page 210 mm wide, an element at x = 10 passes with a width of 200 and fails with 200.5.
    const auto rectangleRule = [&](double width, double height) {
        return p.x >= 0 && p.y >= 0 && p.x + width <= w && p.y + height <= h;
    };
    switch (kind) {
        case FieldKindCode::Line:
            // For a line, width and height hold the second point's coordinates, not extents, so
            // each is tested against the page by itself and the line may run in any direction.
            return Within(p.x, 0, w) && Within(p.width, 0, w) && Within(p.y, 0, h) && Within(p.height, 0, h);
        case FieldKindCode::Rectangle:
        case FieldKindCode::Circle: return rectangleRule(p.width, p.height);
        default: break;
    }
    if (rotation == 0 || rotation == 180) return rectangleRule(p.width, p.height);
    // A quarter turn swaps the sides: a 50 x 10 mm element at x = 180 on a 210 mm page reaches 230
    // unrotated and fails, but only 190 at 90 degrees. Any other angle is accepted without a test.
    if (rotation == 90 || rotation == 270) return rectangleRule(p.height, p.width);
    return true;
}

// The first handle zone of a set that contains (x, y), -1 for none.
std::int16_t HitHandle(const HandleZoneSet& zones, std::int32_t x, std::int32_t y) {
    // Where zones of one element overlap, as on a very small one, the lowest handle code wins.
    for (std::int16_t code = 0; code < HandleCode::Count; ++code) {
        const HandleZone& z = zones[code];
        // The edges may be unset; this test has to come before they are dereferenced below.
        if (!z.Present() || !z.Top || !z.Right || !z.Bottom) continue;
        if (*z.Left <= x && x <= *z.Right && *z.Top <= y && y <= *z.Bottom) return code;
    }
    return -1;
}

}  // namespace

bool CtlMousePointer(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t& cursor) {
    return Guarded(ctx, "CtlMousePointer", [&] {
        MouseFacts& mouse = ctx.editor.mouse;
        HoverHit hit;
        std::vector<std::int16_t> fields;
        std::int16_t count = 0;
        Require(GetTrgField(ctx, false, fields, count, true));
        if (count > 0) {
            std::vector<FieldShowPos> pos;
            std::int16_t posCount = 0;
            // `pos` runs parallel to `fields`: entry i of one belongs to entry i of the other,
            // while the handle zones are indexed by the field number itself.
            Require(GetShowPos(ctx, fields, pos, posCount));
            // Handles, top-most first; where handles of several selected
            // fields overlap the bottom-most one decides.
            for (std::int16_t i = count; i-- > 0;) {
                const std::int16_t n = fields[static_cast<std::size_t>(i)];
                const LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
                if (!e.SelectMode()) continue;
                if (!LiesOnImage(ctx, pos.at(static_cast<std::size_t>(i)), e.FieldKind, e.RotationAngle)) continue;
                const std::int16_t handle = HitHandle(mouse.FieldHandleZones.at(static_cast<std::size_t>(n)), x, y);
                if (handle < 0) continue;
                // There is no break, so a hit at a lower i replaces this one together with the
                // recorded field and handle: with hits at i = 2 and i = 0, the one at 0 stays.
                hit = HoverHit{true, handle};
                // Written on a handle hit only; a hover over a body, a guideline or nothing leaves
                // the previous values in place.
                mouse.HoverFieldIndex = n;
                mouse.HoverFieldHandle = handle;
            }
            // Bodies, top-most first.
            for (std::int16_t i = count; !hit.found && i-- > 0;) {
                // Skipped altogether when a handle was hit, and stops at the first body that
                // contains the point. Unlike handles, bodies need neither be selected nor lie
                // wholly on the image.
                PosRect r;
                Require(CheckUpdImageCombo(ctx, fields[static_cast<std::size_t>(i)], r));
                if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) hit = HoverHit{true, -1};
            }
        }
        if (!hit.found) {
            // Guidelines are asked last, so a field lying over one takes precedence; -1 means no
            // guideline is near enough.
            std::int16_t guide = -1;
            Require(GetHitGuideline(ctx, x, y, guide));
            if (guide != -1) hit = HoverHit{true, -1};
        }
        if (hit.found) cursor = CursorOf(hit);
    });
}

bool CtlMousePointer2(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t& cursor) {
    return Guarded(ctx, "CtlMousePointer2", [&] {
        MouseFacts& mouse = ctx.editor.mouse;
        // Set before anything can fail, so the caller gets a defined cursor even if a later step
        // does not complete.
        cursor = CursorCode::Default;
        HoverHit hit;
        std::vector<std::int16_t> areas;
        std::int16_t count = 0;
        Require(GetTrgVagueArea(ctx, false, areas, count, false));
        if (count > 0) {
            std::vector<FieldShowPos> pos;
            std::int16_t posCount = 0;
            Require(GetShowPos2(ctx, areas, pos, posCount));
            for (std::int16_t i = count; i-- > 0;) {
                const std::int16_t n = areas[static_cast<std::size_t>(i)];
                if (!ctx.frmMain.VagueArea[n].SelectMode()) continue;
                // Vague areas are tested as unrotated rectangles, so width and height are taken as
                // extents.
                if (!LiesOnImage(ctx, pos.at(static_cast<std::size_t>(i)), FieldKindCode::Rectangle, 0)) continue;
                const std::int16_t handle = HitHandle(mouse.VagueHandleZones.at(static_cast<std::size_t>(n)), x, y);
                if (handle < 0) continue;
                hit = HoverHit{true, handle};
                mouse.HoverVagueIndex = n;
                mouse.HoverVagueHandle = handle;
            }
            for (std::int16_t i = count; !hit.found && i-- > 0;) {
                const FieldSlot& s = ctx.overlays.VagueAreaTable.at(static_cast<std::size_t>(areas[static_cast<std::size_t>(i)]));
                // The sums are made in 64 bits so that a large position plus size cannot overflow.
                // Both edges count as inside: left 100 and width 50 cover x from 100 to 150.
                if (s.ShowLeft <= x && x <= static_cast<std::int64_t>(s.ShowLeft) + s.ShowWidth && s.ShowTop <= y &&
                    y <= static_cast<std::int64_t>(s.ShowTop) + s.ShowHeight) {
                    hit = HoverHit{true, -1};
                }
            }
        }
        if (hit.found) cursor = CursorOf(hit);
    });
}
