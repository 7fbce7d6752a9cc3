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

// Where the marks of a display position stand on the two rulers under the
// current display origin; none on both when either is none.
struct MarkPixels {
    std::optional<std::int32_t> x, y;
};

MarkPixels MarksFor(const EditorContext& ctx, const std::optional<std::int32_t>& x,
                    const std::optional<std::int32_t>& y) {
    if (!x || !y) return {};
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    return {ClientPixel(x, area.ImageDisplayLeft), ClientPixel(y, area.ImageDisplayTop)};
}

void ShowMarks(EditorContext& ctx, const MarkPixels& marks) {
    ctx.frmMain.RulerX.SetPointerMark(marks.x);
    ctx.frmMain.RulerY.SetPointerMark(marks.y);
}

}  // namespace

void PlacePointerMarks(EditorContext& ctx) {
    const MouseFacts& mouse = ctx.editor.mouse;
    ShowMarks(ctx, MarksFor(ctx, mouse.GuideDrawLastX, mouse.GuideDrawLastY));
}

bool SetPointInfo(EditorContext& ctx, bool show, std::int32_t x, std::int32_t y) {
    return Guarded(ctx, "SetPointInfo", [&] {
        MouseFacts& mouse = ctx.editor.mouse;
        QString text;
        if (show) {
            const QString at = Millimetres(ctx, x, y);
            if (mouse.PressPending && mouse.EditMode != EditMode::Move) {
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
        // Worked out before anything changes, so a failure leaves the
        // recorded position and the marks as they were.
        const MarkPixels marks = MarksFor(ctx, markX, markY);
        mouse.GuideDrawLastX = markX;
        mouse.GuideDrawLastY = markY;
        // Each ruler repaints only the strips its mark leaves and enters,
        // and nothing when it stays.
        ShowMarks(ctx, marks);
    });
}
