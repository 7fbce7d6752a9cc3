// What the user waits for in the editor with the shared layout (BenchFixture:
// an A4 page at 400 dpi, 300 fields of every kind, 10 guidelines and a vague
// area), each operation timed with the repaint of the work area and every
// element on it:
//
//   BM_Open/<format>          decode, the readers, ShowField and the first
//                             paint; "floor_ms" is the bare decode of the
//                             same page in the same run, "x_floor" the ratio;
//                             "first_paint_ms" the first paint alone and
//                             "paint_x_floor" its ratio to the decode
//   BM_ZoomChange/<format>    a zoom typed into the zoom tool (100 % and
//                             75 % in turn), with the paint
//   BM_ScrollStep/<format>    one 20-pixel scroll step with the fields,
//                             guidelines and vague area following, painted
//   BM_MagnifierMove/<format> one lens move of 16 pixels over the fields,
//                             painted
//   BM_DragStep/<format>      one step of a move drag of all 300 fields
//                             selected, painted
//   BM_WriteLayout            the layout writer, through the INI helpers
//   BM_ReadLayout             the readers (settings, fields, vague area,
//                             guidelines, print settings), without showing;
//                             "floor_ms" is a plain reader of the same file
//                             (code page decoded, every key in a hash)
//
// The work area is 1000 x 640 pixels at 100 % unless the name says another
// zoom.

#include "BenchFixture.h"

#include "editor/Magnifier.h"
#include "fakes/TestContext.h"
#include "layoutfile/FieldSectionReader.h"
#include "layoutfile/GuidelineVagueReader.h"
#include "layoutfile/LayoutConfig.h"
#include "layoutfile/LayoutWriter.h"
#include "layoutfile/PrintSettings.h"
#include "overlays/Guidelines.h"
#include "overlays/MoveFrame.h"
#include "overlays/VagueArea.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/system/CodePage.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QMouseEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::BenchEditor;
using bench::BenchFiles;
using bench::PageFormat;

PageFormat FormatOf(const benchmark::State& state) { return static_cast<PageFormat>(state.range(0)); }

void SetFloor(benchmark::State& state, double floorMs, double totalSeconds) {
    state.counters["floor_ms"] = floorMs;
    if (state.iterations() > 0 && floorMs > 0) {
        state.counters["x_floor"] = totalSeconds / static_cast<double>(state.iterations()) * 1000.0 / floorMs;
    }
}

// Times `action` with the paint it causes as one iteration; counts the
// paints (all widgets, field elements) for the counters. False when the
// action failed or painted nothing.
struct PaintTally {
    double paints = 0, fieldPaints = 0;
    void Report(benchmark::State& state) const {
        if (state.iterations() == 0) return;
        state.counters["paints"] = paints / static_cast<double>(state.iterations());
        state.counters["field_paints"] = fieldPaints / static_cast<double>(state.iterations());
    }
};

template <class Action>
bool TimedStep(benchmark::State& state, BenchEditor& editor, PaintTally& tally, Action action) {
    const BenchEditor::Paints before = editor.PaintCount();
    const std::int64_t start = bench::NowNs();
    const bool done = action();
    editor.PaintNow();
    state.SetIterationTime(bench::SecondsSince(start));
    const BenchEditor::Paints after = editor.PaintCount();
    tally.paints += static_cast<double>(after.all - before.all);
    tally.fieldPaints += static_cast<double>(after.fields - before.fields);
    if (!done || editor.MessagesShown()) {
        state.SkipWithError("the operation failed");
        return false;
    }
    if (after.all == before.all) {
        state.SkipWithError("the operation painted nothing");
        return false;
    }
    return true;
}

// An editor with the layout of `format` open at `zoom` and painted once;
// nothing when it could not be opened (the benchmark is then an error).
std::unique_ptr<BenchEditor> Opened(benchmark::State& state, int zoom = 100) {
    auto editor = std::make_unique<BenchEditor>();
    if (!editor->Open(FormatOf(state), zoom)) {
        state.SkipWithError("the layout could not be opened");
        return nullptr;
    }
    editor->PaintNow();
    return editor;
}

