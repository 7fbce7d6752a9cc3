// The editor's start to its first paint as one process, for whole-process
// timing: started like the editor, it ends at the first sync of the window
// named by the first argument after which that window's content has been
// painted (FirstPaintWatch.h):
//   splash  the about box shown as the splash (the first thing the user
//           sees), painted
//   main    the main window with the page (shown when the splash has been up
//           2000 ms and the load handler has finished): the page and the
//           field layer painted
//   loaded  the same, the main window shown as soon as the load handler has
//           finished (the splash ended at once, as its timer would end it):
//           the start to the page and its fields painted
// The arguments after it are the editor's. Timed beside
// `bench_startup_floor PAGE paint`, an empty main window's first paint with
// the page decoded. As it ends it prints the time then and the process's
// memory.

#include "FirstPaintWatch.h"

#include "mainwindow/EditorProgram.h"

#include <QAbstractScrollArea>

#include <cstdio>
#include <cstring>

namespace {

bool g_splash = false;

// The page: the work area's viewport, which the imaging widget paints.
bool IsPage(const QWidget& widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area != nullptr && area->viewport() == &widget && area->inherits("ImagingControlWidget");
}

void InstallFirstPaintWatch() {
    if (g_splash) {
        new FirstPaintWatch("FrmVersion", {{"window", [](const QWidget& w) { return w.isWindow(); }}});
        return;
    }
    new FirstPaintWatch("FrmMain", {{"page", IsPage},
                                    {"fields", [](const QWidget& w) { return w.inherits("ElementLayer"); }}});
}
Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintWatch)

}  // namespace

int main(int argc, char* argv[]) {
    const bool splash = argc >= 2 && std::strcmp(argv[1], "splash") == 0;
    const bool loaded = argc >= 2 && std::strcmp(argv[1], "loaded") == 0;
    if (!splash && !loaded && (argc < 2 || std::strcmp(argv[1], "main") != 0)) {
        std::fprintf(stderr, "usage: bench_startup_first_paint splash|main|loaded EDITOR-ARGUMENTS...\n");
        return 2;
    }
    g_splash = splash;
    // The editor sees its own arguments only.
    argv[1] = argv[0];
    const int code = RunEditor(argc - 1, argv + 1, loaded ? EditorRun::ShowWhenLoaded : EditorRun::ToTheEnd);
    std::fprintf(stderr, "bench_startup_first_paint: the event loop ended before the window painted\n");
    return code == 0 ? 1 : code;
}
