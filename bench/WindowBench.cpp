// What the user waits for in the whole main window (menus, the six
// toolbars, the rulers, the work area with its layers, the status bar), on
// the shared layouts (BenchFixture: 300 fields, 50 of each kind, 10
// guidelines and a vague area over an A4 page). Each benchmark times the
// user's action up to the end of the paint it causes and sets as its label
// the figure with its floor, measured in the same iterations, and its goal:
//
//   BM_OpenInWindow/<format>       the Open command (the file dialog answers
//                                  at once) on a window that shows no layout,
//                                  to the first paint of the page and its
//                                  fields; floor: the bare decode of the page
//                                  (goal: at most 2.0x for the Group 4 page,
//                                  1.3x for the others)
//   BM_ZoomFirstPaint/<format>/<selected>  a zoom typed into the zoom tool
//                                  (100 % and 75 % in turn) on the 200-dpi
//                                  page, to the end of its paint, with no
//                                  field or all 300 selected; floor: the bare
//                                  decode of that page (goal: at most 1.5x)
//   BM_ScrollStepInWindow/<format> one 20-pixel step of the vertical scroll
//                                  bar, painted, with the fields, guidelines,
//                                  vague area and rulers following; the
//                                  label gives the median and the 90th
//                                  percentile of the steps (goal: 90th
//                                  percentile under 2 ms); `/1` with the 50
//                                  line fields drawn across the whole page
//
//   BM_VariedFontsInWindow/<format>  the plain and the varied layout
//                                  (tests/support/BenchmarkLayout.h: the same
//                                  300 places in two faces and one size, or
//                                  in four faces, seven sizes, bold and
//                                  italic and texts of every length) each
//                                  opened in a window of its own in the same
//                                  iteration (which goes first alternates),
//                                  each then zoomed to 75 % and back and
//                                  saved, beside the decode of the page and
//                                  the open of the same page with no field
//                                  in a window of its own right before each.
//                                  Each window resolves its fonts anew (its
//                                  measurer and drawing fonts are its own),
//                                  as the editor does after its start; what
//                                  the process keeps (the font files Qt has
//                                  loaded) is warm after its first window.
//                                  Every figure is the warm median of the
//                                  windows after the first: the first
//                                  iteration (the process's first window of
//                                  each family) is left out of the medians;
//                                  BM_FirstUseInNewProcess times that one.
//                                  What costs is a change of font family: a
//                                  window that follows the other family's
//                                  window takes far longer than one that
//                                  follows a window of its own family, with
//                                  the window with no field right before
//                                  both. Both are given: each family's
//                                  windows after a window of the same family
//                                  (`open_*_ms`, `zoom_*_ms`, `save_*_ms`,
//                                  `x_decode_*`) and after the other
//                                  family's (the same with `_after_other`).
//                                  Counters: `varied_over_plain` (Open; goal
//                                  at most 1.3), `zoom_varied_over_plain` and
//                                  `save_varied_over_plain` (goal at most
//                                  1.3 each; the medians' ratios), each also
//                                  `_after_other`, and each family's cost
//                                  per field (`per_field_*_ms`: the Open
//                                  after the same family over the Open with
//                                  no field, divided by 300; goal at most
//                                  0.05 ms)
//
//   BM_FirstUseInNewProcess/<format>  the plain and the varied layout each
//                                  opened, zoomed to 75 % and saved by
//                                  `bench_first_use` in a new process of its
//                                  own (which goes first alternates), the
//                                  first of the process (fonts, glyphs and
//                                  pictures made as a freshly started editor
//                                  makes them) beside the warm medians of
//                                  later windows of the same process, and
//                                  the decode of the page timed as the first
//                                  Open is: the first thing of a new process
//                                  (`bench_first_use --decode`). Counters:
//                                  `first_varied_over_plain` (Open; goal at
//                                  most 1.5), `first_zoom_*_ms` (goal under
//                                  16 ms), `first_*`/`warm_*` of each
//                                  family, `first_open_*_x_decode` (over
//                                  that new process's decode,
//                                  `first_decode_ms`) and the warm decode of
//                                  this process, `decode_ms`
//
// A ratio is the median of the iterations' own ratios (each action beside
// the decode of its own iteration), so that the machine's load drifting
// between iterations moves both alike.

