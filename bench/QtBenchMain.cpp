// The main function of the benchmarks that need a Qt application: widgets
// are drawn offscreen unless a platform is named.
#include "BenchRun.h"

#include "platform/controls/widgets/QtImageCodec.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the editor does at its start: the largest page is decoded.
    LimitImageReadersToTheLargestPage();
    return bench::RunBenchmarks(argc, argv);
}
