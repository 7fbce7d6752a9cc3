/*
 * Decides on a pointer move whether the work area should hold the mouse capture. The point is
 * taken from display pixels to client coordinates and tested against the drawing area, then taken
 * to screen coordinates and tested against the thumbnail window and the floating toolbars.
 */
#include "editor/MouseCapture.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"

#include <array>

namespace {

// The toolbars that may float over the work area, in the order tested.
const std::array<const QString*, 6> kFloatingCandidates{
    &ToolBarName::Standard,  &ToolBarName::CommonProp, &ToolBarName::StringProp,
    &ToolBarName::ImageProp, &ToolBarName::FigureProp, &ToolBarName::StampProp,
};

// The reported height of a floating toolbar leaves out its caption: the 20
// pixels below it still belong to the bar.
constexpr std::int64_t kFloatingCaptionAllowance = 20;

// Both ends count as inside. The 64-bit operands let callers add a position and a size without
// overflow.
bool Between(std::int64_t v, std::int64_t low, std::int64_t high) { return v >= low && v <= high; }

// Whether the screen point lies on the thumbnail window or a floating bar.
bool Covered(EditorContext& ctx, std::int64_t sx, std::int64_t sy) {
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    ToolbarModel& toolbar = ctx.frmMain.SSActiveToolBars1;
    if (toolbar.Tools().Item(ToolId::Thumbnail).State() == 1) {
        const auto left = static_cast<std::int64_t>(Vb::ToInt32(area.PanWinLeft));
        const auto top = static_cast<std::int64_t>(Vb::ToInt32(area.PanWinTop));
        if (Between(sx, left, left + Vb::ToInt32(area.PanWinWidth)) &&
            Between(sy, top, top + Vb::ToInt32(area.PanWinHeight))) {
            return true;
        }
    }
    for (const QString* name : kFloatingCandidates) {
        const ToolBar& bar = toolbar.ToolBars().Item(*name);
        if (bar.DockingState() != DockingState::Floating) continue;
        const std::int64_t left = bar.FloatingLeft();
        const std::int64_t top = bar.FloatingTop();
        // With a top of 100 and a reported height of 50, the bar covers y from 100 to 170, the
        // caption allowance included.
        if (Between(sx, left, left + bar.FloatingWidth()) &&
            Between(sy, top, top + bar.FloatingHeight() + kFloatingCaptionAllowance)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CtlCapture(EditorContext& ctx, std::int32_t x, std::int32_t y, bool& inside) {
    return Guarded(ctx, "CtlCapture", [&] {
        ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        // This returns before `inside` is written, so the caller must give it a value beforehand.
        if (ctx.frmMain.ToolMenuOpen) {
            area.ReleaseCapture();
            return;
        }
        // The sum is formed in double and converted afterwards, so it cannot overflow 32 bits on
        // the way. With the image's left edge at -40, an x of 100 lies at client position 60.
        const std::int32_t cx = Vb::ToInt32(static_cast<double>(area.ImageDisplayLeft) + x);
        const std::int32_t cy = Vb::ToInt32(static_cast<double>(area.ImageDisplayTop) + y);
        std::int32_t w = 0, h = 0;
        // A failure here leaves both `inside` and the capture as they were.
        Require(GetDrawAreaSize(ctx, w, h));
        bool in = false;
        if (Between(cx, 0, w) && Between(cy, 0, h)) {
            // Covered compares screen positions, hence the shift by the client's screen origin.
            const std::int64_t sx = static_cast<std::int64_t>(area.ClientScreenLeft) + cx;
            const std::int64_t sy = static_cast<std::int64_t>(area.ClientScreenTop) + cy;
            in = !Covered(ctx, sx, sy);
        }
        inside = in;
        if (in) {
            area.SetCapture();
        } else {
            area.ReleaseCapture();
        }
    });
}
