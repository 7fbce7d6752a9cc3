#include "editor/Rulers.h"

#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "editor/MenuRefresh.h"
#include "editor/PointerDisplay.h"
#include "platform/system/CodePage.h"

#include <algorithm>
#include <cmath>

namespace {

// The ruler band's thickness and where the work area starts with the
// rulers on and off.
constexpr std::int32_t kRulerThickness = 17;
constexpr std::int32_t kOffsetWithRulers = 19;
constexpr std::int32_t kOffsetWithoutRulers = 1;
constexpr std::int32_t kSmallestWorkArea = 4;

// The lengths of the long, middle and fine ticks.
constexpr std::int32_t kLongTick = 17;
constexpr std::int32_t kMiddleTick = 12;
constexpr std::int32_t kFineTick = 9;
// Ticks are never closer than this many pixels.
constexpr double kClosestTicks = 4;
constexpr std::int32_t kBlack = 0;
constexpr std::int64_t kLargestStep = 1'000'000'000'000;

// Whether a state button is anything but up (State not 0).
bool ToolNotUp(EditorContext& ctx, const QString& id) {
    return ctx.frmMain.SSActiveToolBars1.Tools().Item(id).State() != 0;
}

// The tick scheme of one drawing.
struct TickScheme {
    bool fine = false;        // a tick every millimetre
    bool middle = false;      // a middle tick every 5 mm
    std::int64_t longStep = 1;  // long ticks every longStep x 10 mm
    std::int64_t labelStep = 1; // labels every labelStep x 10 mm
};

// 1, 5, 10, 50, 100, 500 ...: the first step whose ten millimetres span
// at least `room` pixels.
std::int64_t StepFor(double pixelsPerMm, double room) {
    std::int64_t step = 1;
    bool timesFive = true;
    // The bound only matters for a scale too small to show anything.
    while (static_cast<double>(step) * pixelsPerMm * 10 < room && step < kLargestStep) {
        step *= timesFive ? 5 : 2;
        timesFive = !timesFive;
    }
    return step;
}

TickScheme SchemeFor(double pixelsPerMm, double labelRoom) {
    TickScheme scheme;
    if (pixelsPerMm >= kClosestTicks) {
        scheme.fine = true;
        scheme.middle = true;
    } else if (pixelsPerMm * 5 >= kClosestTicks && pixelsPerMm * 5 >= labelRoom) {
        scheme.middle = true;
    } else {
        scheme.longStep = StepFor(pixelsPerMm, labelRoom);
    }
    scheme.labelStep = StepFor(pixelsPerMm, labelRoom);
    return scheme;
}

// Base-image pixels per millimetre and work-area pixels per base-image
// pixel.
struct Scale {
    double dotsPerMm = 0;
    double displayScale = 0;
};

// The whole millimetres the work area shows along one axis: from the first
// at or after its near edge to the last at or before its far edge.
void VisibleRange(EditorContext& ctx, double displayOrigin, double extent, const Scale& scale,
                  std::int64_t& first, std::int64_t& last) {
    double from = 0, to = 0;
    Require(CalcDecPoint(ctx, -displayOrigin / scale.dotsPerMm / scale.displayScale, from, RoundMode::Up, 0));
    Require(CalcDecPoint(ctx, (extent - displayOrigin) / scale.dotsPerMm / scale.displayScale, to,
                         RoundMode::Down, 0));
    first = static_cast<std::int64_t>(from);
    last = static_cast<std::int64_t>(to);
}

bool MultipleOf(std::int64_t i, std::int64_t step) {
    return i % step == 0;
}

// Draws one ruler's ticks and labels. `tick` draws a tick of a length at a
// position along the ruler; `label` prints a number at a position.
template <class Tick, class Label>
void DrawScale(EditorContext& ctx, const TickScheme& scheme, double displayOrigin, double extent,
               const Scale& scale, Tick tick, Label label) {
    std::int64_t first = 0, last = 0;
    VisibleRange(ctx, displayOrigin, extent, scale, first, last);
    // Only the millimetres that get a mark are visited: every one, every
    // fifth, or the multiples of the smaller of the long-tick and label
    // steps, so a wide range at a small zoom costs no more than its marks.
    const std::int64_t visit = scheme.fine     ? 1
                               : scheme.middle ? 5
                                               : std::min(scheme.longStep, scheme.labelStep) * 10;
    std::int64_t i = first;
    const std::int64_t past = i % visit;
    if (past != 0) i += past > 0 ? visit - past : -past;
    for (; i <= last; i += visit) {
        double along = 0;
        Require(CalcDecPoint(ctx, static_cast<double>(i) * scale.dotsPerMm * scale.displayScale, along,
                             RoundMode::HalfUp, 0));
        const std::int32_t at = Vb::ToInt32(displayOrigin + along);
        if (MultipleOf(i, 10)) {
            if (MultipleOf(i, scheme.longStep * 10)) tick(at, kLongTick);
            if (MultipleOf(i, scheme.labelStep * 10)) label(at, QString::number(i));
        } else if (MultipleOf(i, 5)) {
            if (scheme.middle) tick(at, kMiddleTick);
        } else if (scheme.fine) {
            tick(at, kFineTick);
        }
    }
}

}  // namespace

