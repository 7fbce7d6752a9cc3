// The floor of the editor's start-up, for whole-process timing beside it:
// an empty Qt main window made and shown, and the bare decode of the page
// given as the first argument, then the process exits.

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QMainWindow>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup_floor PAGE\n");
        return 2;
    }
    QMainWindow window;
    window.show();
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const QImage page = reader.read();
    return page.isNull() ? 1 : 0;
}
