// The editor's start-up as the user waits for it, as whole processes run in
// turn with their floor, on the shared layouts (BenchFixture: 300 fields,
// 50 of each kind, over the A4 400-dpi page; the plain family and the varied
// one):
//
//   BM_StartupToLoaded/<format>/<family>  `bench_startup_first_paint loaded
//                                /l<layout> /t<page>` (the editor started
//                                with the layout and the page on its command
//                                line, to the first sync of its main window
//                                that painted the page and the fields; the
//                                splash's two seconds left out) beside
//                                `bench_startup_floor <page> paint <w>x<h>`
//                                (an empty Qt main window of the size the
//                                editor's window has, shown and painted, and
//                                the page decoded), one after the other in each
//                                iteration. Each is timed from its start to
//                                the moment of that sync, as the program
//                                tells it (its exit left out). The label gives
//                                the median of the iterations' differences
//                                (goal: at most 60 ms over the floor for the
//                                plain layout) and of the processes' memory at
//                                that paint, the resident set (VmRSS) and its
//                                peak (VmHWM), which count the shared pages
//                                (libraries, the fonts mapped), and the
//                                private memory (anonymous and written
//                                pages), over the floor's (goal: at most
//                                12 MB of private memory over the floor).
//
//   BM_PageLongLinesAtStart      the same editor run, to the same paint,
//                                with the plain layout of the Group 4 page
//                                and with the same layout whose 50 line
//                                fields run corner to corner across the
//                                page, in turn: the private memory the long
//                                lines add at that paint (goal: at most
//                                3 MB) and the time they add.
//
//   BM_StartupSeenFromOutside/<format>/<family>  the same two programs, each
//                                run by `bench_startup_observer`, an X client
//                                that follows the X server's side of their
//                                windows (needs an X server: DISPLAY, with
//                                QT_QPA_PLATFORM=xcb): the start to the last
//                                change of the windows' pixels the server
//                                reports by the program's end, that is to
//                                the page and the fields on the screen, over
//                                the floor's (goal: at most 60 ms for the
//                                plain layout), beside the programs' own
//                                figures and the gap between the two (goal:
//                                a few milliseconds)
//
// The children inherit the environment (QT_QPA_PLATFORM, offscreen unless
// set; the work folder's registry file that the fixture names); the editor
// takes an instance name of its own. Under Xvfb start the server with
// -noreset (see docs/performance.md).

#include "BenchFixture.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::BenchFiles;
using bench::PageFormat;

// One finished run of a program.
struct Run {
    bool ok = false;
    double seconds = 0;  // from the start to the paint the program ended at
    long rssKb = -1, hwmKb = -1, privateKb = -1;  // as the program printed them at its end
    QString windowSize;                           // "<w>x<h>" of the window that painted
};

