// The work area's mouse on the shared 300-field layout (50 of each kind) over
// the A4 400-dpi Group 4 page at 100 %, every field selected, with the main
// window's handlers connected. Each user event goes to the widget under the
// pointer (a field element or the work area) as Qt delivers it, and is timed
// with the paint it causes:
//   BM_DragStepShown      one step of a move drag of the 300 fields, from the
//                         mouse event to the painted move frame (goal 4 ms)
//   BM_MoveReleaseShown   the release of a move, to the moved and repainted
//                         fields (goal 30 ms)
//   BM_Hover              a move without a button over the fields: the
//                         cursor choice, capture and pointer display (goal
//                         0.5 ms)

#include "BenchFixture.h"

#include "fields/FieldTable.h"
#include "mainwindow/WorkAreaEvents.h"
#include "platform/controls/widgets/ImagingControlWidget.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::BenchEditor;
using bench::PageFormat;

// The opened layout with every field selected and the handlers connected.
struct MouseBench {
    MouseBench() : editor(std::make_unique<BenchEditor>()) {
        ok = editor->Open(PageFormat::Group4, 100) && editor->SelectFields();
        ConnectWorkAreaEvents(ctx());
        ctx().frmMain.workAreaEvents.WorkAreaReady = true;
        viewport = editor->workArea().viewport();
        editor->PaintNow();
    }
    ~MouseBench() { DisconnectWorkAreaEvents(ctx()); }

    EditorContext& ctx() { return editor->ctx(); }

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
        for (const std::int16_t n : editor->Fields()) {
            const QPoint c = Centre(n);
            if (c.x() > 100 && c.y() > 100 && c.x() < 600 && c.y() < 400) return n;
        }
        return -1;
    }

    std::unique_ptr<BenchEditor> editor;
    QWidget* viewport = nullptr;
    QWidget* pressed = nullptr;
    bool ok = false;
};

bool Failed(benchmark::State& state, MouseBench& b) {
    if (!b.ok || b.editor->MessagesShown()) {
        state.SkipWithError("the layout could not be opened and selected");
        return true;
    }
    return false;
}

void BM_DragStepShown(benchmark::State& state) {
    MouseBench b;
    if (Failed(state, b)) return;
    const std::int16_t n = b.VisibleField();
    const QPoint from = b.Centre(n);
    b.Hover(from);
    b.Press(from);
    b.DragTo(from + QPoint(10, 10));
    b.editor->PaintNow();
    int step = 0;
    for (auto _ : state) {
        step = step == 30 ? 50 : 30;
        const std::int64_t start = bench::NowNs();
        b.DragTo(from + QPoint(step, step));
        b.editor->PaintNow();
        state.SetIterationTime(bench::SecondsSince(start));
    }
    b.Release(from);
}
BENCHMARK(BM_DragStepShown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MoveReleaseShown(benchmark::State& state) {
    MouseBench b;
    if (Failed(state, b)) return;
    const std::int16_t n = b.VisibleField();
    int direction = 1;
    for (auto _ : state) {
        const QPoint from = b.Centre(n);
        const QPoint to = from + QPoint(20 * direction, 12 * direction);
        direction = -direction;
        b.Hover(from);
        b.Press(from);
        b.DragTo(from + (to - from) / 2);
        b.DragTo(to);
        b.editor->PaintNow();
        const std::int64_t start = bench::NowNs();
        b.Release(to);
        b.editor->PaintNow();
        state.SetIterationTime(bench::SecondsSince(start));
    }
}
BENCHMARK(BM_MoveReleaseShown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Hover(benchmark::State& state) {
    MouseBench b;
    if (Failed(state, b)) return;
    const std::vector<std::int16_t> fields = b.editor->Fields();
    std::size_t i = 0;
    for (auto _ : state) {
        i = (i + 7) % fields.size();
        const std::int64_t start = bench::NowNs();
        b.Hover(b.Centre(fields[i]) + QPoint(1, 1));
        state.SetIterationTime(bench::SecondsSince(start));
    }
}
BENCHMARK(BM_Hover)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
