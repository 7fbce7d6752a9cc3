// Opening and saving the shared 300-field layout through the open and save
// flows (the save's first run in a new process beside its warm median, over
// its floor), and the preview of its page up to the first paint of the
// preview window, beside the bare decode of the page.

#include "BenchFixture.h"
#include "SaveSteps.h"

#include "LayoutPage.h"
#include "PreviewWindow.h"

#include "common/PrintJob.h"
#include "fakes/TestContext.h"
#include "layoutfile/OpenFlow.h"
#include "layoutfile/SaveFlow.h"
#include "platform/system/CompImageLibrary.h"

#include <QApplication>
#include <QProcess>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// The form's families over a page format: the plain family over every page,
// the varied one over the Group 4 page.
void SaveCases(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < static_cast<int>(kPageFormats.size()); ++i) b->Args({i, 0});
    b->Args({0, 1});
}

// The median of `values` (0 when there are none).
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t m = values.size() / 2;
    return values.size() % 2 == 1 ? values[m] : (values[m - 1] + values[m]) / 2;
}

// The first save of `layout` in a new process (bench_save_first), in
// milliseconds, or with `floor` the save's floor timed as the first thing
// after the same Open and nudge in a new process; -1 when the process
// failed, with its reason on stderr.
double FirstOfANewProcess(const QString& layout, bool floor) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(BenchFiles::kWorkFolderVariable), BenchFiles::Get().WorkFolder());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{layout};
    if (floor) arguments << QStringLiteral("floor");
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_save_first"), arguments);
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished(5000);
        std::fprintf(stderr, "benchmark: bench_save_first did not end within a minute\n");
        return -1;
    }
    const QByteArray out = child.readAllStandardOutput().trimmed();
    const QByteArray key = floor ? QByteArrayLiteral("first_floor_ms=") : QByteArrayLiteral("first_save_ms=");
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !out.startsWith(key)) return -1;
    bool ok = false;
    const double ms = out.mid(key.size()).toDouble(&ok);
    return ok ? ms : -1;
}

// A copy of `layout` in the layout folder under `name`, for a save to write
// over.
QString ScratchCopy(const QString& layout, const QString& name) {
    const QString copy = BenchFiles::Get().WorkFolder() + QStringLiteral("/LAY/") + name;
    QFile::remove(copy);
    return QFile::copy(layout, copy) ? copy : QString();
}

// The Save command (Ctrl+S) after one field was nudged, from the command to
// the last file it writes: the layout written into the save buffer and
// copied over the file, the job file and the thumbnail. The first save of a
// new process (bench_save_first: its fonts and caches fresh, the layout just
// opened; the median of kFirstRuns processes) over its floor timed as it is,
// in new processes in turn with it (`first_floor_ms`), beside the warm
// median of this process over the floor timed in the same iterations
// (`floor_ms`). A floor is the layout written alone and the decoded page
// reduced to the thumbnail's size. The thumbnail is also timed alone after
// each save (`thumbnail_ms`).
void BM_SaveLayoutFile(benchmark::State& state) {
    constexpr int kFirstRuns = 5;
    constexpr double kGoalMs = 50;
    const PageFormat format = FormatOf(state);
    const auto family = state.range(1) == 0 ? benchlayout::Family::Plain : benchlayout::Family::Varied;
    const QString familyName =
        family == benchlayout::Family::Plain ? QStringLiteral("plain") : QStringLiteral("varied");
    const QString layout = BenchFiles::Get().Layout(format, kPageDpi, family);

    // The first saves and their floors, in new processes in turn.
    std::vector<double> firsts, firstFloors;
    const QString childCopy = QStringLiteral("first_save.lay");
    for (int i = 0; i < kFirstRuns; ++i) {
        const double ms = FirstOfANewProcess(ScratchCopy(layout, childCopy), false);
        const double floorMs = FirstOfANewProcess(ScratchCopy(layout, childCopy), true);
        if (ms <= 0 || floorMs <= 0) {
            state.SkipWithError("the first save or its floor in a new process failed");
            return;
        }
        firsts.push_back(ms);
        firstFloors.push_back(floorMs);
    }

    BenchEditor editor;
    if (!editor.OpenFile(ScratchCopy(layout, QStringLiteral("warm_save.lay")))) {
        state.SkipWithError("open failed");
        return;
    }
    editor.PaintNow();
    if (!savesteps::SelectFieldToNudge(editor)) {
        state.SkipWithError("no field to nudge");
        return;
    }
    const QString floorFile = BenchFiles::Get().WorkFolder() + QStringLiteral("/TEMP/floor.lay");
    const QString thumbnailFile = BenchFiles::Get().WorkFolder() + QStringLiteral("/TEMP/thumbnail.bmp");
    std::vector<double> saves, floors, layouts, reduces, thumbnails;
    int turn = 0;
    for (auto _ : state) {
        if (!savesteps::Nudge(editor, turn++)) {
            state.SkipWithError("the nudge failed");
            return;
        }
        const double save = savesteps::TimeSave(editor);
        const savesteps::Floor floor = savesteps::TimeFloor(editor, floorFile);
        const double thumbnail = savesteps::TimeThumbnail(editor, thumbnailFile);
        if (save <= 0 || floor.layout <= 0 || floor.reduce <= 0 || thumbnail <= 0) {
            state.SkipWithError("the save, its floor or its thumbnail failed");
            return;
        }
        state.SetIterationTime(save);
        saves.push_back(save * 1000);
        floors.push_back((floor.layout + floor.reduce) * 1000);
        layouts.push_back(floor.layout * 1000);
        reduces.push_back(floor.reduce * 1000);
        thumbnails.push_back(thumbnail * 1000);
    }
    const double first = Median(firsts), warm = Median(saves), floor = Median(floors),
                 firstFloor = Median(firstFloors);
    state.counters["first_ms"] = first;
    state.counters["first_max_ms"] = *std::max_element(firsts.begin(), firsts.end());
    state.counters["first_floor_ms"] = firstFloor;
    state.counters["first_x_floor"] = first / firstFloor;
    state.counters["warm_ms"] = warm;
    state.counters["floor_ms"] = floor;
    state.counters["warm_x_floor"] = warm / floor;
    // Where the time goes: the warm floor's two parts, and the thumbnail
    // alone.
    state.counters["layout_written_ms"] = Median(layouts);
    state.counters["page_reduced_ms"] = Median(reduces);
    state.counters["thumbnail_ms"] = Median(thumbnails);
    const auto number = [](double v, int decimals) { return QString::number(v, 'f', decimals); };
    state.SetLabel(QStringLiteral("save of the %1 form on the %2 page: first of a new process %3 ms [%4-%5] = %6x its "
                                  "floor, first of a new process too (%7 ms), warm %8 ms = %9x the warm floor (%10 ms; "
                                  "each floor: the layout written, the page reduced); goal <= %11 ms: %12")
                       .arg(familyName, QString::fromLatin1(FormatName(format)), number(first, 1),
                            number(*std::min_element(firsts.begin(), firsts.end()), 1),
                            number(*std::max_element(firsts.begin(), firsts.end()), 1), number(first / firstFloor, 2),
                            number(firstFloor, 1), number(warm, 1), number(warm / floor, 2))
                       .arg(number(floor, 1), number(kGoalMs, 0),
                            first <= kGoalMs && warm <= kGoalMs ? QStringLiteral("met") : QStringLiteral("missed"))
                       .toStdString());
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
BENCHMARK(BM_SaveLayoutFile)->Apply(SaveCases)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_PreviewFirstPaint)->Apply(Formats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace opensavebench
