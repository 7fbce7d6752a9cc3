// The floor of the editor's start-up, for whole-process timing beside it:
// an empty Qt main window made and shown, and the bare decode of the page
// given as the first argument, then the process ends at once. With "paint"
// as the second argument it ends at the first sync of the window after
// which the window has been painted (FirstPaintWatch.h), the floor of the
// editor's start to its first paint; a third argument "<w>x<h>" gives the
// window that size (the editor's window, so that both pay for a backing
// store of one size). As it ends it prints the process's memory (and, with
// "paint", the time then).

#include "FirstPaintWatch.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int width = 0, height = 0;
    if (argc < 2 || argc > 4 || (argc > 2 && std::strcmp(argv[2], "paint") != 0) ||
        (argc > 3 && (std::sscanf(argv[3], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0))) {
        std::fprintf(stderr, "usage: bench_startup_floor PAGE [paint [WIDTHxHEIGHT]]\n");
        return 2;
    }
    QMainWindow window;
    if (width > 0) window.resize(width, height);
    if (argc > 2) new FirstPaintWatch("QMainWindow", {{"window", [](const QWidget& w) { return w.isWindow(); }}});
    window.show();
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const QImage page = reader.read();
    if (page.isNull()) return 1;
    if (argc > 2) {
        app.exec();
        return 1;  // the window never painted
    }
    // Ends here, as the editor's start-up benchmark ends at the end of its
    // load handler: neither takes its session down.
    PrintProcessMemory();
    std::fflush(nullptr);
    std::_Exit(0);
}
