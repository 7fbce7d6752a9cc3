#pragma once

// Where the start-up programs end: at the first sync of their main window
// (Qt painting the window's dirty widgets into its backing store and
// flushing it, on an expose of the window or on an update request) after
// which each widget the figure is about has been painted. The window's first
// update request comes before the window is exposed, with nothing painted
// yet: a program that ended there would time less than the user waits for.
//
// At the end the program writes, on standard output, the steady clock's
// time then ("painted_at_ns: <ns>", the clock the benchmark started the
// process by), the size of the main window ("window_size: <w>x<h>", so that
// the floor can show a window of that size) and its memory
// (ProcessMemory.h), and ends at once.
//
// With VELMORA_STARTUP_OBSERVED set the process stays up after that,
// drawing nothing, for an observer of the X server to end it.
//
// With VELMORA_STARTUP_PAINT_LOG set, each paint of a watched widget, each
// sync of the window and the end are written on standard error as they
// happen, a line each ("paint <label>", "sync", "end"): the test of these
// programs reads them.

#include "ProcessMemory.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class FirstPaintWatch final : public QObject {
public:
    // A widget whose paint the figure needs, and its name in the log.
    struct Needed {
        const char* label;
        std::function<bool(const QWidget&)> is;
    };

    // `window`: the class of the main window; `needed`: the widgets of that
    // window that must have painted.
    FirstPaintWatch(const char* window, std::vector<Needed> needed)
        : window_(window), needed_(std::move(needed)), painted_(needed_.size(), false),
          log_(qEnvironmentVariableIsSet("VELMORA_STARTUP_PAINT_LOG")) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            NotePaint(*static_cast<QWidget*>(watched));
            return false;
        }
        const bool sync = event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest;
        if (!sync || syncing_ || !IsWatchedWindow(watched)) return false;
        // The sync runs inside its event: delivered here, then looked at.
        syncing_ = true;
        QCoreApplication::sendEvent(watched, event);
        syncing_ = false;
        if (log_) std::fprintf(stderr, "sync\n");
        for (const bool p : painted_) {
            if (!p) return true;
        }
        End(*WatchedWidget(watched));
    }

private:
    void NotePaint(const QWidget& widget) {
        const QWidget* top = widget.window();
        if (top == nullptr || !top->inherits(window_)) return;
        for (std::size_t i = 0; i < needed_.size(); ++i) {
            if (!needed_[i].is(widget)) continue;
            painted_[i] = true;
            if (log_) std::fprintf(stderr, "paint %s\n", needed_[i].label);
        }
    }

    // The main window's widget, when `watched` is the main window (as a
    // widget or as the window system's window).
    const QWidget* WatchedWidget(QObject* watched) const {
        if (watched->isWidgetType()) {
            const auto* widget = static_cast<QWidget*>(watched);
            return widget->isWindow() && widget->inherits(window_) ? widget : nullptr;
        }
        if (!watched->isWindowType()) return nullptr;
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == watched) return top->inherits(window_) ? top : nullptr;
        }
        return nullptr;
    }
    bool IsWatchedWindow(QObject* watched) const { return WatchedWidget(watched) != nullptr; }

    [[noreturn]] void End(const QWidget& window) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        if (log_) std::fprintf(stderr, "end\n");
        std::printf("painted_at_ns: %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::printf("window_size: %dx%d\n", window.width(), window.height());
        PrintProcessMemory();
        std::fflush(nullptr);
        // Watched from the X server's side (bench_startup_observer): the
        // windows stay up, drawing nothing more, until the observer ends
        // the process (at most 30 seconds).
        if (qEnvironmentVariableIsSet("VELMORA_STARTUP_OBSERVED")) {
            for (int i = 0; i < 300; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::_Exit(0);
    }

    const char* window_;
    std::vector<Needed> needed_;
    std::vector<bool> painted_;
    bool log_ = false;
    bool syncing_ = false;
};
