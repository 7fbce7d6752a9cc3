// The field engine's whole-layout operations on a full layout: 300 fields
// (50 of each kind; every tenth string field fits its font to its box) and
// ten guidelines on an A4 page at 200 dpi. Model work only: no widgets.

#include "BenchRun.h"
#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldMove.h"
#include "fields/FieldNudge.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"
#include "overlays/Guidelines.h"
#include "platform/system/QtTextMeasurer.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<TestContext> FullLayout(bool qtFonts = false) {
    auto t = std::make_unique<TestContext>();
    if (qtFonts) t->ctx.services.textMeasurer = std::make_unique<QtTextMeasurer>();
    SetUpWorkArea(*t, 100, 200);
    for (int i = 0; i < 10; ++i) AddGuideline(*t, i % 2, 20 + 15 * i);
    const std::int32_t kinds[] = {FieldKindCode::String, FieldKindCode::Image,  FieldKindCode::Line,
                                  FieldKindCode::Rectangle, FieldKindCode::Circle, FieldKindCode::Stamp};
    for (int i = 0; i < 300; ++i) {
        const std::int32_t kind = kinds[i % 6];
        const std::int32_t x = 5 + (i % 15) * 13;
        const std::int32_t y = 5 + (i / 15) * 14;
        const std::int16_t n = AddField(*t, kind, x, y, kind == FieldKindCode::Line ? x + 10 : 10,
                                        kind == FieldKindCode::Line ? y + 8 : 8);
        LayoutFieldModel& e = t->ctx.frmMain.LayoutField[n];
        if (kind == FieldKindCode::String && i % 60 == 0) e.SizePriority = 1;
        if (i % 7 == 0) {
            e.AbsorbState = 1;
            t->ctx.fields.FieldTable[static_cast<std::size_t>(n)].VGuideNo = 1;
        }
    }
    if (t->ctx.fields.FieldCount != 300 || !t->messages->calls.empty()) {
        std::fprintf(stderr, "the layout was not built: %d fields\n", t->ctx.fields.FieldCount);
        std::abort();
    }
    return t;
}

void BM_ScrollField(benchmark::State& state) {
    auto t = FullLayout();
    float offset = 0;
    for (auto _ : state) {
        offset = offset <= -400 ? 0 : offset - 20;
        t->ctx.frmMain.ledWorkArea.ImageDisplayTop = offset;
        benchmark::DoNotOptimize(ScrollField(t->ctx));
    }
}
BENCHMARK(BM_ScrollField)->Unit(benchmark::kMillisecond);

// Arg 1: texts measured in the installed fonts, as the program measures them.
void BM_RefreshFieldAfterZoom(benchmark::State& state) {
    auto t = FullLayout(state.range(0) == 1);
    ToolComboBox& zoom = t->ctx.frmMain.SSActiveToolBars1.Tools().Item("ID_Zoom").ComboBox();
    bool half = false;
    for (auto _ : state) {
        half = !half;
        zoom.SetText(half ? "50%" : "100%");
        benchmark::DoNotOptimize(RefreshField(t->ctx));
    }
}
BENCHMARK(BM_RefreshFieldAfterZoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StockUndo(benchmark::State& state) {
    auto t = FullLayout();
    for (auto _ : state) benchmark::DoNotOptimize(StockUndo(t->ctx));
}
BENCHMARK(BM_StockUndo)->Unit(benchmark::kMillisecond);

void BM_SetUndo(benchmark::State& state) {
    auto t = FullLayout();
    for (auto _ : state) {
        state.PauseTiming();
        StockUndo(t->ctx);
        state.ResumeTiming();
        benchmark::DoNotOptimize(SetUndo(t->ctx));
    }
}
BENCHMARK(BM_SetUndo)->Unit(benchmark::kMillisecond);

// Every field selected and every guideline a candidate, as after a drag
// over the whole layout. Selecting a string field refills the field-name
// list from the document-type list; with `documentTypes` the work folder
// holds one of 40 names, which each such selection reads.
std::unique_ptr<TestContext> FullSelection(bool documentTypes) {
    auto t = FullLayout();
    if (documentTypes) {
        QString names = QStringLiteral("全ての文書タイプ");
        for (int i = 0; i < 40; ++i) names += QStringLiteral(",項目%1").arg(i);
        t->WriteFile(QStringLiteral("PelmaType.odr"), names + QStringLiteral("\r\n"));
    }
    for (std::int16_t n = 0; n < 300; ++n) ChangeSelectMode(t->ctx, n, true);
    AbsorbWork& work = t->ctx.overlays.absorbWork;
    GetTrgGuideline(t->ctx, false, work.GuideList, work.GuideCount);
    return t;
}

// The end of a move drag of 300 fields by one step (10 pixels, 3 mm):
// the undo snapshot, then the move with its exact snap tests and display.
// Arg 1: with a document-type list.
void BM_MoveSelectedFields(benchmark::State& state) {
    auto t = FullSelection(state.range(0) == 1);
    std::vector<std::int16_t> fields;
    std::int16_t count = 0;
    GetTrgField(t->ctx, true, fields, count, true);
    std::int32_t dx = 10;
    for (auto _ : state) {
        dx = -dx;
        StockUndo(t->ctx);
        benchmark::DoNotOptimize(MoveField(t->ctx, fields, dx, 0));
    }
    if (!t->messages->calls.empty()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_MoveSelectedFields)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One arrow-key nudge of 300 selected fields, the whole command. Arg 1: with
// a document-type list.
void BM_MoveFieldByKey(benchmark::State& state) {
    auto t = FullSelection(state.range(0) == 1);
    bool right = false;
    const std::int32_t before = t->ctx.frmMain.LayoutField[0].PosX;
    for (auto _ : state) {
        right = !right;
        benchmark::DoNotOptimize(MoveFieldByKey(t->ctx, right ? ArrowKey::Right : ArrowKey::Left));
    }
    if (t->ctx.fields.undo.UndoLevel < 0 || t->ctx.frmMain.LayoutField[0].PosX - before > 3) {
        state.SkipWithError("the nudge did not move the fields");
    }
}
BENCHMARK(BM_MoveFieldByKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
