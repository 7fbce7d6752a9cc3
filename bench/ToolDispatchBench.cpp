// The menu and tool refresh and a toolbar click, as the user waits for them
// in the main window (offscreen): an A4 page at 200 dpi, a document-type list
// of 40 names, 300 fields.
//   BM_RefreshAfterSelectionChange: 300 fields (50 of each kind) become
//     selected: the field-name lists of each, the menu refresh, the tool
//     refresh, and the toolbars and fields repainted. Goal: under 4 ms.
//   BM_ToggleClick: with 300 string fields selected, a click on the bold
//     button: the command, every field drawn anew, the refreshes and the
//     repaint. Goal: under 16 ms.
//   BM_MenuAndToolRefreshOnly: the two refreshes alone, the floor of the
//     first figure.

#include "common/ToolIds.h"
#include "editor/BaseImage.h"
#include "editor/MenuRefresh.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "mainwindow/FrmMain.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Session {
    FakeImageCodec codec;
    TestContext t;
    std::unique_ptr<FrmMain> window;
    std::vector<std::int16_t> fields;
};

std::unique_ptr<Session> Open(bool allStrings) {
    auto s = std::make_unique<Session>();
    TestContext& t = s->t;
    t.ctx.frmMain.ledWorkArea.SetCodec(&s->codec);
    const QString page = t.WriteBytes(QStringLiteral("page.tif"), "page");
    s->codec.files.insert(page, ImageFileInfo{1654, 2339, 1, 200, 200});
    ShowBaseImage(t.ctx, page, true);
    SetUpWorkArea(t, 100, 200);
    t.ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
    QString names = QStringLiteral("全ての文書タイプ");
    for (int i = 0; i < 40; ++i) names += QStringLiteral(",項目%1").arg(i);
    t.WriteFile(QStringLiteral("PelmaType.odr"), names + QStringLiteral("\r\n"));
    s->window = std::make_unique<FrmMain>(t.ctx);
    s->window->resize(1280, 1024);
    s->window->show();
    const std::int32_t kinds[] = {FieldKindCode::String, FieldKindCode::Image,  FieldKindCode::Line,
                                  FieldKindCode::Rectangle, FieldKindCode::Circle, FieldKindCode::Stamp};
    for (int i = 0; i < 300; ++i) {
        const std::int32_t kind = allStrings ? FieldKindCode::String : kinds[i % 6];
        const std::int32_t x = 5 + (i % 15) * 13;
        const std::int32_t y = 5 + (i / 15) * 14;
        const bool line = kind == FieldKindCode::Line;
        s->fields.push_back(AddField(t, kind, x, y, line ? x + 10 : 10, line ? y + 8 : 8));
    }
    CtlMenuBar(t.ctx);
    CtlToolBar(t.ctx);
    QApplication::processEvents();
    if (t.ctx.fields.FieldCount != 300 || !t.messages->calls.empty()) {
        std::fprintf(stderr, "the layout was not built: %d fields\n", t.ctx.fields.FieldCount);
        std::abort();
    }
    return s;
}

void SelectAll(Session& s) {
    for (const std::int16_t n : s.fields) ChangeSelectMode(s.t.ctx, n, true);
}

void BM_RefreshAfterSelectionChange(benchmark::State& state) {
    auto s = Open(false);
    for (auto _ : state) {
        state.PauseTiming();
        for (const std::int16_t n : s->fields) ChangeSelectMode(s->t.ctx, n, false);
        CtlMenuBar(s->t.ctx);
        CtlToolBar(s->t.ctx);
        QApplication::processEvents();
        state.ResumeTiming();
        SelectAll(*s);
        CtlMenuBar(s->t.ctx);
        CtlToolBar(s->t.ctx);
        QApplication::processEvents();
    }
    if (!s->t.messages->calls.empty()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_RefreshAfterSelectionChange)->Unit(benchmark::kMillisecond);

void BM_MenuAndToolRefreshOnly(benchmark::State& state) {
    auto s = Open(false);
    SelectAll(*s);
    for (auto _ : state) {
        CtlMenuBar(s->t.ctx);
        CtlToolBar(s->t.ctx);
    }
}
BENCHMARK(BM_MenuAndToolRefreshOnly)->Unit(benchmark::kMillisecond);

void BM_ToggleClick(benchmark::State& state) {
    auto s = Open(true);
    SelectAll(*s);
    CtlMenuBar(s->t.ctx);
    CtlToolBar(s->t.ctx);
    QApplication::processEvents();
    ToolbarModel& bars = s->t.ctx.frmMain.SSActiveToolBars1;
    for (auto _ : state) {
        bars.UserClick(ToolId::Bold);
        QApplication::processEvents();
    }
    if (!s->t.messages->calls.empty()) state.SkipWithError("a message was shown");
    if (s->t.ctx.fields.undo.UndoLevel < 0) state.SkipWithError("the click changed nothing");
}
BENCHMARK(BM_ToggleClick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