#include "BenchFixture.h"

#include "common/ToolIds.h"
#include "editor/Rulers.h"
#include "editor/ViewBars.h"
#include "fakes/TestContext.h"
#include "fields/FieldTable.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/FrmMain.h"
#include "layoutfile/SaveFlow.h"
#include "properties/ZoomTool.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QScrollBar>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <array>
#include <utility>
#include <memory>
#include <vector>

namespace {

using bench::BenchFiles;
using bench::BenchWindow;
using bench::EmptyWindow;
using bench::FamilyRun;
using bench::RunFamily;
using bench::ScratchCopy;
using bench::TimeWithPaint;
using bench::ZoomThroughTool;
using bench::PageFormat;

// The value below which `share` of the values lie (nearest rank).
double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::max(0.0, std::ceil(share * static_cast<double>(values.size())) - 1));
    return values[std::min(rank, values.size() - 1)];
}

double Median(const std::vector<double>& values) { return Percentile(values, 0.5); }

QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

double DecodeSeconds(PageFormat format, int dpi) {
    const std::int64_t start = bench::NowNs();
    const bool decoded = bench::DecodePage(format, dpi);
    const double seconds = bench::SecondsSince(start);
    return decoded ? seconds : -1;
}

// The iterations of an action, each timed beside the decode of its own
// iteration.
struct BesideDecode {
    std::vector<double> actions, decodes, ratios;

    // One iteration; false, with the benchmark stopped on `failure`, when
    // the action or the decode failed.
    bool Add(benchmark::State& state, double action, double decode, const char* failure) {
        if (decode <= 0 || action <= 0) {
            state.SkipWithError(failure);
            return false;
        }
        state.SetIterationTime(action);
        actions.push_back(action);
        decodes.push_back(decode);
        ratios.push_back(action / decode);
        return true;
    }
    // Sets the counters; the figure's numbers, in the order the labels give
    // them: the median ratio, the action's and the decode's milliseconds.
    std::array<QString, 3> Report(benchmark::State& state) const {
        state.counters["decode_ms"] = Median(decodes) * 1000;
        state.counters["x_decode"] = Median(ratios);
        return {Number(Median(ratios), 2), Number(Median(actions) * 1000, 1), Number(Median(decodes) * 1000, 1)};
    }
};

void BM_OpenInWindow(benchmark::State& state) {
    const auto format = static_cast<PageFormat>(state.range(0));
    const QString layout = BenchFiles::Get().Layout(format);
    BesideDecode opens;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = EmptyWindow();
        state.ResumeTiming();
        if (!window) {
            state.SkipWithError("the window could not be set up");
            return;
        }
        const double decode = DecodeSeconds(format, bench::kPageDpi);
        window->test().fileDialog->Choose(layout);
        const double open = TimeWithPaint(*window, [&] {
            mnuFileOpen_Click(window->ctx());
            return window->ctx().fields.FieldCount == bench::kFieldCount;
        });
        if (!opens.Add(state, open, decode, "the layout was not opened and painted")) return;
    }
    const double goal = format == PageFormat::Group4 ? 2.0 : 1.3;
    const std::array<QString, 3> figure = opens.Report(state);
    state.SetLabel(QStringLiteral("open %1 page in the window: %2x decode (%3 ms beside %4 ms; goal <= %5x)")
                       .arg(QString::fromLatin1(bench::FormatName(format)), figure[0], figure[1], figure[2],
                            Number(goal, 1))
                       .toStdString());
}

