// The menu and tool refresh after a selection change and a click on a
// toggle tool, as the user waits for them in the editor's main window
// (menus, the six toolbars, rulers, status bar, the work area; offscreen,
// 1024 x 768): the shared layout (300 fields, 50 of each kind, over the A4
// page at 400 dpi) read by the open flow, a document-type list of 40 names
// in the work folder. Each step ends when the event loop has run until no
// more paints follow.
//   BM_SelectionChange/refresh: the 300 fields become selected (each
//     selection fills the field-name lists), then the menu refresh, the
//     tool refresh, and everything they changed repainted: the toolbars and
//     the selection marks of the fields.
//   BM_SelectionChange/floor: the same selection with no refresh at all
//     (the field-name lists and both refreshes do nothing): the selection
//     marks repainted alone. The refresh costs the difference of the two;
//     goal: under 4 ms.
//   BM_MenuAndToolRefreshOnly: the two refreshes of the model alone, with
//     300 fields selected and nothing to paint.
//   BM_ToggleClick/mixed: the 50 string fields of the shared layout
//     selected, a click on the bold button of the string toolbar: the
//     command, the fields drawn anew, the refreshes, the repaint.
//   BM_ToggleClick/strings: the same on a layout of 300 string fields, all
//     selected. Goal: under 16 ms.
// Counters: paints per step (paint events of the window's widgets).

#include "BenchFixture.h"

#include "common/ToolIds.h"
#include "context/EditorRefresh.h"
#include "editor/MenuRefresh.h"
#include "fakes/TestContext.h"
#include "fields/FieldTable.h"
#include "mainwindow/FrmMain.h"
#include "platform/controls/widgets/ToolbarView.h"
#include "platform/system/CodePage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using bench::BenchWindow;

// The document-type list the field-name lists read: 40 names.
void WriteDocumentTypeList() {
    QString names = QStringLiteral("全ての文書タイプ");
    for (int i = 0; i < 40; ++i) names += QStringLiteral(",項目%1").arg(i);
    QFile file(QDir(bench::BenchFiles::Get().WorkFolder()).filePath(QStringLiteral("PelmaType.odr")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(CodePage::ToSystem(names + QStringLiteral("\r\n"))) < 0) {
        std::fprintf(stderr, "benchmark: the document-type list could not be written\n");
        std::abort();
    }
}

// A refresh that does nothing: the floor of the selection change.
class NoRefresh final : public EditorRefresh {
public:
    bool CtlMenuBar() override { return true; }
    bool CtlToolBar() override { return true; }
    bool AlterFieldNameCombBox(std::int32_t, const QString&) override { return true; }
    bool AlterTopFieldNameCombBox(const QString&) override { return true; }
    bool AlterCenterFieldNameCombBox(const QString&) override { return true; }
    bool AlterBottomFieldNameCombBox(const QString&) override { return true; }
};

std::unique_ptr<BenchWindow> OpenWindow(const QString& layout) {
    WriteDocumentTypeList();
    auto window = std::make_unique<BenchWindow>();
    if (!window->OpenFile(layout)) {
        std::fprintf(stderr, "benchmark: the layout was not opened\n");
        std::abort();
    }
    return window;
}

std::vector<std::int16_t> Fields(EditorContext& ctx, std::int32_t onlyKind = -1) {
    std::vector<std::int16_t> list;
    std::int16_t count = 0;
    GetTrgField(ctx, false, list, count, true);
    list.resize(static_cast<std::size_t>(count));
    std::vector<std::int16_t> chosen;
    for (const std::int16_t n : list) {
        if (onlyKind < 0 || ctx.frmMain.LayoutField[n].FieldKind == onlyKind) chosen.push_back(n);
    }
    return chosen;
}

bool Select(EditorContext& ctx, const std::vector<std::int16_t>& fields, bool selected) {
    for (const std::int16_t n : fields) {
        if (!ChangeSelectMode(ctx, n, selected)) return false;
    }
    return true;
}

void ReportPaints(benchmark::State& state, std::int64_t paints) {
    state.counters["paints"] = static_cast<double>(paints) / static_cast<double>(state.iterations());
}

void BM_SelectionChange(benchmark::State& state) {
    const bool refresh = state.range(0) == 1;
    auto window = OpenWindow(bench::BenchFiles::Get().Layout(bench::PageFormat::Group4));
    EditorContext& ctx = window->ctx();
    const std::vector<std::int16_t> fields = Fields(ctx);
    if (!refresh) ctx.refresh = std::make_unique<NoRefresh>();
    std::int64_t paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool ok = Select(ctx, fields, false) && CtlMenuBar(ctx) && CtlToolBar(ctx);
        window->PaintNow();
        const std::int64_t before = window->Paints();
        state.ResumeTiming();
        ok = ok && Select(ctx, fields, true) && ctx.Refresh().CtlMenuBar() && ctx.Refresh().CtlToolBar();
        window->PaintNow();
        state.PauseTiming();
        paints += window->Paints() - before;
        if (!ok) state.SkipWithError("a step failed");
        state.ResumeTiming();
    }
    ReportPaints(state, paints);
    if (window->MessagesShown()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_SelectionChange)->ArgName("refresh")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MenuAndToolRefreshOnly(benchmark::State& state) {
    auto window = OpenWindow(bench::BenchFiles::Get().Layout(bench::PageFormat::Group4));
    EditorContext& ctx = window->ctx();
    if (!Select(ctx, Fields(ctx), true)) state.SkipWithError("selecting failed");
    for (auto _ : state) {
        if (!CtlMenuBar(ctx) || !CtlToolBar(ctx)) state.SkipWithError("a refresh failed");
    }
    if (window->MessagesShown()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_MenuAndToolRefreshOnly)->Unit(benchmark::kMillisecond);

void BM_ToggleClick(benchmark::State& state) {
    const bool stringsOnly = state.range(0) == 1;
    const bench::BenchFiles& files = bench::BenchFiles::Get();
    auto window = OpenWindow(stringsOnly ? files.StringLayout() : files.Layout(bench::PageFormat::Group4));
    EditorContext& ctx = window->ctx();
    const std::vector<std::int16_t> strings = Fields(ctx, FieldKindCode::String);
    if (!Select(ctx, strings, true) || !CtlMenuBar(ctx) || !CtlToolBar(ctx)) {
        state.SkipWithError("selecting failed");
        return;
    }
    window->PaintNow();
    // The bold button on the string toolbar, clicked as the user does.
    auto* view = window->window().findChild<ToolbarView*>();
    QToolBar* bar = view != nullptr ? view->Bar(ToolBarName::StringProp) : nullptr;
    auto* bold = bar != nullptr ? qobject_cast<QAbstractButton*>(bar->widgetForAction(view->Action(ToolId::Bold)))
                                : nullptr;
    if (bold == nullptr || !bold->isEnabled()) {
        state.SkipWithError("no bold button to click");
        return;
    }
    std::int64_t paints = 0;
    for (auto _ : state) {
        const std::int64_t before = window->Paints();
        bold->click();
        window->PaintNow();
        paints += window->Paints() - before;
    }
    ReportPaints(state, paints);
    state.counters["fields"] = static_cast<double>(strings.size());
    if (window->MessagesShown()) state.SkipWithError("a message was shown");
    if (ctx.fields.undo.UndoLevel < 0) state.SkipWithError("the click changed nothing");
}
BENCHMARK(BM_ToggleClick)->ArgName("strings")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