void BM_Open(benchmark::State& state) {
    const PageFormat format = FormatOf(state);
    BenchFiles::Get();
    double total = 0, floor = 0, firstPaint = 0;
    PaintTally tally;
    for (auto _ : state) {
        // The floor in the same iteration, so that both see the same load.
        const std::int64_t decodeStart = bench::NowNs();
        benchmark::DoNotOptimize(bench::DecodePage(format));
        floor += bench::SecondsSince(decodeStart);
        BenchEditor editor;
        const std::int64_t start = bench::NowNs();
        std::int64_t opened = 0;
        if (!TimedStep(state, editor, tally, [&] {
                const bool done = editor.Open(format, 100);
                opened = bench::NowNs();
                return done;
            })) {
            break;
        }
        total += bench::SecondsSince(start);
        firstPaint += bench::SecondsSince(opened);
    }
    if (state.iterations() > 0) {
        const double n = static_cast<double>(state.iterations());
        SetFloor(state, floor / n * 1000.0, total);
        // The first paint alone (the page, the overlays and every field),
        // beside the bare decode.
        state.counters["first_paint_ms"] = firstPaint / n * 1000.0;
        state.counters["paint_x_floor"] = firstPaint / floor;
    }
    tally.Report(state);
    state.SetLabel(bench::FormatName(format));
}

void BM_ZoomChange(benchmark::State& state) {
    auto editor = Opened(state);
    if (!editor) return;
    int zoom = 100;
    PaintTally tally;
    for (auto _ : state) {
        zoom = zoom == 100 ? 75 : 100;
        if (!TimedStep(state, *editor, tally, [&] { return editor->ZoomThroughTool(zoom); })) break;
    }
    tally.Report(state);
    state.SetLabel(bench::FormatName(FormatOf(state)));
}

void BM_ScrollStep(benchmark::State& state) {
    auto editor = Opened(state);
    if (!editor) return;
    QScrollBar* bar = editor->workArea().verticalScrollBar();
    if (bar->maximum() < 40) {
        state.SkipWithError("the page fits the view: nothing to scroll");
        return;
    }
    int step = 20;
    PaintTally tally;
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
        if (!TimedStep(state, *editor, tally, [&] {
                bar->setValue(bar->value() + step);
                return true;
            })) {
            break;
        }
    }
    tally.Report(state);
    state.SetLabel(bench::FormatName(FormatOf(state)));
}