// The zoom typed into the zoom tool, as the user does.
void BM_ZoomFirstPaint(benchmark::State& state) {
    constexpr int kDpi = 200;
    const auto format = static_cast<PageFormat>(state.range(0));
    const bool selected = state.range(1) != 0;
    BenchWindow window;
    if (!window.OpenFile(BenchFiles::Get().Layout(format, kDpi))) {
        state.SkipWithError("the layout could not be opened");
        return;
    }
    EditorContext& ctx = window.ctx();
    if (selected) {
        std::vector<std::int16_t> all;
        std::int16_t count = 0;
        GetTrgField(ctx, false, all, count, true);
        for (std::int16_t i = 0; i < count; ++i) {
            if (!ChangeSelectMode(ctx, all[static_cast<std::size_t>(i)], true)) {
                state.SkipWithError("the fields could not be selected");
                return;
            }
        }
        window.PaintNow();
    }
    int zoom = 100;
    BesideDecode zooms;
    for (auto _ : state) {
        zoom = zoom == 100 ? 75 : 100;
        const double decode = DecodeSeconds(format, kDpi);
        const double shown = TimeWithPaint(window, [&] { return ZoomThroughTool(window, zoom); });
        if (!zooms.Add(state, shown, decode, "the zoom was not applied and painted")) return;
    }
    const std::array<QString, 3> figure = zooms.Report(state);
    state.SetLabel(QStringLiteral("zoom change on the %1 page at 200 dpi%2: first paint %3x decode (%4 ms beside "
                                  "%5 ms; goal <= 1.5x)")
                       .arg(QString::fromLatin1(bench::FormatName(format)),
                            selected ? QStringLiteral(", 300 fields selected") : QString(), figure[0], figure[1],
                            figure[2])
                       .toStdString());
}

void BM_ScrollStepInWindow(benchmark::State& state) {
    const auto format = static_cast<PageFormat>(state.range(0));
    const bool longLines = state.range(1) != 0;
    BenchWindow window;
    if (!(longLines ? window.OpenFile(BenchFiles::Get().PageLongLinesLayout()) : window.Open(format))) {
        state.SkipWithError("the layout could not be opened");
        return;
    }
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : window.window().findChildren<QScrollBar*>()) {
        if (b->orientation() == Qt::Vertical && b->isVisible() && b->maximum() >= 40) bar = b;
    }
    if (bar == nullptr) {
        state.SkipWithError("the page fits the view: nothing to scroll");
        return;
    }
    int step = 20;
    std::vector<double> steps;
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
        const double shown = TimeWithPaint(window, [&] {
            bar->setValue(bar->value() + step);
            return true;
        });
        if (shown <= 0) {
            state.SkipWithError("a step was not painted");
            return;
        }
        state.SetIterationTime(shown);
        steps.push_back(shown);
    }
    const double median = Median(steps) * 1000, p90 = Percentile(steps, 0.9) * 1000;
    state.counters["median_ms"] = median;
    state.counters["p90_ms"] = p90;
    state.SetLabel(QStringLiteral("scroll step in the window on the %1 page%4: median %2 ms, p90 %3 ms (goal: p90 < 2 ms)")
                       .arg(QString::fromLatin1(bench::FormatName(format)), Number(median, 2), Number(p90, 2),
                            longLines ? QStringLiteral(", its 50 lines page-long") : QString())
                       .toStdString());
}

// One family's windows in one place of the sequence: each window's Open,
// zoom and save, and its Open over the decode of its iteration.
struct FamilyWindows {
    std::vector<double> opens, zooms, saves, overDecode;

    void Add(const FamilyRun& run, double decode) {
        opens.push_back(run.open);
        zooms.push_back(run.zoom);
        saves.push_back(run.save);
        overDecode.push_back(run.open / decode);
    }
};

