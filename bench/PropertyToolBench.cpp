// The property tools with 300 selected fields (50 of each kind on an A4 page
// at 200 dpi, a document-type list of 40 names in the work folder): the tool
// refresh after every command, and the apply commands that write every
// selected field. Model work only: no widgets.

#include "context/EditorContext.h"
#include "editor/MenuRefresh.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "properties/ApplyCommands.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<TestContext> FullSelection() {
    auto t = std::make_unique<TestContext>();
    SetUpWorkArea(*t, 100, 200);
    QString names = QStringLiteral("全ての文書タイプ");
    for (int i = 0; i < 40; ++i) names += QStringLiteral(",項目%1").arg(i);
    t->WriteFile(QStringLiteral("PelmaType.odr"), names + QStringLiteral("\r\n"));
    const std::int32_t kinds[] = {FieldKindCode::String, FieldKindCode::Image,  FieldKindCode::Line,
                                  FieldKindCode::Rectangle, FieldKindCode::Circle, FieldKindCode::Stamp};
    for (int i = 0; i < 300; ++i) {
        const std::int32_t kind = kinds[i % 6];
        const std::int32_t x = 5 + (i % 15) * 13;
        const std::int32_t y = 5 + (i / 15) * 14;
        const std::int16_t n = AddField(*t, kind, x, y, kind == FieldKindCode::Line ? x + 10 : 10,
                                        kind == FieldKindCode::Line ? y + 8 : 8);
        ChangeSelectMode(t->ctx, n, true);
    }
    CtlToolBar(t->ctx);
    if (t->ctx.fields.FieldCount != 300 || !t->messages->calls.empty()) {
        std::fprintf(stderr, "the layout was not built: %d fields\n", t->ctx.fields.FieldCount);
        std::abort();
    }
    return t;
}

void Type(TestContext& t, const char* tool, const QString& text) {
    t.ctx.frmMain.SSActiveToolBars1.UserEditText(QString::fromLatin1(tool), text);
}

void BM_ToolRefresh(benchmark::State& state) {
    auto t = FullSelection();
    for (auto _ : state) benchmark::DoNotOptimize(CtlToolBar(t->ctx));
}
BENCHMARK(BM_ToolRefresh)->Unit(benchmark::kMillisecond);

// A typed X for the whole selection: every field moves on its own.
void BM_EditPosX(benchmark::State& state) {
    auto t = FullSelection();
    bool right = false;
    for (auto _ : state) {
        right = !right;
        Type(*t, "ID_PosX", right ? QStringLiteral("100") : QStringLiteral("50"));
        benchmark::DoNotOptimize(EditPosX(t->ctx));
    }
    if (!t->messages->calls.empty()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_EditPosX)->Unit(benchmark::kMillisecond);

void BM_EditOrigin(benchmark::State& state) {
    auto t = FullSelection();
    bool bottom = false;
    for (auto _ : state) {
        bottom = !bottom;
        Type(*t, "ID_StartPoint", bottom ? QStringLiteral("右下") : QStringLiteral("左上"));
        benchmark::DoNotOptimize(EditOrigin(t->ctx));
    }
    if (!t->messages->calls.empty()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_EditOrigin)->Unit(benchmark::kMillisecond);

}  // namespace
