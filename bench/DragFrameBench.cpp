// The drag frames with 300 selected fields on an A4 page at 200 dpi: the
// model work of making the move frame, of a move step and of a resize step,
// and a move step as the program shows it, with the work area, its overlay
// and the element layer with the 300 fields repainted.

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "overlays/MoveFrame.h"
#include "overlays/SelectResizeFrame.h"
#include "platform/controls/widgets/ElementLayer.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/controls/widgets/WorkAreaOverlay.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// 300 rectangles in a 15 x 20 grid, all selected.
std::unique_ptr<TestContext> SelectedLayout() {
    auto t = std::make_unique<TestContext>();
    SetUpWorkArea(*t, 100, 200);
    for (int i = 0; i < 10; ++i) AddGuideline(*t, i % 2, 20 + 15 * i);
    for (int i = 0; i < 300; ++i) {
        const std::int16_t n = AddField(*t, FieldKindCode::Rectangle, 5 + (i % 15) * 13, 5 + (i / 15) * 14, 10, 8);
        FieldSlotAt(t->ctx, n).Selected = true;
    }
    if (t->ctx.fields.FieldCount != 300 || !t->messages->calls.empty()) {
        std::fprintf(stderr, "the layout was not built\n");
        std::abort();
    }
    t->ctx.editor.mouse.MouseDownX = 100;
    t->ctx.editor.mouse.MouseDownY = 100;
    return t;
}

void BM_MakeMoveFrame(benchmark::State& state) {
    auto t = SelectedLayout();
    for (auto _ : state) benchmark::DoNotOptimize(MakeMoveFrame(t->ctx));
}
BENCHMARK(BM_MakeMoveFrame)->Unit(benchmark::kMicrosecond);

void BM_MoveStep(benchmark::State& state) {
    auto t = SelectedLayout();
    MakeMoveFrame(t->ctx);
    int x = 100;
    for (auto _ : state) {
        x = x == 100 ? 101 : 100;
        benchmark::DoNotOptimize(MoveMoveFrame(t->ctx, x, 120));
    }
}
BENCHMARK(BM_MoveStep)->Unit(benchmark::kMicrosecond);

void BM_ResizeStep(benchmark::State& state) {
    auto t = SelectedLayout();
    t->ctx.editor.mouse.HoverFieldIndex = 150;
    bool made = false;
    MakeResizeFrame(t->ctx, 150, made);
    int x = 400;
    for (auto _ : state) {
        x = x == 400 ? 401 : 400;
        benchmark::DoNotOptimize(ResizeResizeFrame(t->ctx, 150, x, 500, HandleCode::BottomRight, 1, false));
    }
}
BENCHMARK(BM_ResizeStep)->Unit(benchmark::kMicrosecond);

// One move step on the screen: the step, the overlay taking it over, and
// the repaint of the work area, overlay and fields it causes.
void BM_MoveStepShown(benchmark::State& state) {
    auto t = SelectedLayout();
    EditorContext& ctx = t->ctx;
    QtImageCodec codec;
    ctx.frmMain.ledWorkArea.SetCodec(&codec);
    ImagingControlWidget workArea(ctx.frmMain.ledWorkArea);
    new WorkAreaOverlay(ctx.frmMain.Guideline, ctx.frmMain.GuidelineSelect, ctx.frmMain.WorkFrameArea,
                        ctx.frmMain.GuidelineWorkFrame, workArea.viewport());
    new ElementLayer(ctx.frmMain.LayoutField, ctx.frmMain.VagueArea, ctx.frmMain.ledWorkArea, workArea.viewport());
    workArea.resize(1000, 900);
    workArea.show();
    ctx.frmMain.ledWorkArea.Load(QStringLiteral(VELMORA_SAMPLES "/TIFF/sample.tif"), 0, 0, -1);
    ZoomTo(*t, 100);
    QApplication::processEvents();
    MakeMoveFrame(ctx);
    QApplication::processEvents();
    int x = 100;
    for (auto _ : state) {
        x = x >= 160 ? 100 : x + 3;
        MoveMoveFrame(ctx, x, x);
        QApplication::processEvents();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_MoveStepShown)->Unit(benchmark::kMillisecond);

}  // namespace