void BM_VariedFontsInWindow(benchmark::State& state) {
    using benchlayout::Family;
    const auto format = static_cast<PageFormat>(state.range(0));
    const BenchFiles& files = BenchFiles::Get();
    const QString empty = files.EmptyLayout(format);
    const QString layouts[2] = {files.Layout(format, bench::kPageDpi, Family::Plain),
                                files.Layout(format, bench::kPageDpi, Family::Varied)};
    // Per family (0 plain, 1 varied): its windows where the window with
    // fields before it was one of the same family (its fonts the ones last
    // resolved), and those where it was the other family's (the fonts
    // change). Every window with fields comes right after a window with no
    // field, so that the family before it is all that differs. Which family
    // goes first alternates, so each iteration after the first has one
    // window of each kind: the first family's window follows the same
    // family's window that ended the iteration before.
    FamilyWindows afterSame[2], afterOther[2];
    std::vector<double> perField[2];
    std::vector<double> decodes, empties;
    bool variedFirst = false;
    int lastFamily = -1;  // the family of the last window with fields
    for (auto _ : state) {
        const double decode = DecodeSeconds(format, bench::kPageDpi);
        FamilyRun runs[2];
        double bare[2] = {-1, -1};  // the window with no field before each family's
        bool changed[2] = {false, false};
        const bool firstWindows = lastFamily < 0;
        for (const int family : variedFirst ? std::array{1, 0} : std::array{0, 1}) {
            bare[family] = RunFamily(empty, 0).open;
            const QString copy = ScratchCopy(layouts[family], family == 0 ? QStringLiteral("scratch_plain.lay")
                                                                           : QStringLiteral("scratch_varied.lay"));
            changed[family] = lastFamily != family;
            runs[family] = RunFamily(copy, bench::kFieldCount);
            lastFamily = family;
        }
        variedFirst = !variedFirst;
        if (decode <= 0 || bare[0] <= 0 || bare[1] <= 0 || runs[0].open <= 0 || runs[1].open <= 0 ||
            runs[0].zoom <= 0 || runs[1].zoom <= 0 || runs[0].save <= 0 || runs[1].save <= 0) {
            state.SkipWithError("a layout was not opened, zoomed and saved, each with its paint");
            return;
        }
        state.SetIterationTime(runs[0].open + runs[1].open);
        // The process's first windows load the faces into Qt's caches: only
        // the later windows make the warm medians.
        if (firstWindows) continue;
        decodes.push_back(decode);
        for (int family = 0; family < 2; ++family) {
            empties.push_back(bare[family]);
            (changed[family] ? afterOther : afterSame)[family].Add(runs[family], decode);
            if (!changed[family]) perField[family].push_back((runs[family].open - bare[family]) / bench::kFieldCount);
        }
    }
    const char* const names[2] = {"plain", "varied"};
    // The counters of one place: each family's medians and the varied
    // family's over the plain one's.
    const auto report = [&](const FamilyWindows (&windows)[2], const std::string& place) {
        for (int family = 0; family < 2; ++family) {
            const std::string name = names[family];
            state.counters["open_" + name + place + "_ms"] = Median(windows[family].opens) * 1000;
            state.counters["zoom_" + name + place + "_ms"] = Median(windows[family].zooms) * 1000;
            state.counters["save_" + name + place + "_ms"] = Median(windows[family].saves) * 1000;
            state.counters["x_decode_" + name + place] = Median(windows[family].overDecode);
        }
        state.counters["varied_over_plain" + place] = Median(windows[1].opens) / Median(windows[0].opens);
        state.counters["zoom_varied_over_plain" + place] = Median(windows[1].zooms) / Median(windows[0].zooms);
        state.counters["save_varied_over_plain" + place] = Median(windows[1].saves) / Median(windows[0].saves);
    };
    report(afterSame, "");
    report(afterOther, "_after_other");
    for (int family = 0; family < 2; ++family) {
        state.counters["per_field_" + std::string(names[family]) + "_ms"] = Median(perField[family]) * 1000;
    }
    state.counters["decode_ms"] = Median(decodes) * 1000;
    state.counters["no_fields_ms"] = Median(empties) * 1000;
    // One place's figures: the ratio and both families' milliseconds of
    // the Open, the zoom and the save.
    const auto figures = [](const FamilyWindows (&windows)[2]) {
        const auto step = [&](std::vector<double> FamilyWindows::*times) {
            const double varied = Median(windows[1].*times), plain = Median(windows[0].*times);
            return QStringLiteral("%1x (%2 ms beside %3 ms)")
                .arg(Number(varied / plain, 2), Number(varied * 1000, 1), Number(plain * 1000, 1));
        };
        return QStringLiteral("open %1, zoom %2, save %3")
            .arg(step(&FamilyWindows::opens), step(&FamilyWindows::zooms), step(&FamilyWindows::saves));
    };
    state.SetLabel(QStringLiteral("%1 page, fonts resolved anew in each window, warm medians of the windows after the "
                                  "first, varied over plain fonts (goal <= 1.3x each; zoom < 16 ms): after a window "
                                  "of the same family: %2; after the other family's window (the fonts change): %3; "
                                  "per field %4 / %5 ms (goal <= 0.05 ms)")
                       .arg(QString::fromLatin1(bench::FormatName(format)), figures(afterSame), figures(afterOther),
                            Number(Median(perField[0]) * 1000, 3), Number(Median(perField[1]) * 1000, 3))
                       .toStdString());
}

