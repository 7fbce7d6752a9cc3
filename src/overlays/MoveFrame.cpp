#include "overlays/MoveFrame.h"

#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"

// Least version: the one procedure of the move frame that the field refresh
// needs; the move frame itself (MakeMoveFrame, MoveMoveFrame and their
// state) comes with the drag frames.
bool GetCurBaseImgSize(EditorContext& ctx, std::int32_t& width, std::int32_t& height) {
    return Guarded(ctx, "GetCurBaseImgSize", [&] {
        const double scale = ctx.editor.view.DisplayScale;
        double w = 0, h = 0;
        Require(CalcDecPoint(ctx, ctx.editor.baseImage.BaseImageWidthPx * scale, w, RoundMode::HalfUp, 0));
        Require(CalcDecPoint(ctx, ctx.editor.baseImage.BaseImageHeightPx * scale, h, RoundMode::HalfUp, 0));
        const std::int32_t W = Vb::ToInt32(w), H = Vb::ToInt32(h);
        width = W;
        height = H;
    });
}
