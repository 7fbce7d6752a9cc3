// Load base image on the shared layout (BenchFixture: 300 fields of every
// kind, 10 guidelines and a vague area over the A4 page at 400 dpi) in the
// whole main window with its rulers and status bar: from the command (the
// file dialog answers at once) to the first paint of the work area, the
// rulers and the status bar on the new page, for each page format.
//
//   BM_LoadBaseImage/<format>  the command and its paint; "floor_ms" is the
//                              bare decode of the same page in the same
//                              iterations, "x_floor" the ratio (goal: at most
//                              1.3); "command_ms" and "paint_ms" split the
//                              time between the command and the paint that
//                              follows it
//   BM_LoadBaseImageSteps/<format>  the command's three large steps timed
//                              one by one (counters only): reading the page
//                              into the work area, laying the fields out
//                              again, the repaint
//
//   BM_LoadBaseImageA3At600  the same with the largest page the editor
//                              opens: the fixture's colour page made an A3
//                              page at 600 dpi (7016 x 9922 pixels, JPEG);
//                              "floor_ms" is Qt's bare read of that file
//
// The pages alternate between the fixture's page and a copy of it, so every
// iteration decodes a file anew as the user's second load would.

#include "BenchFixture.h"

#include "editor/BaseImage.h"
#include "fakes/TestContext.h"
#include "fields/FieldRemoval.h"
#include "mainwindow/FileCommands.h"

#include <QApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <array>

namespace {

using bench::BenchFiles;
using bench::BenchWindow;
using bench::PageFormat;

// The page of `format` and a copy of it beside it.
std::array<QString, 2> Pages(PageFormat format) {
    const QString page = BenchFiles::Get().Page(format);
    const QFileInfo info(page);
    const QString copy = info.dir().filePath(info.completeBaseName() + QStringLiteral("_again.") + info.suffix());
    if (!QFileInfo::exists(copy)) QFile::copy(page, copy);
    return {page, copy};
}

void BM_LoadBaseImage(benchmark::State& state) {
    const auto format = static_cast<PageFormat>(state.range(0));
    const std::array<QString, 2> pages = Pages(format);
    BenchWindow window;
    if (!window.Open(format)) {
        state.SkipWithError("the layout could not be opened");
        return;
    }
    EditorContext& ctx = window.ctx();
    double floor = 0, command = 0, paint = 0;
    std::size_t next = 1;
    for (auto _ : state) {
        // The floor in the same iteration, so that both see the same load.
        const std::int64_t decodeStart = bench::NowNs();
        benchmark::DoNotOptimize(bench::DecodePage(format));
        floor += bench::SecondsSince(decodeStart);

        const QString page = pages[next];
        next = 1 - next;
        if (!bench::TimeLoadBaseImage(state, window, page, command, paint)) return;
        if (window.MessagesShown() || ctx.editor.baseImage.BaseImagePath != page) {
            state.SkipWithError("the image was not loaded");
            return;
        }
    }
    bench::ReportAgainstFloor(state, floor, command, paint);
    state.SetLabel(bench::FormatName(format));
}

// Where the time of the command goes: its three large steps run one by one
// on the same window, each timed by itself. "show_ms": the page read into
// the work area with its facts and the status bar (ShowBaseImage);
// "refresh_ms": the 300 fields, the guidelines and the vague area laid out
// again over it (RefreshField); "paint_ms": the forced repaint of the
// window that follows.
void BM_LoadBaseImageSteps(benchmark::State& state) {
    const auto format = static_cast<PageFormat>(state.range(0));
    const std::array<QString, 2> pages = Pages(format);
    BenchWindow window;
    if (!window.Open(format)) {
        state.SkipWithError("the layout could not be opened");
        return;
    }
    EditorContext& ctx = window.ctx();
    double show = 0, refresh = 0, paint = 0;
    std::size_t next = 1;
    for (auto _ : state) {
        const QString page = pages[next];
        next = 1 - next;
        std::int64_t start = bench::NowNs();
        const bool shown = ShowBaseImage(ctx, page, true);
        show += bench::SecondsSince(start);
        start = bench::NowNs();
        const bool laidOut = RefreshField(ctx);
        refresh += bench::SecondsSince(start);
        start = bench::NowNs();
        ctx.frmMain.ledWorkArea.ForceRepaint();
        window.PaintNow();
        paint += bench::SecondsSince(start);
        state.SetIterationTime(0.001);
        if (!shown || !laidOut || window.MessagesShown()) {
            state.SkipWithError("a step failed");
            return;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["show_ms"] = show / n * 1000.0;
        state.counters["refresh_ms"] = refresh / n * 1000.0;
        state.counters["paint_ms"] = paint / n * 1000.0;
    }
    state.SetLabel(bench::FormatName(format));
}

// The fixture's colour page scaled to an A3 page at 600 dpi, written as a
// JPEG once, and a copy of it.
std::array<QString, 2> A3At600Pages() {
    const QString page = QDir(BenchFiles::Get().WorkFolder()).filePath(QStringLiteral("TIFF/a3_600dpi.jpg"));
    if (!QFileInfo::exists(page)) {
        constexpr int kDotsPerMetre = 23622;  // 600 dpi
        QImage a3 = QImageReader(BenchFiles::Get().Page(PageFormat::ColourJpeg))
                        .read()
                        .scaled(7016, 9922, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        a3.setDotsPerMeterX(kDotsPerMetre);
        a3.setDotsPerMeterY(kDotsPerMetre);
        if (!a3.save(page, "jpeg", 85)) return {};
    }
    const QString copy = QDir(BenchFiles::Get().WorkFolder()).filePath(QStringLiteral("TIFF/a3_600dpi_again.jpg"));
    if (!QFileInfo::exists(copy)) QFile::copy(page, copy);
    return {page, copy};
}

void BM_LoadBaseImageA3At600(benchmark::State& state) {
    const std::array<QString, 2> pages = A3At600Pages();
    BenchWindow window;
    if (pages[0].isEmpty() || !window.Open(PageFormat::ColourJpeg)) {
        state.SkipWithError("the page or the layout could not be made");
        return;
    }
    EditorContext& ctx = window.ctx();
    double floor = 0, command = 0, paint = 0;
    std::size_t next = 1;
    for (auto _ : state) {
        const QString page = pages[next];
        next = 1 - next;
        const std::int64_t decodeStart = bench::NowNs();
        benchmark::DoNotOptimize(QImageReader(page).read().isNull());
        floor += bench::SecondsSince(decodeStart);

        if (!bench::TimeLoadBaseImage(state, window, page, command, paint)) return;
        if (window.MessagesShown() || ctx.editor.baseImage.BaseImagePath != page ||
            ctx.editor.baseImage.BaseImageDpi != 600) {
            state.SkipWithError("the image was not loaded");
            return;
        }
    }
    bench::ReportAgainstFloor(state, floor, command, paint);
    state.SetLabel("a3_600dpi_colour_jpeg");
}

void Formats(benchmark::internal::Benchmark* b) {
    for (const PageFormat format : bench::kPageFormats) b->Arg(static_cast<int>(format));
}

BENCHMARK(BM_LoadBaseImage)->Apply(Formats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_LoadBaseImageSteps)->Apply(Formats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_LoadBaseImageA3At600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
