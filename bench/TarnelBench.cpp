// tarnel printing a one-page office document on a private CUPS scheduler,
// and how much of that run is tarnel's own work. The soffice that tarnel
// starts is a stand-in first in PATH that notes the time on entry and exit
// and runs the real one in between: LibreOffice's share is that span, the
// rest of the whole process's time (start to exit, as its caller sees it) is
// tarnel's own, split into the part before LibreOffice (start-up, the kept
// profile's copy) and the part after it (the PDF's check, the hand-over to
// CUPS, the queue watch, the folder's removal).

#include "BenchRun.h"
#include "PrivateCupsServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const char* const kDocuments[] = {"hello.docx", "hello.xls", "hello.ppt"};

// Writes the entry and exit times (seconds since the epoch, bash's own clock:
// no process is started for them) to $TARNEL_BENCH_LOG.
constexpr const char* kTimedSoffice = R"(#!/bin/bash
echo "$EPOCHREALTIME" >> "$TARNEL_BENCH_LOG"
"$REAL_SOFFICE" "$@"
status=$?
echo "$EPOCHREALTIME" >> "$TARNEL_BENCH_LOG"
exit $status
)";

double EpochSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct Span {
    double start = 0, end = 0;
};

void BM_TarnelOfficeDocument(benchmark::State& state) {
    const QString document =
        QStringLiteral(VELMORA_PRINT_DATA "/") + QLatin1String(kDocuments[state.range(0)]);
    state.SetLabel(kDocuments[state.range(0)]);
    velmora::testsupport::PrivateCupsServer server;
    QString error;
    if (!server.Start(error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    QTemporaryDir bin, cache;
    const QString realSoffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QFile script(bin.filePath(QStringLiteral("soffice")));
    if (realSoffice.isEmpty() || !script.open(QIODevice::WriteOnly) || script.write(kTimedSoffice) < 0) {
        state.SkipWithError("LibreOffice (soffice) is not installed or the stand-in cannot be written");
        return;
    }
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString log = bin.filePath(QStringLiteral("soffice.log"));
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("REAL_SOFFICE"), realSoffice);
    env.insert(QStringLiteral("TARNEL_BENCH_LOG"), log);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());

    // One run of tarnel and the span of its LibreOffice; false on failure.
    const auto run = [&](Span& whole, Span& office) {
        QFile::remove(log);
        QProcess p;
        p.setProcessEnvironment(env);
        whole.start = EpochSeconds();
        p.start(QStringLiteral(TARNEL_PATH), {document});
        const bool ok = p.waitForStarted(10000) && p.waitForFinished(300000) &&
                        p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        whole.end = EpochSeconds();
        QFile f(log);
        const QList<QByteArray> stamps = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().split('\n')
                                                                      : QList<QByteArray>();
        if (!ok || stamps.size() != 2) {
            state.SkipWithError(("tarnel failed: " + p.readAllStandardError()).constData());
            return false;
        }
        office = {stamps[0].toDouble(), stamps[1].toDouble()};
        return true;
    };

    // One untimed run: tarnel's kept LibreOffice profile exists afterwards,
    // as it does for a user who has printed before.
    Span whole, office;
    if (!run(whole, office)) return;

    double tarnel = 0, soffice = 0, before = 0, after = 0;
    for (auto _ : state) {
        if (!run(whole, office)) return;
        state.SetIterationTime(whole.end - whole.start);
        tarnel += whole.end - whole.start;
        soffice += office.end - office.start;
        before += office.start - whole.start;
        after += whole.end - office.end;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tarnel_s"] = tarnel / n;
    state.counters["soffice_s"] = soffice / n;
    state.counters["own_s"] = (tarnel - soffice) / n;
    state.counters["own_before_s"] = before / n;
    state.counters["own_after_s"] = after / n;
}
BENCHMARK(BM_TarnelOfficeDocument)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
