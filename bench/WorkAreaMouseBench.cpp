// The work area's mouse on the shared 300-field layout (50 of each kind) over
// the A4 400-dpi Group 4 page at 100 %, every field selected, in the whole
// main window (menus, toolbars, rulers, status bar) with its own handlers.
// Each user event goes to the widget under the pointer (a field element or
// the work area) as Qt delivers it, and is timed with the paints it causes,
// the event loop run until no more paint follows:
//   BM_DragStepShown      one step of a move drag of the 300 fields, from the
//                         mouse event to the painted move frame, ruler marks
//                         and position panel (goal 4 ms)
//   BM_MoveReleaseShown   the release of a move, to the moved and repainted
//                         fields (goal 30 ms)
//   BM_Hover              a move without a button over the fields: the
//                         cursor choice, capture and pointer display, the
//                         event alone (goal 0.5 ms)
//   BM_HoverShown         the same move with its paints (the ruler marks and
//                         the position panel)

#include "BenchFixture.h"

#include "common/ToolIds.h"
#include "editor/WorkAreaMouse.h"
#include "fields/FieldTable.h"
#include "mainwindow/FrmMain.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "properties/ZoomTool.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using bench::BenchWindow;
using bench::PageFormat;

// The opened layout at 100 % with every field selected.
struct MouseBench {
    MouseBench() : window(std::make_unique<BenchWindow>()) {
        ok = window->Open(PageFormat::Group4) && ZoomTo(100) && SelectAll();
        ctx().frmMain.workAreaEvents.WorkAreaReady = true;
        viewport = window->window().findChild<ImagingControlWidget*>()->viewport();
        window->PaintNow();
        ok = ok && !window->MessagesShown();
    }

    EditorContext& ctx() { return window->ctx(); }

    bool ZoomTo(int percent) {
        ctx().frmMain.SSActiveToolBars1.UserEditText(ToolId::Zoom, QString::number(percent) + "%");
        return CtlCboZoom(ctx(), true);
    }
    std::vector<std::int16_t> Fields(bool selectedOnly) {
        std::vector<std::int16_t> list;
        std::int16_t count = 0;
        GetTrgField(ctx(), selectedOnly, list, count, true);
        list.resize(static_cast<std::size_t>(count));
        return list;
    }
    bool SelectAll() {
        for (const std::int16_t n : Fields(false)) {
            if (!ChangeSelectMode(ctx(), n, true)) return false;
        }
        return Fields(true).size() == static_cast<std::size_t>(bench::kFieldCount);
    }

