// The first save of the shared form in a process of its own, for
// bench_open_save (BM_SaveLayoutFile): the layout opened in the editor's work
// area (fonts resolved, the page decoded and painted, as after an Open), one
// field nudged with an arrow key, then the save (Ctrl+S) timed from its
// command to the last file written: the layout, the save buffer, the job file
// and the thumbnail. It prints "first_save_ms=<ms>" and ends.
//
//   bench_save_first LAYOUT
//   bench_save_first LAYOUT floor
//
// With "floor" the same process times the save's floor instead, as the
// first save is timed: the layout written as the save writes its buffer and
// the page reduced to the thumbnail's size, for the first time in the
// process; it prints "first_floor_ms=<ms>" (the two together) and ends.
//
// LAYOUT lies in the work folder of the parent (BenchFiles'
// kWorkFolderVariable and VELMORA_REGISTRY name it); it is saved over.

#include "BenchFixture.h"
#include "SaveSteps.h"

#include "platform/controls/widgets/QtImageCodec.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool floorOnly = argc == 3 && std::strcmp(argv[2], "floor") == 0;
    if (argc != 2 && !floorOnly) {
        std::fprintf(stderr, "usage: bench_save_first LAYOUT [floor]\n");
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
    if (floorOnly) {
        const savesteps::Floor floor =
            savesteps::TimeFloor(editor, bench::BenchFiles::Get().WorkFolder() + QStringLiteral("/TEMP/first_floor.lay"));
        if (floor.layout <= 0 || floor.reduce <= 0) {
            std::fprintf(stderr, "bench_save_first: the floor's layout was not written or its page not reduced\n");
            return 1;
        }
        std::printf("first_floor_ms=%.3f\n", (floor.layout + floor.reduce) * 1000.0);
        return 0;
    }
    const double seconds = savesteps::TimeSave(editor);
    if (seconds <= 0) {
        std::fprintf(stderr, "bench_save_first: the save failed\n");
        return 1;
    }
    std::printf("first_save_ms=%.3f\n", seconds * 1000.0);
    return 0;
}
