#include "editor/PointerDisplay.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"

namespace {

// "X,Y" in whole millimetres.
QString Millimetres(EditorContext& ctx, std::int32_t x, std::int32_t y) {
    return QString::number(DisplayPxToMm(ctx, x)) + QStringLiteral(",") + QString::number(DisplayPxToMm(ctx, y));
}

// A display position on a ruler: the client pixel, to the nearest whole
// pixel.
std::optional<std::int32_t> ClientPixel(const std::optional<std::int32_t>& display, float displayOrigin) {
    if (!display) return std::nullopt;
    return Vb::ToInt32(static_cast<double>(displayOrigin) + static_cast<double>(*display));
}

}  // namespace

void PlacePointerMarks(EditorContext& ctx) {
    const MouseFacts& mouse = ctx.editor.mouse;
    MainForm& form = ctx.frmMain;
    // A mark stands on both rulers or on neither.
    const bool recorded = mouse.GuideDrawLastX && mouse.GuideDrawLastY;
    form.RulerX.SetPointerMark(recorded ? ClientPixel(mouse.GuideDrawLastX, form.ledWorkArea.ImageDisplayLeft)
                                        : std::nullopt);
    form.RulerY.SetPointerMark(recorded ? ClientPixel(mouse.GuideDrawLastY, form.ledWorkArea.ImageDisplayTop)
                                        : std::nullopt);
}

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
        mouse.GuideDrawLastX = markX;
        mouse.GuideDrawLastY = markY;
        // Each ruler repaints only the strips its mark leaves and enters,
        // and nothing when it stays.
        PlacePointerMarks(ctx);
    });
}
