// A one-page A4 PDF turned into the base image's TIFF by the printer-driver
// route, side by side in one run with what it cannot go faster than:
// - backend: the driver program alone, started as CUPS starts it, on the
//   same PDF (process start to exit: read the block, render page 1 at
//   288 dpi, write the TIFF);
// - scheduler: the same job through the private CUPS scheduler's queue,
//   submitted as the editor's print engine submits it (the job created, the
//   block bound to it, then the document sent) and timed to the moment the
//   driver puts its page in place, which the page's folder tells: nothing
//   asks the scheduler anything meanwhile (SchedulerRun.h);
// - conversion: ConvertTiffFromPDF with the editor's real engine, shared
//   block and CUPS spooler, from the call to its return.
// The driver writes a page only for the job its block is bound to, so each
// of the three binds its own block first. The goal: the conversion takes at
// most its polling interval (100 ms) longer than the scheduler's run of the
// job, which is the driver's own work plus the scheduler's part. The
// conversion cannot end before its page is in place, so what it adds falls
// below zero only by the spread of the driver's own time.

#include "BenchRun.h"
#include "PrivateCupsServer.h"
#include "SchedulerRun.h"
#include "TestPdf.h"
#include "TsComMem.h"
#include "editor/PdfConversion.h"
#include "editor/PdfDriverConversion.h"
#include "layoutfile/LayoutFixture.h"
#include "platform/system/CupsConnection.h"
#include "platform/system/CupsSpooler.h"
#include "platform/system/ImageEngines.h"
#include "platform/system/SharedMemoryLibrary.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kQueue = "VelmoraTiff";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t m = values.size() / 2;
    return values.size() % 2 == 1 ? values[m] : (values[m - 1] + values[m]) / 2;
}

// A block of this process announcing `base` in `folder`, and its ticket
// (good for one job).
QByteArray Announce(std::int32_t& handle, const QString& folder, const char* base) {
    TSLCreateCommonMemory(&handle);
    TSLSetCommonMemory(0, 1124, QFile::encodeName(folder + u'/').constData(), base);
    char ticket[TSL_TICKET_BYTES] = {};
    TSLGetCommonMemoryTicket(ticket, sizeof ticket);
    return ticket;
}

// Binds the block created last to the job `jobId` of the scheduler at
// `scheduler` whose document has the SHA-256 digest `digest`, as the
// editor's print engine does before it sends the document.
bool BindBlock(int jobId, const QByteArray& scheduler, const QByteArray& digest) {
    return digest.size() == TSL_DIGEST_BYTES &&
           TSLSetCommonMemoryJob(jobId, scheduler.constData(),
                                 reinterpret_cast<const unsigned char*>(digest.constData())) == 0;
}

