// The libraries the editor maps only when it needs them: the PDF renderer
// module (poppler) and the CUPS module, reached through the program's own
// classes that load them from the program's folder (with the real renderer,
// a private CUPS scheduler and stand-in print servers), and the answers the
// program gives when a module is missing or is not one.

#include "editor/PdfConversion.h"
#include "fakes/EnvironmentScope.h"
#include "fakes/ImageInk.h"
#include "fakes/TestContext.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CupsModule.h"
#include "platform/system/ImageEngines.h"
#include "platform/system/PopplerRenderProbe.h"
#include "platform/system/RenderedPdfDocuments.h"
#include "PrivateCupsServer.h"
#include "StandInPrintServer.h"
#include "TestPdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using velmora::testsupport::PrivateCupsServer;

const QString kSamplePdf = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

// A program folder of its own, holding what a case puts there.
struct ProgramFolderCopy {
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
    void Touch(const QString& name, const QByteArray& bytes = QByteArray()) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
    }
    void CopyBuilt(const QString& built, const QString& as) const {
        ASSERT_TRUE(QFile::copy(QDir(ProgramFolder()).filePath(built), Path(as)))
            << built.toStdString() << " is not in the program folder";
    }
};

// The conversion of the direct PDF route in a fresh context whose
// documents come from the renderer module in `folder`.
struct DirectRoute {
    explicit DirectRoute(const QString& folder) {
        t.ctx.frmMain.WorkFolderName = t.dir.path();
        QDir(t.dir.path()).mkpath(QStringLiteral("TEMP"));
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
        t.ctx.frmMain.LedClipBoard.SetCodec(&codec);
        t.ctx.services.pdfDocuments = std::make_unique<DynamicPdfDocuments>(folder);
    }
    QString Target() const { return t.Path(QStringLiteral("TEMP/dummy.tif")); }
    TestContext t;
    QtImageCodec codec;
};

}  // namespace

// The sample page through the module beside the program: its size, its
// picture as one of the program's own (the work area and the TIFF writer
// read the pixels); a file that is no PDF opens as nothing and the module
// stays usable.
TEST(RendererModule, RendersTheSamplePageAsTheProgramsOwnPicture) {
    ASSERT_TRUE(QFileInfo::exists(kSamplePdf)) << "the sample PDF is missing";
    DynamicPdfDocuments documents(ProgramFolder());
    const std::unique_ptr<PdfDocument> document = documents.Open(kSamplePdf);
    ASSERT_TRUE(document) << "the sample PDF did not open";
    const std::optional<PdfPageSize> size = document->FirstPageSize();
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->width, 595.3, 0.5);
    EXPECT_NEAR(size->height, 841.9, 0.5);

    const std::optional<LoadedImage> page = document->RenderFirstPage(144, 1191, 1684);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->info.Width, 1191);
    EXPECT_EQ(page->info.Height, 1684);
    EXPECT_EQ(page->info.XRes, 144);
    EXPECT_EQ(page->info.YRes, 144);
    const QImage* pixels = QtImageCodec::PixelsOf(*page);
    ASSERT_NE(pixels, nullptr) << "the picture is not one the program's codec can read";
    EXPECT_EQ(pixels->size(), QSize(1191, 1684));
    EXPECT_GT(InkShare(*pixels), 0.001) << "the page came out blank";

    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("note.pdf")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a PDF\n");
    text.close();
    EXPECT_FALSE(documents.Open(text.fileName()));
    EXPECT_FALSE(documents.Open(dir.filePath(QStringLiteral("missing.pdf"))));
    EXPECT_TRUE(documents.Open(kSamplePdf));
}

