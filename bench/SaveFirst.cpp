// The first save of the shared form in a process of its own, for
// bench_open_save (BM_SaveLayoutFile): the layout opened in the editor's work
// area (fonts resolved, the page decoded and painted, as after an Open), one
// field nudged with an arrow key, then the save (Ctrl+S) timed from its
// command to the last file written: the layout, the save buffer, the job file
// and the thumbnail. It prints "first_save_ms=<ms>" and ends.
//
//   bench_save_first LAYOUT
//
// LAYOUT lies in the work folder of the parent (BenchFiles'
// kWorkFolderVariable and VELMORA_REGISTRY name it); it is saved over.

#include "BenchFixture.h"
#include "SaveSteps.h"

#include "platform/controls/widgets/QtImageCodec.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_save_first LAYOUT\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LimitImageReadersToTheLargestPage();
    bench::BenchEditor editor;
    if (!editor.OpenFile(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "bench_save_first: the layout was not opened\n");
        return 1;
    }
    editor.PaintNow();
    if (!savesteps::SelectFieldToNudge(editor) || !savesteps::Nudge(editor, 0)) {
        std::fprintf(stderr, "bench_save_first: no field was nudged\n");
        return 1;
    }
    const double seconds = savesteps::TimeSave(editor);
    if (seconds <= 0) {
        std::fprintf(stderr, "bench_save_first: the save failed\n");
        return 1;
    }
    std::printf("first_save_ms=%.3f\n", seconds * 1000.0);
    return 0;
}
