// Copy and paste, alignment and even spacing of many fields on an A4 page at
// 200 dpi, all six kinds mixed. Model work only: no widgets.

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/CopyPaste.h"
#include "fields/FieldArrange.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// `count` fields of every kind in turn, in rows across the page, grouped in
// threes; every field selected.
std::unique_ptr<TestContext> Layout(int count) {
    auto t = std::make_unique<TestContext>();
    SetUpWorkArea(*t, 100, 200);
    const std::int32_t kinds[] = {FieldKindCode::String, FieldKindCode::Image,  FieldKindCode::Line,
                                  FieldKindCode::Rectangle, FieldKindCode::Circle, FieldKindCode::Stamp};
    for (int i = 0; i < count; ++i) {
        const std::int32_t kind = kinds[i % 6];
        const std::int32_t x = 5 + (i % 15) * 13;
        const std::int32_t y = 5 + (i / 15) * 14;
        const std::int32_t w = 6 + i % 5;
        const std::int16_t n = AddField(*t, kind, x, y, kind == FieldKindCode::Line ? x + w : w,
                                        kind == FieldKindCode::Line ? y + 8 : 8);
        t->ctx.fields.FieldTable[static_cast<std::size_t>(n)].GroupNo = static_cast<std::int16_t>(i / 3 + 1);
        if (!ChangeSelectMode(t->ctx, n, true)) std::abort();
    }
    if (t->ctx.fields.FieldCount != count || !t->messages->calls.empty()) {
        std::fprintf(stderr, "the layout was not built: %d fields\n", t->ctx.fields.FieldCount);
        std::abort();
    }
    return t;
}

std::vector<std::int16_t> Selected(TestContext& t) {
    std::vector<std::int16_t> list;
    std::int16_t count = 0;
    GetTrgField(t.ctx, true, list, count, true);
    list.resize(static_cast<std::size_t>(count));
    return list;
}

// Copies the 150 fields of a layout of 150 and pastes them: 300 fields.
void BM_CopyAndPaste150Into150(benchmark::State& state) {
    auto t = Layout(150);
    const std::vector<std::int16_t> original = Selected(*t);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CopyField(t->ctx, original));
        benchmark::DoNotOptimize(PasteField(t->ctx));
        state.PauseTiming();
        if (t->ctx.fields.FieldCount != 300) std::abort();
        DeleteField(t->ctx, Selected(*t));
        for (std::int16_t n : original) ChangeSelectMode(t->ctx, n, true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyAndPaste150Into150)->Unit(benchmark::kMillisecond);

// Aligns 300 selected fields, left and right edges in turn, so that each
// run moves them.
void BM_Align300(benchmark::State& state) {
    auto t = Layout(300);
    bool left = false;
    for (auto _ : state) {
        left = !left;
        benchmark::DoNotOptimize(ArrangeField(t->ctx, left ? ArrangeMode::Left : ArrangeMode::Right));
    }
    // Every run moved fields: each took its undo snapshot.
    if (!t->messages->calls.empty() || t->ctx.fields.undo.UndoLevel != std::min<std::int64_t>(state.iterations(), 10) - 1) {
        std::abort();
    }
}
BENCHMARK(BM_Align300)->Unit(benchmark::kMillisecond);

// Spaces 300 selected fields in rows of 15 evenly down the page; the
// layout is undone and selected again between runs.
void BM_EvenSpacing300(benchmark::State& state) {
    auto t = Layout(300);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvenArrangeField(t->ctx, EvenArrangeMode::Down));
        state.PauseTiming();
        if (t->ctx.fields.undo.UndoLevel != 0 || !SetUndo(t->ctx)) std::abort();
        std::vector<std::int16_t> all;
        std::int16_t count = 0;
        GetTrgField(t->ctx, false, all, count, false);
        for (std::int16_t n : all) ChangeSelectMode(t->ctx, n, true);
        state.ResumeTiming();
    }
    if (!t->messages->calls.empty()) std::abort();
}
BENCHMARK(BM_EvenSpacing300)->Unit(benchmark::kMillisecond);

}  // namespace
