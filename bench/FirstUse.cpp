// The first Open, zoom change and save of a layout in a new process, as a
// freshly started editor does them (no font, glyph or picture made yet), and
// the same in later windows of the process: run by BM_FirstUseInNewProcess
// (WindowBench.cpp), once per figure, on the files of its work folder.
//
//   bench_first_use <work folder> <layout> <fields>
//
// prints "first: <open> <zoom> <save>" (the zoom change to 75 %) and
// "warm: <open> <zoom> <save>" (the medians of three more windows), in
// milliseconds, and ends with 0 when every step was done and painted.
//
//   bench_first_use --decode <page>
//
// is the floor of that first Open, timed as it is: the bare decode of the
// page as the first thing of a new process (the image readers loaded and
// set up then, as the first Open has them), printed as
// "first_decode: <ms>", and 0 when the page was decoded.

#include "BenchFixture.h"

#include "platform/controls/widgets/QtImageCodec.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

double MedianMs(std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2] * 1000;
}

bool Done(const bench::FamilyRun& run) { return run.open > 0 && run.zoomOut > 0 && run.save > 0; }

}  // namespace

int main(int argc, char** argv) {
    const bool decodeOnly = argc == 3 && std::strcmp(argv[1], "--decode") == 0;
    if (argc != 4 && !decodeOnly) {
        std::fprintf(stderr, "usage: bench_first_use WORK-FOLDER LAYOUT FIELDS | --decode PAGE\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LimitImageReadersToTheLargestPage();
    if (decodeOnly) {
        QtImageCodec codec;
        const std::int64_t start = bench::NowNs();
        const bool decoded = codec.Load(QString::fromLocal8Bit(argv[2])).has_value();
        const double seconds = bench::SecondsSince(start);
        if (!decoded) return 1;
        std::printf("first_decode: %.3f\n", seconds * 1000);
        return 0;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString layout = QString::fromLocal8Bit(argv[2]);
    const int fields = QString::fromLatin1(argv[3]).toInt();
    const QString name = QStringLiteral("first_use_%1_%2").arg(QCoreApplication::applicationPid()).arg(QFileInfo(layout).fileName());
    const QString copy = bench::ScratchCopy(layout, name, folder);
    if (copy.isEmpty()) return 1;
    const bench::FamilyRun first = bench::RunFamily(copy, fields, folder);
    std::vector<double> opens, zooms, saves;
    for (int i = 0; i < 3 && Done(first); ++i) {
        const bench::FamilyRun warm = bench::RunFamily(copy, fields, folder);
        if (!Done(warm)) return 1;
        opens.push_back(warm.open);
        zooms.push_back(warm.zoomOut);
        saves.push_back(warm.save);
    }
    QFile::remove(copy);
    if (!Done(first)) return 1;
    std::printf("first: %.3f %.3f %.3f\n", first.open * 1000, first.zoomOut * 1000, first.save * 1000);
    std::printf("warm: %.3f %.3f %.3f\n", MedianMs(opens), MedianMs(zooms), MedianMs(saves));
    return 0;
}