void BM_MagnifierMove(benchmark::State& state) {
    auto editor = Opened(state);
    if (!editor) return;
    StartMagGlass(editor->ctx());
    editor->PaintNow();
    QWidget* client = editor->workArea().viewport();
    // Over the fields of the page's upper middle.
    const int y = 150;
    int x = 300;
    PaintTally tally;
    for (auto _ : state) {
        x = x == 300 ? 316 : 300;
        if (!TimedStep(state, *editor, tally, [&] {
                QMouseEvent move(QEvent::MouseMove, QPointF(x, y), client->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(client, &move);
                return true;
            })) {
            break;
        }
    }
    tally.Report(state);
    state.SetLabel(bench::FormatName(FormatOf(state)));
}

void BM_DragStep(benchmark::State& state) {
    auto editor = Opened(state);
    if (!editor) return;
    EditorContext& ctx = editor->ctx();
    if (!editor->SelectFields()) {
        state.SkipWithError("the fields could not be selected");
        return;
    }
    ctx.editor.mouse.MouseDownX = 200;
    ctx.editor.mouse.MouseDownY = 200;
    if (!MakeMoveFrame(ctx)) {
        state.SkipWithError("no move frame");
        return;
    }
    editor->PaintNow();
    // Steps between two places 30 and 50 pixels from the press, where no
    // edge of the frame comes within the guidelines' snapping distance, so
    // that every step moves the frame.
    int x = 250;
    PaintTally tally;
    for (auto _ : state) {
        x = x == 250 ? 230 : 250;
        if (!TimedStep(state, *editor, tally, [&] { return MoveMoveFrame(ctx, x, x); })) break;
    }
    tally.Report(state);
    state.SetLabel(bench::FormatName(FormatOf(state)));
}

void BM_WriteLayout(benchmark::State& state) {
    auto editor = Opened(state);
    if (!editor) return;
    const QString file = BenchFiles::Get().WorkFolder() + QStringLiteral("/LAY/written.lay");
    for (auto _ : state) {
        QFile::remove(file);
        bool ok = false;
        if (!WriteLayoutFile(editor->ctx(), file, ok, false, EnvMode::Save) || !ok) {
            state.SkipWithError("the layout was not written");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(QFile(file).size());
}

// The readers of the open flow, without showing what they read.
bool ReadWholeLayout(EditorContext& ctx, const QString& file) {
    std::vector<std::int16_t> sections;
    std::int16_t sectionCount = 0;
    bool loaded = false;
    if (!LoadConfig(ctx, file, QString(), sections, sectionCount, loaded) || !loaded) return false;
    std::vector<FieldShowPos> positions;
    std::vector<std::int16_t> groups;
    std::int16_t count = 0;
    if (!SetLoadField(ctx, file, sections, positions, count, groups)) return false;
    std::vector<FieldShowPos> vague;
    std::int16_t vagueCount = 0;
    if (!SetLoadVague(ctx, file, vague, vagueCount)) return false;
    std::vector<std::int16_t> guides;
    std::int16_t guideCount = 0;
    if (!LoadGuideline(ctx, file, guides, guideCount)) return false;
    PrintSettings print;
    return ReadPrintSettings(ctx, file, print);
}

// The floor: the file read whole, its lines decoded from the code page and
// every key put in a hash under its section.
double PlainReadMs(const QString& file) {
    constexpr int kRuns = 5;
    const std::int64_t start = bench::NowNs();
    for (int i = 0; i < kRuns; ++i) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return 0;
        const QString text = CodePage::FromSystem(f.readAll());
        QHash<QString, QHash<QString, QString>> keys;
        QHash<QString, QString>* section = nullptr;
        for (const QStringView line : QStringView(text).split(u'\n')) {
            const QStringView trimmed = line.trimmed();
            if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
                section = &keys[trimmed.mid(1, trimmed.size() - 2).toString().toLower()];
            } else if (const qsizetype eq = trimmed.indexOf(u'='); section != nullptr && eq > 0) {
                section->insert(trimmed.left(eq).trimmed().toString().toLower(), trimmed.mid(eq + 1).trimmed().toString());
            }
        }
        benchmark::DoNotOptimize(keys);
    }
    return bench::SecondsSince(start) / kRuns * 1000.0;
}

void BM_ReadLayout(benchmark::State& state) {
    const QString file = BenchFiles::Get().Layout(PageFormat::Group4);
    const double floorMs = PlainReadMs(file);
    double total = 0;
    for (auto _ : state) {
        BenchEditor editor;  // empty tables for each read
        const std::int64_t start = bench::NowNs();
        const bool read = ReadWholeLayout(editor.ctx(), file);
        const double s = bench::SecondsSince(start);
        state.SetIterationTime(s);
        total += s;
        if (!read || editor.MessagesShown()) {
            state.SkipWithError("the layout was not read");
            break;
        }
    }
    SetFloor(state, floorMs, total);
}

void Formats(benchmark::internal::Benchmark* b) {
    for (const PageFormat f : bench::kPageFormats) b->Args({static_cast<int>(f)});
}

BENCHMARK(BM_Open)->Apply(Formats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ZoomChange)->Apply(Formats)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStep)->Apply(Formats)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagnifierMove)->Apply(Formats)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep)->Apply(Formats)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLayout)->Args({0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLayout)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