void BM_PdfDriverRoute(benchmark::State& state) {
    velmora::testsupport::PrivateCupsServer server;
    QString error;
    if (!server.Start(error) || !server.AddBackendQueue(QString::fromLatin1(kQueue), QStringLiteral(VELMORA_TIFF_BACKEND),
                                                        QStringLiteral("velmoratiff"), error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    LayoutFixture f;
    TestContext& t = f.t;
    EditorContext& ctx = f.ctx;
    QString pdf = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");
    if (!QFileInfo::exists(pdf)) {
        pdf = t.Path(QStringLiteral("square.pdf"));
        velmora::testsupport::WriteFile(pdf, velmora::testsupport::SquarePdf());
    }
    t.SetRegistry(QStringLiteral("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=%1\r\n").arg(t.dir.path()));
    setenv("VELMORA_REGISTRY", QFile::encodeName(t.Path(QStringLiteral("registry.ini"))).constData(), 1);
    t.WriteFile(QStringLiteral("PrintInfo.ini"), QStringLiteral("[Print]\r\nDrvNameTessaline=%1\r\n").arg(QLatin1String(kQueue)));
    ctx.editor.DriverPrinterName = QString::fromLatin1(kQueue);
    ctx.services.engines = std::make_unique<DynamicImageEngines>(QStringLiteral(VELMORA_LIBRARY_DIR));
    ctx.services.sharedMemory = std::make_unique<DynamicSharedMemoryLibrary>(QStringLiteral(VELMORA_LIBRARY_DIR));
    ctx.services.spooler = std::make_unique<CupsSpooler>();
    ctx.services.conversionWait = std::make_unique<printqueue::SystemQueueWait>();
    ctx.editor.baseImage.BaseImagePath = pdf;
    // The conversion's page, before the editor puts it in place, and the
    // pages of the driver alone and of the scheduler's run.
    const QString converted = t.Path(QStringLiteral("TEMP/dummy.converting.tif"));
    const QString direct = t.Path(QStringLiteral("direct"));
    QDir().mkpath(direct);
    const QString directPage = direct + QStringLiteral("/page.tif");
    const QByteArray user = getpwuid(geteuid())->pw_name;
    const QByteArray scheduler = QFile::encodeName(server.SocketPath());
    QByteArray digest;
    if (QFile file(pdf); file.open(QIODevice::ReadOnly)) {
        digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    // The job number the driver alone is started with, as CUPS would start
    // it for that job; its block is bound to that number on this scheduler.
    constexpr int kDirectJob = 1;

    // Each step gives its milliseconds, or -1 with `why` set when it wrote
    // no page.
    std::string why;
    // The driver program alone, for a job its block is bound to.
    const auto runBackend = [&] {
        std::int32_t handle = 0;
        const QByteArray ticket = Announce(handle, direct, "page");
        QFile::remove(directPage);
        if (!BindBlock(kDirectJob, scheduler, digest)) {
            TSLFreeCommonMemory(handle);
            why = "the block could not be bound to the driver's job";
            return -1.0;
        }
        QProcess backend;
        const auto start = Clock::now();
        backend.start(QStringLiteral(VELMORA_TIFF_BACKEND),
                      {QString::number(kDirectJob), QString::fromLocal8Bit(user), QStringLiteral("page"),
                       QStringLiteral("1"), QStringLiteral(TSL_TICKET_OPTION "=") + QString::fromLatin1(ticket), pdf});
        const bool ran = backend.waitForFinished(60000) && backend.exitStatus() == QProcess::NormalExit &&
                         backend.exitCode() == 0;
        const double ms = Ms(Clock::now() - start);
        TSLFreeCommonMemory(handle);
        if (!ran || !QFileInfo::exists(directPage)) {
            why = "the driver alone wrote no page: " + backend.readAllStandardError().trimmed().toStdString();
            return -1.0;
        }
        return ms;
    };
    // The same job through the scheduler: created, the block bound to it,
    // the document sent, timed to its page in place; then, untimed, the
    // job's end, so that the next step finds the queue idle.
    const auto runScheduler = [&] {
        std::int32_t handle = 0;
        QFile::remove(directPage);
        const QByteArray ticket = Announce(handle, direct, "page");
        const bench::SchedulerRun run = bench::RunJobToPage(
            server, kQueue, pdf, {{QByteArray(TSL_TICKET_OPTION), ticket}},
            [](const CreatedJob& job, QString& error) {
                if (BindBlock(job.id, job.scheduler, job.documentDigest)) return true;
                error = QStringLiteral("the block could not be bound to job %1").arg(job.id);
                return false;
            },
            direct, QStringLiteral("page.tif"), std::chrono::seconds(60));
        const velmora::testsupport::PrivateJobResult ended =
            run.jobId > 0 ? server.WaitForJobEnd(run.jobId, std::chrono::seconds(60))
                          : velmora::testsupport::PrivateJobResult{};
        TSLFreeCommonMemory(handle);
        if (run.ms < 0) {
            why = run.error.toStdString();
            return -1.0;
        }
        if (!ended.completed) {
            why = ended.error.isEmpty() ? "the scheduler's run of the job wrote its page but did not complete"
                                        : ended.error.toStdString();
            return -1.0;
        }
        return run.ms;
    };
    // The editor's conversion.
    const auto runConversion = [&] {
        QString unused;
        QFile::remove(converted);
        const auto start = Clock::now();
        const bool ok = ConvertTiffFromPDF(ctx, unused);
        const double ms = Ms(Clock::now() - start);
        if (!ok || !QFileInfo::exists(converted)) {
            why = "the conversion wrote no page";
            return -1.0;
        }
        return ms;
    };

    std::vector<double> backendMs, schedulerMs, conversionMs, addedMs;
    double firstConversion = 0, firstAdded = 0;
    // The process's first conversion goes first of all; after it the
    // scheduler's run and the conversion go first in turn, so that the
    // machine's load drifting within an iteration moves both alike.
    bool conversionFirst = true;
    for (auto _ : state) {
        const double b = runBackend();
        double s = -1, c = -1;
        if (b > 0 && conversionFirst) {
            c = runConversion();
            if (c > 0) s = runScheduler();
        } else if (b > 0) {
            s = runScheduler();
            if (s > 0) c = runConversion();
        }
        conversionFirst = !conversionFirst;
        if (b <= 0 || s <= 0 || c <= 0) {
            state.SkipWithError(why.c_str());
            break;
        }
        state.SetIterationTime(c / 1000.0);
        if (firstConversion == 0) {
            firstConversion = c;
            firstAdded = c - s;
            continue;
        }
        backendMs.push_back(b);
        schedulerMs.push_back(s);
        conversionMs.push_back(c);
        addedMs.push_back(c - s);
    }
    // The warm medians leave the process's first iteration out: what the
    // watch adds is each iteration's conversion over its own scheduler's
    // run, with its lowest and highest iteration as its spread.
    if (!addedMs.empty()) {
        state.counters["backend_ms"] = Median(backendMs);
        state.counters["scheduler_ms"] = Median(schedulerMs);
        state.counters["conversion_ms"] = Median(conversionMs);
        state.counters["x_floor"] = Median(conversionMs) / Median(schedulerMs);
        state.counters["watch_added_ms"] = Median(addedMs);
        state.counters["watch_added_min_ms"] = *std::min_element(addedMs.begin(), addedMs.end());
        state.counters["watch_added_max_ms"] = *std::max_element(addedMs.begin(), addedMs.end());
        state.counters["first_conversion_ms"] = firstConversion;
        state.counters["first_watch_added_ms"] = firstAdded;
        state.counters["poll_ms"] = static_cast<double>(DriverJobWatchSettings().pollInterval.count());
    }
    unsetenv("VELMORA_REGISTRY");
}

BENCHMARK(BM_PdfDriverRoute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
