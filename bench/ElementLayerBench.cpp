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

#include "BenchFixture.h"

#include "platform/controls/widgets/ElementLayer.h"

#include <QApplication>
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

}  // namespace
