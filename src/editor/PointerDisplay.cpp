#include "editor/PointerDisplay.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "context/EditorContext.h"

namespace {

// "X,Y" in whole millimetres.
QString Millimetres(EditorContext& ctx, std::int32_t x, std::int32_t y) {
    return QString::number(DisplayPxToMm(ctx, x)) + QStringLiteral(",") + QString::number(DisplayPxToMm(ctx, y));
}

void TellPointerShown(EditorContext& ctx) {
    if (ctx.editor.mouse.pointerShown) ctx.editor.mouse.pointerShown();
}

}  // namespace

bool SetPointInfo(EditorContext& ctx, bool show, std::int32_t x, std::int32_t y) {
    return Guarded(ctx, "SetPointInfo", [&] {
        MouseFacts& mouse = ctx.editor.mouse;
        QString text;
        if (show) {
            const QString at = Millimetres(ctx, x, y);
            const bool pressPending = mouse.MouseDownX != -1 && mouse.MouseDownY != -1;
            if (pressPending && mouse.EditMode != EditMode::Move) {
                text = QStringLiteral("(") + Millimetres(ctx, mouse.MouseDownX, mouse.MouseDownY) +
                       QStringLiteral(")-(") + at + QStringLiteral(")");
            } else {
                text = QStringLiteral("(") + at + QStringLiteral(")");
            }
        }
        if (text == mouse.PointInfoText) return;
        mouse.PointInfoText = text;
        ctx.frmMain.sbStatusBar.SetPanelText(1, text);
        TellPointerShown(ctx);
    });
}

bool DrawGuideLine(EditorContext& ctx, bool draw, std::int32_t x, std::int32_t y) {
    return Guarded(ctx, "DrawGuideLine", [&] {
        MouseFacts& mouse = ctx.editor.mouse;
        std::optional<std::int32_t> markX, markY;
        if (draw) {
            markX = x;
            markY = y;
        }
        if (markX == mouse.GuideDrawLastX && markY == mouse.GuideDrawLastY) return;
        mouse.GuideDrawLastX = markX;
        mouse.GuideDrawLastY = markY;
        TellPointerShown(ctx);
    });
}
