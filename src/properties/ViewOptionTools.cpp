/*
 * Copies the pressed tool of an option pair into the open layout's configuration. Each procedure
 * compares the pressed tool with the stored setting and writes only when they differ, then has the
 * menu bar and the toolbar refreshed, in that order. Scaling also drives the work area's painting,
 * while the colour mode touches nothing but the configuration.
 */
#include "properties/ViewOptionTools.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "properties/ToolProtocol.h"

namespace {

// The layout's quality and the control's painting use different numbers: 0 goes with 0, but high
// quality 1 goes with painting 2.
constexpr std::uint8_t kNormalQuality = 0;
constexpr std::uint8_t kHighQuality = 1;
constexpr std::int32_t kNormalPainting = 0;
constexpr std::int32_t kSmoothPainting = 2;

constexpr std::uint8_t kMonochrome = 0;
constexpr std::uint8_t kColor = 1;

bool Pressed(EditorContext& ctx, const QString& id) { return ToolbarTool(ctx, id).State() == 1; }

// The work area's display scaling, shown at once as the control shows a
// changed display member.
void SetPainting(EditorContext& ctx, std::int32_t quality) {
    ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    area.PaintQuality = quality;
    // With AutoRepaint off the new quality is only stored, and no repaint is forced here.
    if (area.AutoRepaint) area.ForceRepaint();
}

}  // namespace

bool CtlOptScale(EditorContext& ctx, bool busy) {
    return Guarded(ctx, "CtlOptScale", [&] {
        if (busy) return;
        std::uint8_t& quality = ctx.layoutFile.LayoutConfig.ImageQuality;
        if (Pressed(ctx, ToolId::ScalingNormal) && quality == kHighQuality) {
            SetPainting(ctx, kNormalPainting);
            quality = kNormalQuality;
            ctx.editor.LayoutModified = true;
        }
        // This test sees what the block above may just have written, so only one tool of the pair
        // may be down. With High down and a stored 0, PaintQuality becomes 2 and ImageQuality 1;
        // with a stored 1 neither block runs.
        if (Pressed(ctx, ToolId::ScalingHigh) && quality == kNormalQuality) {
            SetPainting(ctx, kSmoothPainting);
            quality = kHighQuality;
            ctx.editor.LayoutModified = true;
        }
        Require(ctx.Refresh().CtlMenuBar());
        Require(ctx.Refresh().CtlToolBar());
    });
}

bool CtlOptColorMode(EditorContext& ctx) {
    return Guarded(ctx, "CtlOptColorMode", [&] {
        std::uint8_t& mode = ctx.layoutFile.LayoutConfig.ColorMode;
        // Gathers the outcome of both tests, so that the shared steps below run once and only
        // after a real change.
        bool changed = false;
        if (Pressed(ctx, ToolId::ColorModeM) && mode == kColor) {
            mode = kMonochrome;
            changed = true;
        }
        if (Pressed(ctx, ToolId::ColorModeC) && mode == kMonochrome) {
            mode = kColor;
            changed = true;
        }
        if (!changed) return;
        ctx.editor.LayoutModified = true;
        Require(ctx.Refresh().CtlMenuBar());
        Require(ctx.Refresh().CtlToolBar());
    });
}
