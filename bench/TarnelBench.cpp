// tarnel printing a one-page word-processor document on a private CUPS
// scheduler, side by side with LibreOffice's own conversion of the same
// document (soffice --headless --convert-to pdf): the goal is the
// conversion's time plus at most 0.5 s. Whole processes, timed from start to
// exit, run in turn so that both see the same machine.

#include "PrivateCupsServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const QString kDocument = QStringLiteral(VELMORA_PRINT_DATA "/hello.docx");

double RunSeconds(const QString& program, const QStringList& args, benchmark::State& state) {
    QProcess p;
    const auto start = std::chrono::steady_clock::now();
    p.start(program, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(300000) || p.exitCode() != 0) {
        state.SkipWithError((program + QStringLiteral(" failed: ") +
                             QString::fromLocal8Bit(p.readAllStandardError()))
                                .toStdString()
                                .c_str());
        return 0;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TarnelWordDocumentVsSofficeConvert(benchmark::State& state) {
    velmora::testsupport::PrivateCupsServer server;
    QString error;
    if (!server.Start(error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    QTemporaryDir out;
    // One untimed run of each: the user's LibreOffice profile and tarnel's
    // kept profile exist afterwards, as they do for a user who has run them.
    const QStringList sofficeArgs{QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                  QStringLiteral("pdf"), QStringLiteral("--outdir"), out.path(),
                                  kDocument};
    RunSeconds(QStringLiteral("soffice"), sofficeArgs, state);
    RunSeconds(QStringLiteral(TARNEL_PATH), {kDocument}, state);

    double tarnelTotal = 0, sofficeTotal = 0;
    for (auto _ : state) {
        const double t = RunSeconds(QStringLiteral(TARNEL_PATH), {kDocument}, state);
        const double s = RunSeconds(QStringLiteral("soffice"), sofficeArgs, state);
        state.SetIterationTime(t);
        tarnelTotal += t;
        sofficeTotal += s;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tarnel_s"] = tarnelTotal / n;
    state.counters["soffice_s"] = sofficeTotal / n;
    state.counters["margin_s"] = (tarnelTotal - sofficeTotal) / n;  // goal: at most 0.5
}
BENCHMARK(BM_TarnelWordDocumentVsSofficeConvert)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
