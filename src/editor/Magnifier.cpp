#include "editor/Magnifier.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "editor/MenuRefresh.h"
#include "editor/NewFieldTools.h"

namespace {

// The lens: 200 x 200 pixels at 300 %, a red border of 1 pixel, a grey
// cross-hair colour (no cross-hair drawn), a rectangle, not stretched,
// following the pointer.
constexpr float kLensSize = 200.0f;
constexpr std::int16_t kLensZoom = 300;
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kGrey = 0x808080;
constexpr float kBorderSize = 1.0f;

void StartLens(EditorContext& ctx) {
    ctx.frmMain.ledWorkArea.StartMagnifier(kLensSize, kLensSize, kLensZoom, kRed, kGrey, true, kBorderSize, false,
                                           0, false, true);
}

}  // namespace

bool CtlMagGlass(EditorContext& ctx) {
    return Guarded(ctx, "CtlMagGlass", [&] {
        EditMode& editMode = ctx.editor.mouse.EditMode;
        if (ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::MagGlass).State() == 1) {
            // A new-field tool that is down is released first, so the
            // magnifier's mode is the one that stays.
            Require(SetMakeFieldMode(ctx, QString()));
            StartLens(ctx);
            editMode = EditMode::Magnifier;
        } else {
            ctx.frmMain.ledWorkArea.StopMagnifier();
            editMode = EditMode::Idle;
        }
        Require(CtlMenuBar(ctx));
    });
}

void StartMagGlass(EditorContext& ctx) {
    Guarded(ctx, "StartMagGlass", [&] { StartLens(ctx); });
}

void StopMagGlass(EditorContext& ctx) {
    Guarded(ctx, "StopMagGlass", [&] { ctx.frmMain.ledWorkArea.StopMagnifier(); });
}

bool Magnifying(const EditorContext& ctx) {
    return ctx.editor.mouse.EditMode == EditMode::Magnifier;
}
