// Opening and saving the shared 300-field layout through the open and save
// flows, and the preview of its page up to the first paint of the preview
// window, beside the bare decode of the page.

#include "BenchFixture.h"

#include "LayoutPage.h"
#include "PreviewWindow.h"

#include "common/PrintJob.h"
#include "fakes/TestContext.h"
#include "layoutfile/OpenFlow.h"
#include "layoutfile/SaveFlow.h"
#include "platform/system/CompImageLibrary.h"

#include <QApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace opensavebench {
using namespace bench;

namespace {

PageFormat FormatOf(const benchmark::State& state) {
    return kPageFormats.at(static_cast<size_t>(state.range(0)));
}

void Formats(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < static_cast<int>(kPageFormats.size()); ++i) b->Arg(i);
}

// The Open command's flow on the layout, with the repaint of the work area.
void BM_OpenLayoutFile(benchmark::State& state) {
    const PageFormat format = FormatOf(state);
    state.SetLabel(FormatName(format));
    for (auto _ : state) {
        BenchEditor editor;
        editor.ctx().editor.LayoutModified = false;
        editor.test().fileDialog->Choose(BenchFiles::Get().Layout(format));
        const std::int64_t start = NowNs();
        if (!OpenLayoutFile(editor.ctx())) state.SkipWithError("open failed");
        editor.PaintNow();
        state.SetIterationTime(SecondsSince(start));
        if (editor.ctx().fields.FieldCount != kFieldCount) state.SkipWithError("fields missing");
    }
    state.counters["decode_floor_ms"] = DecodeFloorMs(format);
}

// Save of the open layout: the write, the atomic copy, the job file and the
// real thumbnail, over each page format (the thumbnail reads the page).
void BM_SaveLayoutFile(benchmark::State& state) {
    const PageFormat format = FormatOf(state);
    state.SetLabel(FormatName(format));
    BenchEditor editor;
    EditorContext& ctx = editor.ctx();
    if (!editor.Open(format)) {
        state.SkipWithError("open failed");
        return;
    }
    ctx.services.compImage = std::make_unique<DynamicCompImageLibrary>(QStringLiteral(VELMORA_LIBRARY_DIR));
    editor.test().fileDialog->Choose(BenchFiles::Get().WorkFolder() + QStringLiteral("/LAY/saved.lay"));
    if (!SaveLayoutFile(ctx, false)) state.SkipWithError("save as failed");
    for (auto _ : state) {
        ctx.editor.LayoutModified = true;
        if (!SaveLayoutFile(ctx, true) || ctx.editor.LayoutModified) state.SkipWithError("save failed");
    }
}

// The preview engine's work up to the first paint of its window: the job's
// layout read, the page decoded and drawn with every field, the window shown.
void BM_PreviewFirstPaint(benchmark::State& state) {
    const PageFormat format = FormatOf(state);
    state.SetLabel(FormatName(format));
    TestContext t;
    t.ctx.frmMain.WorkFolderName = BenchFiles::Get().WorkFolder();
    const QString layout = BenchFiles::Get().Layout(format);
    const QFileInfo info(layout);
    const QString job = t.Path("job.xml");
    if (!WriteTempXMLFile(t.ctx, job, info.completeBaseName(), BenchFiles::Get().Page(format))) {
        state.SkipWithError("job file");
        return;
    }
    // Where the time goes: the job read with the page decoded, the fields
    // laid out, the page drawn, the window shown and painted.
    double loadMs = 0, layoutMs = 0, renderMs = 0, windowMs = 0;
    for (auto _ : state) {
        const std::int64_t start = NowNs();
        LayoutPage::Problem problem;
        const auto page = LayoutPage::Load(job, info.absolutePath(), problem);
        if (!page) {
            state.SkipWithError("page refused");
            return;
        }
        const std::int64_t loaded = NowNs();
        const double dpi = std::min(150.0, page->ImageDpi());
        if (!page->Prepare(dpi)) {
            state.SkipWithError("fields refused");
            return;
        }
        const std::int64_t laidOut = NowNs();
        const QImage image = page->Render(dpi);
        const std::int64_t rendered = NowNs();
        PreviewWindow window(image, QStringLiteral("preview"));
        window.show();
        window.grab();
        state.SetIterationTime(SecondsSince(start));
        loadMs += static_cast<double>(loaded - start) / 1e6;
        layoutMs += static_cast<double>(laidOut - loaded) / 1e6;
        renderMs += static_cast<double>(rendered - laidOut) / 1e6;
        windowMs += SecondsSince(rendered) * 1000.0;
    }
    const auto n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["load_ms"] = loadMs / n;
    state.counters["layout_ms"] = layoutMs / n;
    state.counters["render_ms"] = renderMs / n;
    state.counters["window_ms"] = windowMs / n;
    state.counters["decode_floor_ms"] = DecodeFloorMs(format);
}

}  // namespace

BENCHMARK(BM_OpenLayoutFile)->Apply(Formats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveLayoutFile)->Apply(Formats)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PreviewFirstPaint)->Apply(Formats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace opensavebench
