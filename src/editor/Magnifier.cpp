#include "editor/Magnifier.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"

namespace {

// The lens: 200 x 200 pixels at 300 %, a red border of 1 pixel, a grey
// cross-hair colour (no cross-hair drawn), a rectangle, not stretched,
// following the pointer.
constexpr float kLensSize = 200.0f;
constexpr std::int16_t kLensZoom = 300;
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kGrey = 0x808080;
constexpr float kBorderSize = 1.0f;

}  // namespace

void StartMagGlass(EditorContext& ctx) {
    Guarded(ctx, "StartMagGlass", [&] {
        ctx.frmMain.ledWorkArea.StartMagnifier(kLensSize, kLensSize, kLensZoom, kRed, kGrey, true, kBorderSize,
                                               false, 0, false, true);
    });
}

void StopMagGlass(EditorContext& ctx) {
    Guarded(ctx, "StopMagGlass", [&] { ctx.frmMain.ledWorkArea.StopMagnifier(); });
}
