// A one-page A4 PDF turned into the base image's TIFF by the printer-driver
// route, side by side in one run with what it cannot go faster than:
// - backend: the driver program alone, started as CUPS starts it, on the
//   same PDF (process start to exit: read the block, render page 1 at
//   288 dpi, write the TIFF);
// - scheduler: the same job through the private CUPS scheduler's queue,
//   submitted and watched by a plain reader polling every 2 ms;
// - conversion: ConvertTiffFromPDF with the editor's real engine, shared
//   block and CUPS spooler, from the call to its return.
// The goal: the conversion takes at most its polling interval (100 ms)
// longer than the scheduler's run of the job, which is the driver's own
// work plus the scheduler's part.

#include "PrivateCupsServer.h"
#include "TestPdf.h"
#include "TsComMem.h"
#include "editor/PdfConversion.h"
#include "editor/PdfDriverConversion.h"
#include "layoutfile/LayoutFixture.h"
#include "platform/system/CupsSpooler.h"
#include "platform/system/ImageEngines.h"
#include "platform/system/SharedMemoryLibrary.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kQueue = "VelmoraTiff";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A block of this process announcing `base` in `folder`, and its ticket
// (good for one job).
QByteArray Announce(std::int32_t& handle, const QString& folder, const char* base) {
    TSLCreateCommonMemory(&handle);
    TSLSetCommonMemory(0, 1124, QFile::encodeName(folder + u'/').constData(), base);
    char ticket[TSL_TICKET_BYTES] = {};
    TSLGetCommonMemoryTicket(ticket, sizeof ticket);
    return ticket;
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
    // The conversion's page, before the editor puts it in place.
    const QString converted = t.Path(QStringLiteral("TEMP/dummy.converting.tif"));
    const QString direct = t.Path(QStringLiteral("direct"));
    QDir().mkpath(direct);
    const QByteArray user = getpwuid(geteuid())->pw_name;

    double backendMs = 0, schedulerMs = 0, conversionMs = 0;
    for (auto _ : state) {
        // The driver program alone.
        std::int32_t handle = 0;
        const QByteArray ticket = Announce(handle, direct, "page");
        QProcess backend;
        auto start = Clock::now();
        backend.start(QStringLiteral(VELMORA_TIFF_BACKEND),
                      {QStringLiteral("1"), QString::fromLocal8Bit(user), QStringLiteral("page"), QStringLiteral("1"),
                       QStringLiteral(TSL_TICKET_OPTION "=") + QString::fromLatin1(ticket), pdf});
        const bool ran = backend.waitForFinished(60000) && backend.exitCode() == 0;
        const double b = Ms(Clock::now() - start);
        TSLFreeCommonMemory(handle);

        // The same job through the scheduler, watched by a plain reader.
        cups_option_t* options = nullptr;
        const int optionCount = cupsAddOption(TSL_TICKET_OPTION, Announce(handle, direct, "page").constData(), 0, &options);
        start = Clock::now();
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, kQueue, QFile::encodeName(pdf).constData(), "page",
                                       optionCount, options);
        cupsFreeOptions(optionCount, options);
        int jobState = 0;
        while (job > 0 && jobState < IPP_JSTATE_CANCELED && Clock::now() - start < std::chrono::seconds(60)) {
            cups_job_t* jobs = nullptr;
            const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
            for (int i = 0; i < n; ++i) {
                if (jobs[i].id == job) jobState = jobs[i].state;
            }
            cupsFreeJobs(n, jobs);
            if (jobState < IPP_JSTATE_CANCELED) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double s = Ms(Clock::now() - start);
        TSLFreeCommonMemory(handle);
        if (!ran || jobState != IPP_JSTATE_COMPLETED) {
            state.SkipWithError("the driver did not write the page");
            break;
        }

        // The editor's conversion.
        QString unused;
        start = Clock::now();
        const bool ok = ConvertTiffFromPDF(ctx, unused);
        const double c = Ms(Clock::now() - start);
        if (!ok || !QFileInfo::exists(converted)) {
            state.SkipWithError("the conversion wrote no page");
            break;
        }
        state.SetIterationTime(c / 1000.0);
        backendMs += b;
        schedulerMs += s;
        conversionMs += c;
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["backend_ms"] = backendMs / n;
        state.counters["scheduler_ms"] = schedulerMs / n;
        state.counters["conversion_ms"] = conversionMs / n;
        state.counters["watch_added_ms"] = (conversionMs - schedulerMs) / n;
        state.counters["poll_ms"] = static_cast<double>(DriverJobWatchSettings().pollInterval.count());
    }
    unsetenv("VELMORA_REGISTRY");
}

BENCHMARK(BM_PdfDriverRoute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