// One family's figures from a new process, in milliseconds.
struct NewProcessRun {
    bool ok = false;
    double first[3] = {}, warm[3] = {};  // open, zoom, save
};

NewProcessRun RunInNewProcess(const QString& layout) {
    NewProcessRun run;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_first_use");
    bool ended = false;
    std::int64_t start = 0;
    const std::string printed = bench::RunAndRead(
        program, {BenchFiles::Get().WorkFolder(), layout, QString::number(bench::kFieldCount)}, ended, start);
    const std::size_t first = printed.find("first: "), warm = printed.find("warm: ");
    run.ok = ended && first != std::string::npos && warm != std::string::npos &&
             std::sscanf(printed.c_str() + first, "first: %lf %lf %lf", &run.first[0], &run.first[1],
                         &run.first[2]) == 3 &&
             std::sscanf(printed.c_str() + warm, "warm: %lf %lf %lf", &run.warm[0], &run.warm[1], &run.warm[2]) == 3;
    return run;
}

// The bare decode of `page` as the first thing of a new process, the floor
// of a new process's first Open, in milliseconds; -1 when it failed.
double FirstDecodeInNewProcess(const QString& page) {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_first_use");
    bool ended = false;
    std::int64_t start = 0;
    const std::string printed = bench::RunAndRead(program, {QStringLiteral("--decode"), page}, ended, start);
    double ms = -1;
    const std::size_t at = printed.find("first_decode: ");
    return ended && at != std::string::npos && std::sscanf(printed.c_str() + at, "first_decode: %lf", &ms) == 1 ? ms
                                                                                                                : -1;
}

