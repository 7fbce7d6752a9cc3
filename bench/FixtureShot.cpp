// Saves a picture of the benchmarks' work area: the layout of the shared
// fixture opened over its page, as the benchmarks time it.
//   shot_bench_fixture <g4_tiff|lzw8_tiff|colour_jpeg> <zoom percent> <output.png>

#include "BenchFixture.h"

#include "platform/controls/widgets/ImagingControlWidget.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: shot_bench_fixture <g4_tiff|lzw8_tiff|colour_jpeg> <zoom percent> <output.png>\n");
        return 2;
    }
    const bench::PageFormat* format = nullptr;
    for (const bench::PageFormat& f : bench::kPageFormats) {
        if (std::strcmp(bench::FormatName(f), argv[1]) == 0) format = &f;
    }
    const int zoom = std::atoi(argv[2]);
    if (format == nullptr || zoom < 1 || zoom > 100) {
        std::fprintf(stderr, "unknown page format or a zoom outside 1 to 100\n");
        return 2;
    }
    bench::BenchEditor editor;
    if (!editor.Open(*format, zoom)) {
        std::fprintf(stderr, "the layout could not be opened\n");
        return 1;
    }
    editor.PaintNow();
    if (!editor.workArea().grab().save(QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
