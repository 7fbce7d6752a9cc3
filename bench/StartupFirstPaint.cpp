// The editor's start to its first paint as one process, for whole-process
// timing: started like the editor, with the sample page on the command line,
// it exits as soon as the first paint of the window named by the first
// argument has been delivered:
//   splash  the about box shown as the splash (the first thing the user sees)
//   main    the main window with the page (shown when the splash has been up
//           2000 ms and the load handler has finished)
//   loaded  the main window with the page and its fields, shown as soon as
//           the load handler has finished (the splash ended at once, as its
//           timer would end it): the start to the page and fields loaded
// The arguments after it are the editor's. Timed beside
// `bench_startup_floor PAGE paint`, an empty main window's first paint with
// the page decoded. Before it exits it prints the process's memory
// (ProcessMemory.h).

#include "ProcessMemory.h"

#include "mainwindow/EditorProgram.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* g_window = "FrmVersion";

// Ends the process once the chosen window has painted: the paint event has
// gone through the widget's handler, so its pixels are in the backing store.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painting_ && event->type() == QEvent::UpdateRequest && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && watched->inherits(g_window)) {
            // The window's paint runs inside this request; end right after it.
            painting_ = true;
            QCoreApplication::sendEvent(watched, event);
            PrintProcessMemory();
            std::fflush(nullptr);
            std::_Exit(0);
        }
        return false;
    }

private:
    bool painting_ = false;
};

void InstallFirstPaintWatch() { qApp->installEventFilter(new FirstPaint); }
Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintWatch)

}  // namespace

int main(int argc, char* argv[]) {
    const bool splash = argc >= 2 && std::strcmp(argv[1], "splash") == 0;
    const bool loaded = argc >= 2 && std::strcmp(argv[1], "loaded") == 0;
    if (!splash && !loaded && (argc < 2 || std::strcmp(argv[1], "main") != 0)) {
        std::fprintf(stderr, "usage: bench_startup_first_paint splash|main|loaded EDITOR-ARGUMENTS...\n");
        return 2;
    }
    if (!splash) g_window = "FrmMain";
    // The editor sees its own arguments only.
    argv[1] = argv[0];
    const int code = RunEditor(argc - 1, argv + 1, loaded ? EditorRun::ShowWhenLoaded : EditorRun::ToTheEnd);
    std::fprintf(stderr, "bench_startup_first_paint: the event loop ended before the window painted\n");
    return code == 0 ? 1 : code;
}