// Runs `program` with `arguments`, reads what it prints and waits for it.
Run RunProgram(const QString& program, const QStringList& arguments) {
    Run run;
    bool ended = false;
    std::int64_t start = 0;
    const std::string printed = bench::RunAndRead(program, arguments, ended, start);
    const std::size_t at = printed.rfind("memory: ");
    if (at != std::string::npos) {
        std::sscanf(printed.c_str() + at, "memory: VmRSS %ld VmHWM %ld Private %ld", &run.rssKb, &run.hwmKb,
                    &run.privateKb);
    }
    long long paintedNs = 0;
    const std::size_t painted = printed.rfind("painted_at_ns: ");
    if (painted != std::string::npos) std::sscanf(printed.c_str() + painted, "painted_at_ns: %lld", &paintedNs);
    run.seconds = static_cast<double>(paintedNs - start) / 1e9;
    int width = 0, height = 0;
    if (const std::size_t size = printed.rfind("window_size: "); size != std::string::npos &&
        std::sscanf(printed.c_str() + size, "window_size: %dx%d", &width, &height) == 2) {
        run.windowSize = QStringLiteral("%1x%2").arg(width).arg(height);
    }
    run.ok = ended && run.rssKb > 0 && run.privateKb > 0 && paintedNs > start;
    return run;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

void BM_StartupToLoaded(benchmark::State& state) {
    const auto format = static_cast<PageFormat>(state.range(0));
    const auto family = static_cast<benchlayout::Family>(state.range(1));
    const QString page = BenchFiles::Get().Page(format);
    const QString layout = BenchFiles::Get().Layout(format, bench::kPageDpi, family);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString editor = folder + QStringLiteral("/bench_startup_first_paint");
    const QString floor = folder + QStringLiteral("/bench_startup_floor");
    qputenv("VELMORA_INSTANCE_NAME", QByteArray("velmora-startup-bench-") + QByteArray::number(getpid()));
    const QStringList editorArguments{QStringLiteral("loaded"), QStringLiteral("/l") + layout,
                                      QStringLiteral("/t") + page};
    QStringList floorArguments{page, QStringLiteral("paint")};
    // Programs just built lie in the file cache as dirty pages, which would
    // count as their private memory until written back.
    sync();
    // The first runs write the settings files and warm the file cache; the
    // floor's window then takes the size the editor's window has.
    const Run first = RunProgram(editor, editorArguments);
    if (!first.windowSize.isEmpty()) floorArguments << first.windowSize;
    RunProgram(floor, floorArguments);

    std::vector<double> added, floors, rssAdded, hwmAdded, rssFloor, privateAdded, privateFloor;
    for (auto _ : state) {
        const Run f = RunProgram(floor, floorArguments);
        const Run e = RunProgram(editor, editorArguments);
        if (!f.ok || !e.ok) {
            state.SkipWithError("a program did not reach its first paint");
            return;
        }
        state.SetIterationTime(e.seconds);
        added.push_back((e.seconds - f.seconds) * 1000);
        floors.push_back(f.seconds * 1000);
        rssAdded.push_back(static_cast<double>(e.rssKb - f.rssKb) / 1024);
        hwmAdded.push_back(static_cast<double>(e.hwmKb - f.hwmKb) / 1024);
        rssFloor.push_back(static_cast<double>(f.rssKb) / 1024);
        privateAdded.push_back(static_cast<double>(e.privateKb - f.privateKb) / 1024);
        privateFloor.push_back(static_cast<double>(f.privateKb) / 1024);
    }
    state.counters["floor_ms"] = Median(floors);
    state.counters["added_ms"] = Median(added);
    state.counters["rss_added_mb"] = Median(rssAdded);
    state.counters["hwm_added_mb"] = Median(hwmAdded);
    state.counters["private_added_mb"] = Median(privateAdded);
    const bool plain = family == benchlayout::Family::Plain;
    state.SetLabel(QStringLiteral("start to page and 300 %1 fields painted (%2): floor %3 ms + %4 ms%5; memory at "
                                  "that paint: floor %6 MB + %7 MB private (goal <= floor + 12 MB), floor %8 MB + "
                                  "%9 MB VmRSS")
                       .arg(plain ? QStringLiteral("plain") : QStringLiteral("varied"),
                            QString::fromLatin1(bench::FormatName(format)), Number(Median(floors), 0),
                            Number(Median(added), 1), plain ? QStringLiteral(" (goal <= floor + 60 ms)") : QString(),
                            Number(Median(privateFloor), 1), Number(Median(privateAdded), 1),
                            Number(Median(rssFloor), 1), Number(Median(rssAdded), 1))
                       .append(QStringLiteral(" (+ %1 MB VmHWM)").arg(Number(Median(hwmAdded), 1)))
                       .toStdString());
}

void BM_PageLongLinesAtStart(benchmark::State& state) {
    const QString page = BenchFiles::Get().Page(PageFormat::Group4);
    const QString editor = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_first_paint");
    qputenv("VELMORA_INSTANCE_NAME", QByteArray("velmora-startup-bench-") + QByteArray::number(getpid()));
    const auto arguments = [&page](const QString& layout) {
        return QStringList{QStringLiteral("loaded"), QStringLiteral("/l") + layout, QStringLiteral("/t") + page};
    };
    const QStringList shortLines = arguments(BenchFiles::Get().Layout(PageFormat::Group4));
    const QStringList longLines = arguments(BenchFiles::Get().PageLongLinesLayout());
    sync();
    RunProgram(editor, shortLines);
    RunProgram(editor, longLines);
    std::vector<double> privateAdded, msAdded, privateShort;
    for (auto _ : state) {
        const Run s = RunProgram(editor, shortLines);
        const Run l = RunProgram(editor, longLines);
        if (!s.ok || !l.ok) {
            state.SkipWithError("a program did not reach its first paint");
            return;
        }
        state.SetIterationTime(l.seconds);
        privateAdded.push_back(static_cast<double>(l.privateKb - s.privateKb) / 1024);
        privateShort.push_back(static_cast<double>(s.privateKb) / 1024);
        msAdded.push_back((l.seconds - s.seconds) * 1000);
    }
    state.counters["private_short_mb"] = Median(privateShort);
    state.counters["private_long_over_short_mb"] = Median(privateAdded);
    state.counters["long_over_short_ms"] = Median(msAdded);
    state.SetLabel(QStringLiteral("50 page-long lines over 50 short ones at the first paint: + %1 MB private "
                                  "(goal <= 3 MB), + %2 ms")
                       .arg(Number(Median(privateAdded), 2), Number(Median(msAdded), 1))
                       .toStdString());
}

// One program run by the observer: its own figure and the server's, in ms.
struct Observed {
    bool ok = false;
    double inside = 0, outside = 0, mapped = 0;
    long privateKb = -1;
};

Observed Observe(const QString& program, const QStringList& arguments) {
    Observed run;
    bool ended = false;
    std::int64_t start = 0;
    const std::string printed = bench::RunAndRead(
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_observer"),
        QStringList{program} + arguments, ended, start);
    const auto value = [&printed](const char* key, double& to) {
        const std::size_t at = printed.find(key);
        return at != std::string::npos && std::sscanf(printed.c_str() + at + std::strlen(key), "%lf", &to) == 1;
    };
    long rss = 0, hwm = 0;
    const std::size_t memory = printed.rfind("memory: ");
    run.ok = ended && value("inside_ms: ", run.inside) && value("outside_ms: ", run.outside) &&
             value("mapped_ms: ", run.mapped) && memory != std::string::npos &&
             std::sscanf(printed.c_str() + memory, "memory: VmRSS %ld VmHWM %ld Private %ld", &rss, &hwm,
                         &run.privateKb) == 3;
    return run;
}

void BM_StartupSeenFromOutside(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X server: DISPLAY (and QT_QPA_PLATFORM=xcb)");
        return;
    }
    const auto format = static_cast<PageFormat>(state.range(0));
    const auto family = static_cast<benchlayout::Family>(state.range(1));
    const QString page = BenchFiles::Get().Page(format);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString editor = folder + QStringLiteral("/bench_startup_first_paint");
    const QString floor = folder + QStringLiteral("/bench_startup_floor");
    qputenv("VELMORA_INSTANCE_NAME", QByteArray("velmora-startup-bench-") + QByteArray::number(getpid()));
    const QStringList editorArguments{QStringLiteral("loaded"),
                                      QStringLiteral("/l") + BenchFiles::Get().Layout(format, bench::kPageDpi, family),
                                      QStringLiteral("/t") + page};
    QStringList floorArguments{page, QStringLiteral("paint")};
    sync();
    const Run first = RunProgram(editor, editorArguments);
    if (!first.windowSize.isEmpty()) floorArguments << first.windowSize;
    Observe(floor, floorArguments);
    std::vector<double> outsideAdded, insideAdded, editorGap, floorGap, floors, privateAdded;
    for (auto _ : state) {
        const Observed f = Observe(floor, floorArguments);
        const Observed e = Observe(editor, editorArguments);
        if (!f.ok || !e.ok) {
            state.SkipWithError("a program was not seen to its first paint (see bench_startup_observer's reason)");
            return;
        }
        state.SetIterationTime(e.outside / 1000);
        floors.push_back(f.outside);
        outsideAdded.push_back(e.outside - f.outside);
        insideAdded.push_back(e.inside - f.inside);
        editorGap.push_back(e.outside - e.inside);
        floorGap.push_back(f.outside - f.inside);
        privateAdded.push_back(static_cast<double>(e.privateKb - f.privateKb) / 1024);
    }
    state.counters["floor_outside_ms"] = Median(floors);
    state.counters["outside_added_ms"] = Median(outsideAdded);
    state.counters["inside_added_ms"] = Median(insideAdded);
    state.counters["editor_gap_ms"] = Median(editorGap);
    state.counters["floor_gap_ms"] = Median(floorGap);
    state.counters["private_added_mb"] = Median(privateAdded);
    const bool plain = family == benchlayout::Family::Plain;
    state.SetLabel(QStringLiteral("start to page and 300 %1 fields on the screen (%2), seen from the X server: floor %3 "
                                  "ms + %4 ms%5; the programs' own figure + %6 ms; seen later than the program says by "
                                  "%7 ms (editor), %8 ms (floor); + %9 MB private")
                       .arg(plain ? QStringLiteral("plain") : QStringLiteral("varied"),
                            QString::fromLatin1(bench::FormatName(format)), Number(Median(floors), 0),
                            Number(Median(outsideAdded), 1),
                            plain ? QStringLiteral(" (goal <= floor + 60 ms)") : QString(),
                            Number(Median(insideAdded), 1), Number(Median(editorGap), 1), Number(Median(floorGap), 1),
                            Number(Median(privateAdded), 1))
                       .toStdString());
}

BENCHMARK(BM_StartupSeenFromOutside)
    ->Args({static_cast<int>(PageFormat::Group4), static_cast<int>(benchlayout::Family::Plain)})
    ->Args({static_cast<int>(PageFormat::Group4), static_cast<int>(benchlayout::Family::Varied)})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

BENCHMARK(BM_PageLongLinesAtStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

BENCHMARK(BM_StartupToLoaded)
    ->Args({static_cast<int>(PageFormat::Group4), static_cast<int>(benchlayout::Family::Plain)})
    ->Args({static_cast<int>(PageFormat::Group4), static_cast<int>(benchlayout::Family::Varied)})
    ->Args({static_cast<int>(PageFormat::CleanLzw), static_cast<int>(benchlayout::Family::Plain)})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace
