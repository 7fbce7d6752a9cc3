// The memory the work area holds with the shared layout (BenchFixture: an A4
// page at 400 dpi, 300 fields of every kind), beside the bare decode of the
// page, as heap bytes in use (glibc's count of the arena and mapped blocks):
//
//   BM_Memory/<format>   "decode_mb": holding the bare decoded page;
//                        "open_mb": the layout opened over the page and
//                        painted, less the editor before the open;
//                        "over_decode_mb": their difference (the goal is at
//                        most 12); "pictures_mb": the element layer's kept
//                        pictures; "decodes": picture files decoded
//   BM_PageLongLines     the plain layout of the Group 4 page, and the same
//                        with its 50 line fields drawn corner to corner
//                        across the page, each opened and painted in an
//                        editor of its own: "short_mb" and "long_mb" as
//                        "open_mb" above, "long_over_short_mb" their
//                        difference (goal: at most 3), and the kept
//                        pictures of each

#include "BenchFixture.h"

#include "platform/controls/widgets/ElementLayer.h"

#include <QApplication>
#include <QString>
#include <QImage>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

using bench::BenchEditor;
using bench::PageFormat;

double HeapMb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void BM_Memory(benchmark::State& state) {
    const auto format = static_cast<PageFormat>(state.range(0));
    bench::BenchFiles::Get();
    for (auto _ : state) {
        const double beforeDecode = HeapMb();
        double decodeMb = 0;
        {
            QImageReader reader(bench::BenchFiles::Get().Page(format));
            const QImage page = reader.read();
            decodeMb = HeapMb() - beforeDecode;
        }
        BenchEditor editor;
        editor.PaintNow();
        const double beforeOpen = HeapMb();
        if (!editor.Open(format)) {
            state.SkipWithError("the layout did not open");
            return;
        }
        editor.PaintNow();
        const double openMb = HeapMb() - beforeOpen;
        state.counters["decode_mb"] = decodeMb;
        state.counters["open_mb"] = openMb;
        state.counters["over_decode_mb"] = openMb - decodeMb;
        state.counters["pictures_mb"] =
            static_cast<double>(editor.elementLayer().PictureBytes()) / (1024.0 * 1024.0);
        state.counters["decodes"] = editor.elementLayer().Pictures().Decodes();
    }
    state.SetLabel(bench::FormatName(format));
}

BENCHMARK(BM_Memory)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The heap the editor holds after opening `layout` and painting it, less
// what it held before; the kept pictures' megabytes in `pictures`.
double OpenedMb(const QString& layout, double& pictures) {
    BenchEditor editor;
    editor.PaintNow();
    const double before = HeapMb();
    if (!editor.OpenFile(layout)) return -1;
    editor.PaintNow();
    pictures = static_cast<double>(editor.elementLayer().PictureBytes()) / (1024.0 * 1024.0);
    return HeapMb() - before;
}

void BM_PageLongLines(benchmark::State& state) {
    const bench::BenchFiles& files = bench::BenchFiles::Get();
    const QString shortLines = files.Layout(PageFormat::Group4), longLines = files.PageLongLinesLayout();
    for (auto _ : state) {
        double shortPictures = 0, longPictures = 0;
        const double shortMb = OpenedMb(shortLines, shortPictures);
        const double longMb = OpenedMb(longLines, longPictures);
        if (shortMb < 0 || longMb < 0) {
            state.SkipWithError("a layout did not open");
            return;
        }
        state.counters["short_mb"] = shortMb;
        state.counters["long_mb"] = longMb;
        state.counters["long_over_short_mb"] = longMb - shortMb;
        state.counters["short_pictures_mb"] = shortPictures;
        state.counters["long_pictures_mb"] = longPictures;
        state.SetLabel(QStringLiteral("50 page-long lines over 50 short ones: %1 MB (goal <= 3 MB)")
                           .arg(longMb - shortMb, 0, 'f', 2)
                           .toStdString());
    }
}

BENCHMARK(BM_PageLongLines)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