// The whole direct route on the module: the page becomes the TIFF and the
// work area's picture, with no message.
TEST(RendererModule, TheDirectRouteConvertsTheSamplePage) {
    DirectRoute route(ProgramFolder());
    QString refusal;
    ASSERT_EQ(ConvertPDFAcrobat(route.t.ctx, kSamplePdf, route.Target(), refusal), 0)
        << route.t.messages->Texts().join(u'\n').toStdString();
    EXPECT_TRUE(route.t.messages->calls.empty());
    const QImage written(route.Target());
    ASSERT_FALSE(written.isNull()) << "no TIFF was written";
    EXPECT_EQ(written.size(), QSize(2380, 3368));  // 595 x 842 whole points at 288 dpi
    const ImagingControlModel& area = route.t.ctx.frmMain.ledWorkArea;
    EXPECT_EQ(area.BitmapWidth, 2380);
    EXPECT_EQ(area.BitmapXRes, 288);
    ASSERT_NE(QtImageCodec::PixelsOf(area.Image()), nullptr);
}

// A program folder without the module, or with a file of its name that is
// no library or is a library without the entry: the route fails the way a
// missing library of the program does (error 53 under the procedure's
// name), and nothing is converted.
TEST(RendererModule, AMissingOrForeignModuleFailsLikeAMissingLibrary) {
    struct Case {
        const char* name;
        std::function<void(const ProgramFolderCopy&)> fill;
    } cases[] = {
        {"no module", [](const ProgramFolderCopy&) {}},
        {"not a library", [](const ProgramFolderCopy& f) { f.Touch("libvelmora_poppler.so", "text\n"); }},
        {"a library without the entry",
         [](const ProgramFolderCopy& f) { f.CopyBuilt("libTsComMem.so", "libvelmora_poppler.so"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolderCopy folder;
        c.fill(folder);
        DirectRoute route(folder.dir.path());
        QString refusal;
        EXPECT_EQ(ConvertPDFAcrobat(route.t.ctx, kSamplePdf, route.Target(), refusal), -1);
        EXPECT_EQ(route.t.messages->Texts(),
                  QStringList{QStringLiteral("DLL 'velmora_poppler' が見つかりません。 ConvertPDFAcrobat")});
        EXPECT_FALSE(QFileInfo::exists(route.Target()));

        DynamicPdfDocuments documents(folder.dir.path());
        try {
            documents.Open(kSamplePdf);
            ADD_FAILURE() << "opened without the module";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, VbError::FileNotFound);
        }
    }
}

// The renderer counts as installed when the module lies in the program's
// folder and poppler's library in one of the loader's folders; nothing is
// loaded to answer.
TEST(RendererProbe, NeedsTheModuleBesideTheProgramAndPopplerOnTheLoadersPath) {
    ProgramFolderCopy withModule;
    withModule.Touch("libvelmora_poppler.so");
    ProgramFolderCopy withoutModule;
    withoutModule.Touch("libvelmora_cups.so");
    QTemporaryDir empty;
    QTemporaryDir libraries;
    QFile(libraries.filePath("libpoppler-qt6.so.3")).open(QIODevice::WriteOnly);
    QTemporaryDir otherVersion;
    QFile(otherVersion.filePath("libpoppler-qt6.so.2")).open(QIODevice::WriteOnly);

    struct Case {
        const char* name;
        QString folder;
        QStringList search;
        bool installed;
    } cases[] = {
        {"both", withModule.dir.path(), {empty.path(), libraries.path()}, true},
        {"library first", withModule.dir.path(), {libraries.path(), empty.path()}, true},
        {"no module", withoutModule.dir.path(), {libraries.path()}, false},
        {"no library", withModule.dir.path(), {empty.path(), otherVersion.path()}, false},
        {"no search folder", withModule.dir.path(), {}, false},
        {"no program folder", QString(), {libraries.path()}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PopplerRenderProbe(c.folder, c.search).RendererInstalled(), c.installed) << c.name;
    }
    // This machine's own answer: the module is built beside the program and
    // poppler is installed in the system's folder.
    EXPECT_TRUE(PopplerRenderProbe().RendererInstalled());
}

TEST(RendererProbe, SearchesTheLibraryPathBeforeTheSystemsFolders) {
    const QStringList folders = PopplerRenderProbe::SearchFolders("/opt/a::/opt/b;/opt/c:");
    ASSERT_GE(folders.size(), 4);
    EXPECT_EQ(folders.mid(0, 3), (QStringList{"/opt/a", "/opt/b", "/opt/c"}));
    EXPECT_EQ(folders.mid(3), PopplerRenderProbe::SearchFolders(QByteArray()));
    const QStringList system = PopplerRenderProbe::SearchFolders(QByteArray());
    EXPECT_TRUE(system.contains("/usr/lib") && system.contains("/usr/local/lib") && system.contains("/lib64"));
    // The multiarch folder of this build comes first, where Debian keeps
    // its libraries.
    EXPECT_TRUE(system.front().startsWith("/lib/") && system.front() != "/lib/") << system.front().toStdString();
}

// The printers and a print queue through the CUPS module beside the program,
// on a private scheduler: its queue is listed and is the default, a job of
// the sample PDF is watched to its end; an unknown printer does not open.
TEST(CupsModule, ListsPrintersAndWatchesAJobOnARealScheduler) {
    PrivateCupsServer server;
    QString error;
    ASSERT_TRUE(server.Start(error)) << "the private CUPS scheduler did not start: " << error.toStdString();
    const auto cups = std::make_shared<CupsModule>(ProgramFolder());
    DynamicPrinterList printers(cups);
    DynamicSpooler spooler(cups);

    EXPECT_EQ(printers.InstalledPrinters(), QStringList{server.QueueName()});
    EXPECT_EQ(spooler.DefaultPrinterName(), server.QueueName());
    EXPECT_EQ(spooler.MissingDefault(), QString());
    {
        // A default set to a queue the server does not have: none, and why.
        const QByteArray lpdest = qgetenv("LPDEST");
        qputenv("LPDEST", "NoSuchQueue");
        EXPECT_EQ(spooler.DefaultPrinterName(), QString());
        EXPECT_EQ(spooler.MissingDefault(),
                  QStringLiteral("LPDEST names the default destination \"NoSuchQueue\", which the print server does not have"));
        qputenv("LPDEST", lpdest);
    }
    EXPECT_EQ(spooler.OpenPrinter(QStringLiteral("NoSuchQueue")), 0);
    const printqueue::PrinterHandle printer = spooler.OpenPrinter(server.QueueName());
    ASSERT_NE(printer, 0);
    ASSERT_TRUE(spooler.GetPrinter(printer));

    const std::optional<int> job = server.PrintFile(kSamplePdf, error);
    ASSERT_TRUE(job) << error.toStdString();
    const auto result = server.WaitForJob(*job);
    ASSERT_TRUE(result.completed) << result.error.toStdString();
    const std::optional<std::vector<printqueue::JOB_INFO_1>> jobs = spooler.EnumJobs(printer);
    ASSERT_TRUE(jobs);
    ASSERT_EQ(jobs->size(), 1u);
    EXPECT_EQ(jobs->front().JobId, *job);
    EXPECT_TRUE(jobs->front().Status & printqueue::JOB_STATUS_PRINTED) << jobs->front().Status;
    const std::optional<printqueue::JOB_INFO_1> watched = spooler.GetJob(printer, *job);
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->Status & printqueue::JOB_STATUS_PRINTED) << watched->Status;

    spooler.ClosePrinter(printer);
    EXPECT_FALSE(spooler.GetPrinter(printer));
}

// Through the module the editor hears what the spooler itself says: the
// reason a failed job's backend gave, and, once the server has gone, that
// the server was at fault rather than that the queue is empty.
TEST(CupsModule, PassesOnWhyAJobFailedAndThatTheServerIsGone) {
    PrivateCupsServer server;
    QString error;
    ASSERT_TRUE(server.Start(error)) << "the private CUPS scheduler did not start: " << error.toStdString();
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString refuser = bin.filePath(QStringLiteral("refusing-backend"));
    {
        QFile script(refuser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "[ $# -eq 0 ] && { echo 'direct refusing \"Refusing\" \"Refusing\"'; exit 0; }\n"
                     "echo 'ERROR: the test backend refuses every job' >&2\n"
                     "exit 1\n");
    }
    ASSERT_TRUE(QFile::setPermissions(refuser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(server.AddBackendQueue(QStringLiteral("Refusing"), refuser, QStringLiteral("refusing"), error))
        << error.toStdString();

    const auto cups = std::make_shared<CupsModule>(ProgramFolder());
    DynamicSpooler spooler(cups);
    const printqueue::PrinterHandle printer = spooler.OpenPrinter(QStringLiteral("Refusing"));
    ASSERT_NE(printer, 0);
    const std::optional<int> job = server.PrintFile(kSamplePdf, error, QStringLiteral("Refusing"));
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_FALSE(server.WaitForJob(*job).completed);
    EXPECT_TRUE(spooler.JobStatusText(printer, *job).contains(QStringLiteral("refuses every job")))
        << spooler.JobStatusText(printer, *job).toStdString();
    EXPECT_TRUE(spooler.ServerFailure().isEmpty()) << spooler.ServerFailure().toStdString();

    server.Halt();
    EXPECT_FALSE(spooler.EnumJobs(printer));
    EXPECT_FALSE(spooler.ServerFailure().isEmpty());
    server.Stop();
}

// Without a usable module the printers and queues answer as when no CUPS
// server can be reached, though one runs: no printers, no default, nothing
// opens or reads.
TEST(CupsModule, AMissingOrForeignModuleAnswersLikeAnUnreachableServer) {
    PrivateCupsServer server;
    QString error;
    ASSERT_TRUE(server.Start(error)) << "the private CUPS scheduler did not start: " << error.toStdString();
    struct Case {
        const char* name;
        std::function<void(const ProgramFolderCopy&)> fill;
    } cases[] = {
        {"no module", [](const ProgramFolderCopy&) {}},
        {"not a library", [](const ProgramFolderCopy& f) { f.Touch("libvelmora_cups.so", "text\n"); }},
        {"the renderer module in its place",
         [](const ProgramFolderCopy& f) { f.CopyBuilt("libvelmora_poppler.so", "libvelmora_cups.so"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolderCopy folder;
        c.fill(folder);
        const auto cups = std::make_shared<CupsModule>(folder.dir.path());
        DynamicPrinterList printers(cups);
        DynamicSpooler spooler(cups);
        EXPECT_TRUE(printers.InstalledPrinters().isEmpty());
        EXPECT_TRUE(spooler.DefaultPrinterName().isEmpty());
        EXPECT_EQ(spooler.OpenPrinter(server.QueueName()), 0);
        EXPECT_FALSE(spooler.GetPrinter(1));
        EXPECT_FALSE(spooler.EnumJobs(1));
        EXPECT_FALSE(spooler.GetJob(1, 1));
        spooler.ClosePrinter(1);
    }
}

// With a `whileWaiting` given (the editor's repaint), the module's spooler
// and the work handed to its RunBeside (the print engine's hand-off of a
// PDF) ask the print server on a thread of their own while the calling
// thread only does its `whileWaiting`; that thread reaches the server the
// calling thread names, as the user it names, not those of the environment
// (libcups keeps both for each thread). The stand-in this thread names has
// the queue and gets the job, made as this thread's user. A request whose
// answer's head never ends is given up at the spooler's limit, the calling
// thread doing its `whileWaiting` throughout.
TEST(CupsModule, AsksBesideTheCallerWithItsServerAndUserWhileTheCallerWaits) {
    using velmora::testsupport::StandInPrintServer;
    StandInPrintServer named;
    StandInPrintServer elsewhere("Elsewhere");
    QString error;
    ASSERT_TRUE(named.Start(error)) << error.toStdString();
    ASSERT_TRUE(elsewhere.Start(error)) << error.toStdString();
    named.RemoveJob();
    // The hand-off's queue is "Q", named in the work folder's print settings.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString registry = work.filePath(QStringLiteral("registry.ini"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(
        registry, "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" + QFile::encodeName(work.path()) + "\r\n"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(work.filePath(QStringLiteral("PrintInfo.ini")),
                                                "[Print]\r\nDrvNameTessaline=Q\r\n"));
    const QString pdf = work.filePath(QStringLiteral("page.pdf"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(pdf, velmora::testsupport::SquarePdf()));
    const EnvironmentScope environment{{"VELMORA_REGISTRY", QFile::encodeName(registry).constData()}};
    // The environment names one server; this thread another, and its user.
    const velmora::testsupport::CupsServerScope server(QFile::encodeName(elsewhere.SocketPath()));
    const QByteArray user(cupsUser());
    cupsSetServer(QFile::encodeName(named.SocketPath()).constData());
    cupsSetUser("velmora-beside");

    const std::thread::id caller = std::this_thread::get_id();
    int whileWaiting = 0;
    bool onTheCaller = true;
    const auto cups = std::make_shared<CupsModule>(ProgramFolder(), std::chrono::seconds(1), [&] {
        ++whileWaiting;
        onTheCaller = onTheCaller && std::this_thread::get_id() == caller;
    });
    DynamicSpooler spooler(cups);
    DynamicImageEngines engines(ProgramFolder(), [cups](const std::function<void()>& step) { cups->RunBeside(step); });

    const printqueue::PrinterHandle printer = spooler.OpenPrinter(QStringLiteral("Q"));
    EXPECT_NE(printer, 0) << spooler.ServerFailure().toStdString();
    EXPECT_EQ(named.LastUser().toStdString(), "velmora-beside");
    EXPECT_EQ(engines.LxPdfToTiff(QFile::encodeName(pdf).constData(), ""), 0);
    EXPECT_EQ(named.JobInQueue().toStdString(), "job 5: pending, with its document");
    EXPECT_EQ(named.LastUser().toStdString(), "velmora-beside");
    for (const int operation : {IPP_OP_GET_PRINTER_ATTRIBUTES, IPP_OP_GET_JOBS, IPP_OP_CREATE_JOB}) {
        EXPECT_EQ(elsewhere.Requests(operation), 0) << "the environment's server was asked " << operation;
    }

    named.AnswerFrom(IPP_OP_GET_JOB_ATTRIBUTES, 1, StandInPrintServer::Answer::HeadTrickle);
    whileWaiting = 0;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(spooler.GetJob(printer, StandInPrintServer::kJobId));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(spooler.ServerFailure().contains(QStringLiteral("did not answer within 1 s")))
        << spooler.ServerFailure().toStdString();
    EXPECT_GE(took, std::chrono::seconds(1));
    EXPECT_LT(took, std::chrono::seconds(2));
    // Every tenth of a second at least, however loaded the machine.
    EXPECT_GE(whileWaiting, 10);
    EXPECT_TRUE(onTheCaller);
    cupsSetUser(user.constData());
}

// The editor itself links neither poppler nor libcups: the loader does not
// map them before main. The launchers link their engines (the print
// engine libcups) but not poppler: the engines load the renderer module on
// the first PDF page.
TEST(EditorProgram, LinksNeitherPopplerNorCups) {
    struct Case {
        const char* program;
        bool withoutCups;
    };
    for (const Case& c : {Case{VELMORA_PROGRAM, true}, Case{QUESSA_PROGRAM, false}, Case{OMBREL_PROGRAM, false}}) {
        SCOPED_TRACE(c.program);
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {QString::fromUtf8(c.program)});
        ASSERT_TRUE(ldd.waitForFinished(30000)) << "ldd did not run";
        ASSERT_EQ(ldd.exitCode(), 0) << ldd.readAllStandardError().toStdString();
        const QString listed = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        EXPECT_TRUE(listed.contains(QStringLiteral("libQt6Widgets"))) << listed.toStdString();
        EXPECT_FALSE(listed.contains(QStringLiteral("libpoppler"))) << listed.toStdString();
        if (c.withoutCups) {
            EXPECT_FALSE(listed.contains(QStringLiteral("libcups"))) << listed.toStdString();
        }
    }
}
