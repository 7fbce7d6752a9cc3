// The main function of the benchmarks that need a Qt application: widgets
// are drawn offscreen unless a platform is named.
#include "platform/controls/widgets/QtImageCodec.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the editor does at its start: the largest page is decoded.
    LimitImageReadersToTheLargestPage();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