bool RedrawWorkArea(EditorContext& ctx) {
    return Guarded(ctx, "RedrawWorkArea", [&] {
        MainForm& form = ctx.frmMain;
        const std::int32_t offset = ToolNotUp(ctx, ToolId::Ruler) ? kOffsetWithRulers : kOffsetWithoutRulers;
        // Wide integers: a window of any size is laid out.
        std::int64_t width = static_cast<std::int64_t>(std::llround(form.window.ScaleWidth)) - offset - 1;
        std::int64_t height = static_cast<std::int64_t>(std::llround(form.window.ScaleHeight)) - offset;
        if (ToolNotUp(ctx, ToolId::Statusbar)) {
            height -= static_cast<std::int64_t>(std::llround(form.sbStatusBar.Height)) + 2;
        } else {
            height -= 1;
        }
        width = std::max<std::int64_t>(width, kSmallestWorkArea);
        height = std::max<std::int64_t>(height, kSmallestWorkArea);
        const auto w = static_cast<float>(width), h = static_cast<float>(height);
        const auto at = static_cast<float>(offset);
        form.ledWorkArea.Move(at, at, w, h);
        form.RulerX.Move(at, at - (kOffsetWithRulers - 1), w, kRulerThickness);
        form.RulerY.Move(1, at, kRulerThickness, h);
        Require(DrawRuler(ctx));
        form.window.Refresh();
    });
}

bool DrawRuler(EditorContext& ctx) {
    return Guarded(ctx, "DrawRuler", [&] {
        // The pointer marks follow the image under the new zoom or scroll,
        // on shown and hidden rulers alike.
        PlacePointerMarks(ctx);
        if (!ToolNotUp(ctx, ToolId::Ruler)) return;
        MainForm& form = ctx.frmMain;
        PictureBoxModel& rulerX = form.RulerX;
        PictureBoxModel& rulerY = form.RulerY;
        rulerX.Cls();
        rulerY.Cls();
        const Scale scale{ctx.editor.baseImage.DotsPerMm, ctx.editor.view.DisplayScale};
        const double pixelsPerMm = scale.displayScale * scale.dotsPerMm;
        // No page on show (an empty layout, also the one a refused open
        // leaves, which keeps the last page's resolution) or no scale yet:
        // nothing to measure, and no step would ever be wide enough for a
        // label.
        if (form.ledWorkArea.Bitmap() == 0) return;
        if (!(scale.dotsPerMm > 0) || !(scale.displayScale > 0) || !std::isfinite(pixelsPerMm)) return;

        if (!ctx.services.textMeasurer) Raise(VbError::ObjectRequired);
        const TextExtent digits = ctx.services.textMeasurer->Measure(rulerX.Font, CodePage::ToSystem(QStringLiteral("0000")));
        const double labelRoom = Vb::ToInt16(static_cast<std::int64_t>(digits.cx) + 3);
        const TickScheme scheme = SchemeFor(pixelsPerMm, labelRoom);
        const ImagingControlModel& area = form.ledWorkArea;

        const auto bottom = static_cast<std::int32_t>(std::lround(rulerX.Height));
        DrawScale(
            ctx, scheme, area.ImageDisplayLeft, area.Width, scale,
            [&](std::int32_t x, std::int32_t length) { rulerX.Line(x, bottom - length, x, bottom, kBlack); },
            [&](std::int32_t x, const QString& text) {
                rulerX.CurrentX = static_cast<float>(x + 2);
                rulerX.CurrentY = 0;
                rulerX.Print(text);
            });

        const auto right = static_cast<std::int32_t>(std::lround(rulerY.Width));
        DrawScale(
            ctx, scheme, area.ImageDisplayTop, area.Height, scale,
            [&](std::int32_t y, std::int32_t length) { rulerY.Line(right - length, y, right, y, kBlack); },
            [&](std::int32_t y, const QString& text) {
                rulerY.CurrentX = 0;
                rulerY.CurrentY = static_cast<float>(y);
                rulerY.Print(text);
            });
    });
}

bool ShowRuler(EditorContext& ctx, bool skipRefresh) {
    return Guarded(ctx, "ShowRuler", [&] {
        const std::int16_t state = ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Ruler).State();
        ctx.frmMain.RulerX.SetVisible(state != 0);
        ctx.frmMain.RulerY.SetVisible(state != 0);
        if (!skipRefresh) {
            ctx.editor.LayoutModified = true;
            Require(CtlMenuBar(ctx));
            Require(CtlToolBar(ctx));
        }
        ctx.layoutFile.LayoutConfig.Ruler = state == 1 ? 1 : 0;
    });
}