void BM_FirstUseInNewProcess(benchmark::State& state) {
    using benchlayout::Family;
    const auto format = static_cast<PageFormat>(state.range(0));
    const BenchFiles& files = BenchFiles::Get();
    const QString layouts[2] = {files.Layout(format, bench::kPageDpi, Family::Plain),
                                files.Layout(format, bench::kPageDpi, Family::Varied)};
    // The floor of each first Open is the first decode of a new process,
    // timed as the Open is; the warm decode of this process is given beside
    // the warm figures.
    std::vector<double> first[2][3], warm[2][3], ratios, firstDecodes, decodes, overDecode[2];
    bool variedFirst = false;
    for (auto _ : state) {
        NewProcessRun runs[2];
        for (const int family : variedFirst ? std::array{1, 0} : std::array{0, 1}) {
            runs[family] = RunInNewProcess(layouts[family]);
        }
        variedFirst = !variedFirst;
        const double firstDecode = FirstDecodeInNewProcess(files.Page(format));
        const double decode = DecodeSeconds(format, bench::kPageDpi) * 1000;
        if (!runs[0].ok || !runs[1].ok || firstDecode <= 0 || decode <= 0) {
            state.SkipWithError("a new process did not open, zoom and save its layout, or decode its page");
            return;
        }
        state.SetIterationTime((runs[0].first[0] + runs[1].first[0]) / 1000);
        firstDecodes.push_back(firstDecode);
        decodes.push_back(decode);
        for (int family = 0; family < 2; ++family) {
            for (int step = 0; step < 3; ++step) {
                first[family][step].push_back(runs[family].first[step]);
                warm[family][step].push_back(runs[family].warm[step]);
            }
            overDecode[family].push_back(runs[family].first[0] / firstDecode);
        }
        ratios.push_back(runs[1].first[0] / runs[0].first[0]);
    }
    const char* const names[2] = {"plain", "varied"};
    const char* const steps[3] = {"open", "zoom", "save"};
    for (int family = 0; family < 2; ++family) {
        for (int step = 0; step < 3; ++step) {
            const std::string name = std::string(steps[step]) + "_" + names[family] + "_ms";
            state.counters["first_" + name] = Median(first[family][step]);
            state.counters["warm_" + name] = Median(warm[family][step]);
        }
        state.counters[std::string("first_open_") + names[family] + "_x_decode"] = Median(overDecode[family]);
    }
    state.counters["first_decode_ms"] = Median(firstDecodes);
    state.counters["decode_ms"] = Median(decodes);
    state.counters["first_varied_over_plain"] = Median(ratios);
    state.SetLabel(QStringLiteral("%1 page, first of a new process (warm in brackets): open plain %2 ms (%3), "
                                  "varied %4 ms (%5) = %6x plain (goal <= 1.5x); zoom plain %7 ms (%8), varied "
                                  "%9 ms (%10) (goal < 16 ms)")
                       .arg(QString::fromLatin1(bench::FormatName(format)), Number(Median(first[0][0]), 1),
                            Number(Median(warm[0][0]), 1), Number(Median(first[1][0]), 1),
                            Number(Median(warm[1][0]), 1), Number(Median(ratios), 2),
                            Number(Median(first[0][1]), 1), Number(Median(warm[0][1]), 1),
                            Number(Median(first[1][1]), 1))
                       .arg(Number(Median(warm[1][1]), 1))
                       .append(QStringLiteral("; save plain %1 ms (%2), varied %3 ms (%4); decode, first of a new "
                                              "process %5 ms (%6), the first opens over it %7x and %8x")
                                   .arg(Number(Median(first[0][2]), 1), Number(Median(warm[0][2]), 1),
                                        Number(Median(first[1][2]), 1), Number(Median(warm[1][2]), 1),
                                        Number(Median(firstDecodes), 1), Number(Median(decodes), 1),
                                        Number(Median(overDecode[0]), 2), Number(Median(overDecode[1]), 2)))
                       .toStdString());
}

void Formats(benchmark::internal::Benchmark* b) {
    for (const PageFormat format : bench::kPageFormats) b->Arg(static_cast<int>(format));
}

void ZoomCases(benchmark::internal::Benchmark* b) {
    for (const PageFormat format : {PageFormat::Group4, PageFormat::Grey8Lzw}) {
        for (const int selected : {0, 1}) b->Args({static_cast<int>(format), selected});
    }
}

BENCHMARK(BM_OpenInWindow)->Apply(Formats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_ZoomFirstPaint)->Apply(ZoomCases)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_VariedFontsInWindow)->Apply(Formats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_FirstUseInNewProcess)
    ->Arg(static_cast<int>(PageFormat::Group4))
    ->Arg(static_cast<int>(PageFormat::CleanLzw))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(BM_ScrollStepInWindow)
    ->Args({static_cast<int>(PageFormat::Group4), 0})
    ->Args({static_cast<int>(PageFormat::Group4), 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

}  // namespace