    // A mouse event on the widget under the point; between a press and its
    // release, on the widget that took the press.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* w = pressed != nullptr && type != QEvent::MouseButtonPress ? pressed : viewport->childAt(at);
        if (w == nullptr) w = viewport;
        if (type == QEvent::MouseButtonPress) pressed = w;
        const QPointF local = w->mapFrom(viewport, at);
        QMouseEvent event(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
        if (type == QEvent::MouseButtonRelease) pressed = nullptr;
    }
    void Hover(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void Press(QPoint at) { Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void DragTo(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    // The centre of field n in the work area's client.
    QPoint Centre(std::int16_t n) {
        const FieldSlot& s = FieldSlotAt(ctx(), n);
        const ImagingControlModel& m = ctx().frmMain.ledWorkArea;
        return QPoint(s.ShowLeft + s.ShowWidth / 2 + static_cast<int>(m.ImageDisplayLeft),
                      s.ShowTop + s.ShowHeight / 2 + static_cast<int>(m.ImageDisplayTop));
    }
    // A visible field whose centre lies well inside the client.
    std::int16_t VisibleField() {
        for (const std::int16_t n : Fields(false)) {
            const QPoint c = Centre(n);
            if (c.x() > 100 && c.y() > 100 && c.x() < viewport->width() - 100 && c.y() < viewport->height() - 100) {
                return n;
            }
        }
        return -1;
    }
    // The fields whose centres the client shows.
    std::vector<std::int16_t> ShownFields() {
        std::vector<std::int16_t> shown;
        for (const std::int16_t n : Fields(false)) {
            if (viewport->rect().contains(Centre(n))) shown.push_back(n);
        }
        return shown;
    }

    std::unique_ptr<BenchWindow> window;
    QWidget* viewport = nullptr;
    QWidget* pressed = nullptr;
    bool ok = false;
};

bool Failed(benchmark::State& state, MouseBench& b) {
    if (!b.ok) {
        state.SkipWithError("the layout could not be opened, zoomed and selected");
        return true;
    }
    return false;
}

// A handler that failed shows a message; the timing would then be of the
// failure.
void CheckNoMessage(benchmark::State& state, MouseBench& b) {
    if (b.window->MessagesShown()) state.SkipWithError("a handler failed and showed a message");
}

// The paints an iteration caused, on average.
void CountPaints(benchmark::State& state, MouseBench& b, std::int64_t before) {
    state.counters["paints"] = benchmark::Counter(static_cast<double>(b.window->Paints() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_DragStepShown(benchmark::State& state) {
    MouseBench b;
    if (Failed(state, b)) return;
    const std::int16_t n = b.VisibleField();
    const QPoint from = b.Centre(n);
    b.Hover(from);
    b.Press(from);
    b.DragTo(from + QPoint(10, 10));
    b.window->PaintNow();
    if (b.ctx().editor.mouse.EditMode != EditMode::Move) {
        state.SkipWithError("the press did not start a move of the fields");
        return;
    }
    int step = 0;
    const std::int64_t paints = b.window->Paints();
    for (auto _ : state) {
        step = step == 30 ? 50 : 30;
        const std::int64_t start = bench::NowNs();
        b.DragTo(from + QPoint(step, step));
        b.window->PaintNow();
        state.SetIterationTime(bench::SecondsSince(start));
    }
    CountPaints(state, b, paints);
    b.Release(from);
    CheckNoMessage(state, b);
}
BENCHMARK(BM_DragStepShown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MoveReleaseShown(benchmark::State& state) {
    MouseBench b;
    if (Failed(state, b)) return;
    const std::int16_t n = b.VisibleField();
    int direction = 1;
    std::int64_t paints = 0;
    for (auto _ : state) {
        const QPoint from = b.Centre(n);
        const QPoint to = from + QPoint(20 * direction, 12 * direction);
        direction = -direction;
        b.Hover(from);
        b.Press(from);
        b.DragTo(from + (to - from) / 2);
        b.DragTo(to);
        b.window->PaintNow();
        const std::int64_t before = b.window->Paints();
        const std::int64_t start = bench::NowNs();
        b.Release(to);
        b.window->PaintNow();
        state.SetIterationTime(bench::SecondsSince(start));
        paints += b.window->Paints() - before;
    }
    state.counters["paints"] = benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
    CheckNoMessage(state, b);
}
BENCHMARK(BM_MoveReleaseShown)->UseManualTime()->Unit(benchmark::kMillisecond);

// Hover from field to field over those the client shows; with `shown` the
// paints the move causes are part of it.
void Hover(benchmark::State& state, bool shown) {
    MouseBench b;
    if (Failed(state, b)) return;
    const std::vector<std::int16_t> fields = b.ShownFields();
    if (fields.size() < 20) {
        state.SkipWithError("too few fields shown");
        return;
    }
    std::size_t i = 0;
    b.window->PaintNow();
    const std::int64_t paints = b.window->Paints();
    for (auto _ : state) {
        i = (i + 7) % fields.size();
        const QPoint at = b.Centre(fields[i]) + QPoint(1, 1);
        const std::int64_t start = bench::NowNs();
        b.Hover(at);
        if (shown) b.window->PaintNow();
        state.SetIterationTime(bench::SecondsSince(start));
        // Untimed without `shown`: the next move starts from a quiet window.
        if (!shown) b.window->PaintNow();
    }
    CountPaints(state, b, paints);
    state.counters["fields_shown"] = static_cast<double>(fields.size());
    // The moves reached the editor: the rulers mark the last one.
    const QPoint last = b.Centre(fields[i]) + QPoint(1, 1);
    if (b.ctx().frmMain.RulerX.PointerMark() != last.x() || b.ctx().frmMain.RulerY.PointerMark() != last.y()) {
        state.SkipWithError("the ruler marks do not follow the pointer");
    }
    CheckNoMessage(state, b);
}

void BM_Hover(benchmark::State& state) { Hover(state, false); }
BENCHMARK(BM_Hover)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HoverShown(benchmark::State& state) { Hover(state, true); }
BENCHMARK(BM_HoverShown)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
