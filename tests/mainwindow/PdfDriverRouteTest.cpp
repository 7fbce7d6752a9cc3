// A PDF opened as the base image by the printer-driver route on real parts:
// a private CUPS scheduler with the driver's queue on our backend, the real
// print engine, shared-memory library, path library and CUPS spooler, and
// the imaging control decoding the page the driver wrote.

#include "common/Messages.h"
#include "common/PrintJob.h"
#include "editor/BaseImage.h"
#include "editor/PdfConversion.h"
#include "fakes/EnvironmentScope.h"
#include "fakes/ScriptedSpooler.h"
#include "fakes/TestContext.h"
#include "layoutfile/LayoutFixture.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/MainWindowStartup.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CompImageLibrary.h"
#include "platform/system/CupsConnection.h"
#include "platform/system/CupsPrinterList.h"
#include "platform/system/CupsSpooler.h"
#include "platform/system/ImageEngines.h"
#include "platform/system/SharedMemoryLibrary.h"
#include "PrivateCupsServer.h"
#include "SilencingProxy.h"
#include "TableParts.h"
#include "TarnelProcess.h"
#include "TestPdf.h"
#include "TiffDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using velmora::testsupport::PrivateCupsServer;
using velmora::testsupport::SilencingProxy;

constexpr const char* kQueue = "VelmoraTiff";
const QString kPrintData = QStringLiteral(VELMORA_PRINT_DATA);

// Runs tarnel with `args` and `printer` as the default printer; its office
// profile and its shared blocks go to `home`.
velmora::testsupport::TarnelRun RunTarnel(const QStringList& args, const QString& printer, const QString& home) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.insert(QStringLiteral("LPDEST"), printer);
    env.insert(QStringLiteral("PRINTER"), printer);
    return velmora::testsupport::RunTarnelProcess(QStringLiteral(TARNEL_PATH), args, env);
}

// One way through a table of routes: what it is called and what it does
// and checks.
struct RouteRun {
    const char* name;
    std::function<void()> run;
};

class PdfDriverRoute : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        server.ListenByHostName();
        ASSERT_TRUE(server.Start(error)) << "the private CUPS scheduler did not start: " << error.toStdString();
        ASSERT_TRUE(server.AddBackendQueue(QString::fromLatin1(kQueue), QStringLiteral(VELMORA_TIFF_BACKEND),
                                           QStringLiteral("velmoratiff"), error))
            << "the driver's queue could not be added: " << error.toStdString();

        // The installation: the work folder in the registry, the driver's
        // printer in "PrintInfo.ini", as the print engine reads them.
        t.SetRegistry(QStringLiteral("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=%1\r\n")
                          .arg(t.dir.path()));
        setenv("VELMORA_REGISTRY", QFile::encodeName(t.Path(QStringLiteral("registry.ini"))).constData(), 1);
        t.WriteFile(QStringLiteral("PrintInfo.ini"),
                    QStringLiteral("[Print]\r\nDrvNameTessaline=%1\r\n").arg(QString::fromLatin1(kQueue)));
        ctx.editor.DriverPrinterName = QString::fromLatin1(kQueue);
        ctx.editor.pdf.PdfToTiffConvert = 1;

        ctx.services.engines = std::make_unique<DynamicImageEngines>(QStringLiteral(LX_LIBRARY_DIR));
        ctx.services.sharedMemory = std::make_unique<DynamicSharedMemoryLibrary>(QStringLiteral(LX_LIBRARY_DIR));
        ctx.services.spooler = std::make_unique<CupsSpooler>();
        ctx.services.conversionWait = std::make_unique<printqueue::SystemQueueWait>([this] { ++pumps; }, nullptr);
        ctx.services.imageCodec = std::make_unique<QtImageCodec>();
        ctx.frmMain.ledWorkArea.SetCodec(ctx.services.imageCodec.get());
    }
    void TearDown() override { unsetenv("VELMORA_REGISTRY"); }

    // PDF base images offered, through the driver's route.
    void OfferPdfs() {
        PdfFacts& pdf = ctx.editor.pdf;
        pdf.PdfMode = 1;
        pdf.PdfOptionInstalled = true;
        pdf.PdfToTiffConvert = 1;
        pdf.PdfDriverPresent = true;
        ctx.services.compImage = std::make_unique<DynamicCompImageLibrary>(QStringLiteral(LX_LIBRARY_DIR));
    }
    // `pdf` chosen as the new base image, which the driver's route turns
    // into its page; whether the choice was given up.
    bool ChoosePdf(const QString& pdf) {
        OfferPdfs();
        t.fileDialog->Choose(pdf);
        QString path;
        bool abandoned = true;
        EXPECT_TRUE(GetBaseImgPath(ctx, path, abandoned)) << t.messages->Texts().join(u'\n').toStdString();
        return abandoned;
    }
    // At the route's first wait that finds a job in the scheduler beyond
    // those of `before`, `act` is done once with that job's id; whether it
    // was done.
    std::shared_ptr<bool> OnceTheJobIsQueued(const QList<int>& before, std::function<void(int)> act) {
        auto done = std::make_shared<bool>(false);
        ctx.services.conversionWait = std::make_unique<printqueue::SystemQueueWait>(
            [this, before, act = std::move(act), done] {
                if (*done) return;
                QString listError;
                const QList<int> jobs = server.AllJobIds(listError);
                if (jobs.size() <= before.size()) return;
                *done = true;
                act(jobs.last());
            },
            nullptr);
        return done;
    }
    QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The output of the newest job of the scheduler, once that job has
    // printed on the PDF queue.
    QString NewestOutput() {
        QString error;
        const QList<int> jobs = server.AllJobIds(error);
        if (jobs.isEmpty()) {
            ADD_FAILURE() << "no job: " << error.toStdString();
            return QString();
        }
        const auto printed = server.WaitForJob(jobs.last());
        EXPECT_TRUE(printed.completed) << printed.error.toStdString();
        return printed.outputPath;
    }

    const QString sample = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");

    PrivateCupsServer server;
    LayoutFixture f;
    TestContext& t = f.t;
    EditorContext& ctx = f.ctx;
    int pumps = 0;
};

// The long tables, each run as four cases side by side.
class PdfDriverRouteInParts : public PdfDriverRoute, public velmora::testsupport::TableParts<4> {};
INSTANTIATE_TEST_SUITE_P(Part, PdfDriverRouteInParts, ::testing::Range(0, PdfDriverRouteInParts::kParts));

// A PDF named on the command line while "PrintInfo.ini" chooses the driver
// route: start-up has the driver write page 1 to "TEMP/dummy.tif", tests and
// shows that page (200 dpi, not the PDF) and starts a new layout that names
// the PDF.
TEST_F(PdfDriverRoute, APdfOnTheCommandLineStartsANewLayoutOnTheDriversPage) {
    const QString sample = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");
    t.SetRegistry(QStringLiteral("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=%1\r\n"
                                 "[SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin]\r\nVersion=1\r\n")
                      .arg(t.dir.path()));
    t.WriteFile(QStringLiteral("PrintInfo.ini"), QStringLiteral("[Print]\r\nDrvNameTessaline=%1\r\n"
                                                               "[PDF]\r\nPdfMode=1\r\nPdfToTiffConvert=1\r\n")
                                                     .arg(QString::fromLatin1(kQueue)));
    t.printers->printers = {QString::fromLatin1(kQueue)};
    ctx.editor.CommandArguments = {QStringLiteral("/t"), sample};

    ASSERT_EQ(FormLoad(ctx), LoadOutcome::Loaded) << t.messages->Texts().join(u'\n').toStdString();
    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Texts().join(u'\n').toStdString()
                                           << server.LogTail().toStdString();
    EXPECT_TRUE(t.boxes->calls.empty());
    const PdfFacts& pdf = ctx.editor.pdf;
    EXPECT_EQ(pdf.PdfToTiffConvert, 1);
    EXPECT_TRUE(pdf.BaseImageIsPdf);
    EXPECT_EQ(pdf.ConvertedImagePath, t.Path(QStringLiteral("TEMP/dummy.tif")));
    const auto& image = ctx.editor.baseImage;
    EXPECT_EQ(image.BaseImagePath, sample);
    // The driver renders an A4 page as the direct route does: 595 points at
    // 288 dpi.
    EXPECT_EQ(image.BaseImageDpi, 288);
    EXPECT_EQ(image.BaseImageWidthPx, 2380);
    EXPECT_EQ(image.BaseImageHeightMm, 297);
    EXPECT_NE(ctx.frmMain.ledWorkArea.Bitmap(), 0);
    EXPECT_TRUE(ctx.frmMain.ledWorkArea.Visible);
    EXPECT_TRUE(ctx.editor.LayoutModified);
}

// The sample PDF chosen as the base image: the driver writes its page 1
// into "TEMP/dummy.tif" of the work folder, the page passes the image check
// and the work area shows it with its facts, while the layout names the PDF.
TEST_F(PdfDriverRoute, TheSamplePdfBecomesTheShownBaseImage) {
    ASSERT_TRUE(QFileInfo::exists(sample)) << "the sample PDF is missing";
    const PdfFacts& pdf = ctx.editor.pdf;
    OfferPdfs();
    t.fileDialog->Choose(sample);

    QString path;
    bool abandoned = true;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(GetBaseImgPath(ctx, path, abandoned)) << t.messages->Texts().join(u'\n').toStdString();
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(abandoned) << t.messages->Texts().join(u'\n').toStdString() << server.LogTail().toStdString();
    EXPECT_EQ(path, sample);
    EXPECT_TRUE(pdf.BaseImageIsPdf);
    const QString converted = t.Path(QStringLiteral("TEMP/dummy.tif"));
    EXPECT_EQ(pdf.ConvertedImagePath, converted);
    EXPECT_TRUE(QFileInfo::exists(converted));
    EXPECT_FALSE(ctx.editor.reentry.PdfConverting);
    EXPECT_GT(pumps, 0) << "the wait lets paints through";
    EXPECT_LT(took, std::chrono::seconds(10)) << "the route ends when the driver's job has";

    ASSERT_TRUE(ShowBaseImage(ctx, path, true));
    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Texts().join(u'\n').toStdString();
    EXPECT_TRUE(t.boxes->calls.empty());

    // An A4 page (595.3 x 841.9 points) at the 288 dpi of the editor's own
    // route: its whole points four times.
    const auto& image = ctx.editor.baseImage;
    EXPECT_EQ(image.BaseImagePath, sample);
    EXPECT_EQ(image.BaseImageDpi, 288);
    EXPECT_EQ(image.BaseImageWidthPx, 2380);
    EXPECT_EQ(image.BaseImageHeightPx, 3368);
    EXPECT_EQ(image.BaseImageWidthMm, 210);
    EXPECT_EQ(image.BaseImageHeightMm, 297);
    EXPECT_EQ(image.BaseImageBpp, 24);

    // The work area shows page 1 itself, pixel for pixel as poppler draws it.
    const QImage* shown = QtImageCodec::PixelsOf(ctx.frmMain.ledWorkArea.Image());
    ASSERT_NE(shown, nullptr);
    QImage expected;
    QString error;
    QFile file(sample);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    double dpi = 0;
    ASSERT_TRUE(tiffdriver::RenderFirstPage(file.readAll(), expected, dpi, error)) << error.toStdString();
    EXPECT_TRUE(shown->convertToFormat(QImage::Format_RGB888) == expected);
}

// A layout over a PDF opened by the driver route, then a text file named
// "bad.pdf" chosen as the new base image: message 1206, and the page on show
// keeps its file "TEMP/dummy.tif", so the layout still saves with its
// thumbnail.
TEST_F(PdfDriverRoute, AFailedConversionKeepsThePageOnShow) {
    OfferPdfs();
    const QString layout = t.WriteFile(QStringLiteral("LAY/over-pdf.lay"),
                                       QStringLiteral("[config]\r\n画像名=") + sample + QStringLiteral("\r\n"));
    t.fileDialog->Choose(layout);
    mnuFileOpen_Click(ctx);
    ASSERT_EQ(ctx.layoutFile.CurrentLayoutPath, layout)
        << t.messages->Texts().join(u'\n').toStdString() << server.LogTail().toStdString();
    const QString converted = t.Path(QStringLiteral("TEMP/dummy.tif"));
    const QByteArray page = Read(converted);
    ASSERT_FALSE(page.isEmpty());

    t.fileDialog->Choose(t.WriteBytes(QStringLiteral("bad.pdf"), "a text file, not a PDF\n"));
    mnuFileGetBaseImg_Click(ctx);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
    // The chosen file is there: the reason is the conversion's failure, in
    // the driver's own words.
    EXPECT_EQ(t.messages->Texts(),
              QStringList{QStringLiteral("PDF の変換に失敗しました。変換用のプリンタのジョブがエラーで終わりました"
                                         "（the job's document is not a PDF that can be opened; nothing written）。")})
        << server.LogTail().toStdString();
    EXPECT_EQ(Read(converted), page);
    EXPECT_FALSE(QFileInfo::exists(t.Path(QStringLiteral("TEMP/dummy.converting.tif"))));
    EXPECT_EQ(ctx.editor.baseImage.BaseImagePath, sample);
    EXPECT_TRUE(t.boxes->calls.empty());

    t.messages->calls.clear();
    mnuFileSave_Click(ctx);
    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Texts().join(u'\n').toStdString();
    EXPECT_TRUE(t.boxes->calls.empty()) << "no restart warning";
    EXPECT_TRUE(QFileInfo::exists(t.Path(QStringLiteral("LAY/over-pdf.bmp"))));
    EXPECT_FALSE(ctx.editor.LayoutModified);
}

// With the driver's queue stopped the job waits in it: when the wait gives
// up (on a virtual clock here, the queue is real), the job is cancelled and
// message 1206 says that the print queue did not answer and that the job
// was cancelled; the page on show keeps its file.
TEST_F(PdfDriverRoute, AStoppedDriverQueueIsGivenUpAndItsJobCancelled) {
    OfferPdfs();
    ctx.services.conversionWait = std::make_unique<VirtualQueueWait>();
    const QString converted = t.WriteBytes(QStringLiteral("TEMP/dummy.tif"), "page on show");
    QString error;
    ASSERT_TRUE(server.SetQueueEnabled(QString::fromLatin1(kQueue), false, error)) << error.toStdString();

    t.fileDialog->Choose(sample);
    QString path;
    bool abandoned = false;
    ASSERT_TRUE(GetBaseImgPath(ctx, path, abandoned));
    EXPECT_TRUE(abandoned);
    const QList<int> jobs = server.AllJobIds(error);
    ASSERT_EQ(jobs.size(), 1) << error.toStdString();
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
    EXPECT_EQ(t.messages->Texts(),
              QStringList{QStringLiteral("PDF 変換用のプリンタの印刷キューが応答しませんでした。"
                                         "変換用のプリンタのジョブ %1 を取り消しました。")
                              .arg(jobs.front())});
    EXPECT_EQ(Read(converted), "page on show");
    EXPECT_EQ(server.WaitForJobEnd(jobs.front(), std::chrono::seconds(5)).state, IPP_JSTATE_CANCELED);
}

// The driver's job cancelled in the scheduler while the route waits for it
// (`cancel`, or `cancel -x`, which purges it): never taken for a page, and
// message 1206 says what became of it; the page on show keeps its file.
TEST_F(PdfDriverRoute, AJobCancelledInTheSchedulerIsToldAsCancelled) {
    const struct {
        const char* name;
        int purge;
        const char* said;
    } cases[] = {
        {"cancelled", 0, "PDF の変換に失敗しました。変換用のプリンタのジョブは印刷サーバーで取り消されました。"},
        {"purged", 1, "PDF の変換に失敗しました。変換用のプリンタがページを書き出しませんでした。"},
    };
    for (const auto& c : cases) {
        OfferPdfs();
        QString error;
        ASSERT_TRUE(server.SetQueueEnabled(QString::fromLatin1(kQueue), false, error)) << error.toStdString();
        const QList<int> before = server.AllJobIds(error);
        // Cancelled at the route's first wait between two reads.
        const auto done = OnceTheJobIsQueued(before, [&](int job) {
            EXPECT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, kQueue, job, c.purge), IPP_STATUS_OK)
                << c.name << ": " << cupsLastErrorString();
        });
        const QString converted = t.WriteBytes(QStringLiteral("TEMP/dummy.tif"), "page on show");
        t.messages->calls.clear();

        t.fileDialog->Choose(sample);
        QString path;
        bool abandoned = false;
        ASSERT_TRUE(GetBaseImgPath(ctx, path, abandoned)) << c.name;
        EXPECT_TRUE(*done) << c.name;
        EXPECT_TRUE(abandoned) << c.name;
        EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206}) << c.name;
        EXPECT_EQ(t.messages->Texts(), QStringList{QString::fromUtf8(c.said)})
            << c.name << ": " << t.messages->Texts().join(u'\n').toStdString();
        EXPECT_EQ(Read(converted), "page on show") << c.name;
    }
}

// The scheduler restarted while the driver's job waits in its stopped queue
// (the job kept under its id, the queue enabled again): the same scheduler,
// on the same socket, so the driver writes the job's page and the route
// shows it, with no message.
TEST_F(PdfDriverRoute, AJobKeptAcrossARestartOfTheSchedulerWritesItsPage) {
    OfferPdfs();
    QString error;
    ASSERT_TRUE(server.SetQueueEnabled(QString::fromLatin1(kQueue), false, error)) << error.toStdString();
    const QList<int> before = server.AllJobIds(error);
    // Restarted at the route's first wait once its job is in the queue.
    const auto restarted = OnceTheJobIsQueued(before, [&](int) {
        QString restartError;
        EXPECT_TRUE(server.Restart(restartError, std::chrono::seconds(1))) << restartError.toStdString();
        EXPECT_TRUE(server.SetQueueEnabled(QString::fromLatin1(kQueue), true, restartError))
            << restartError.toStdString();
    });
    const QString converted = t.WriteBytes(QStringLiteral("TEMP/dummy.tif"), "page on show");

    t.fileDialog->Choose(sample);
    QString path;
    bool abandoned = true;
    ASSERT_TRUE(GetBaseImgPath(ctx, path, abandoned));
    EXPECT_TRUE(*restarted);
    EXPECT_FALSE(abandoned) << t.messages->Texts().join(u'\n').toStdString() << server.LogTail().toStdString();
    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Texts().join(u'\n').toStdString();
    EXPECT_TRUE(t.boxes->calls.empty());
    EXPECT_EQ(ctx.editor.pdf.ConvertedImagePath, converted);
    const QByteArray page = Read(converted);
    EXPECT_TRUE(page.startsWith("II*") || page.startsWith("MM"))
        << "not the driver's TIFF page: " << page.left(16).toStdString();
}

// A print server that answers the hand-off and then falls silent while the
// route waits for the driver's job: not taken for a job that has ended,
// but named in message 1206, within the server's answer limit; the page on
// show keeps its file.
TEST_F(PdfDriverRoute, AServerThatFallsSilentDuringTheWaitIsNamed) {
    OfferPdfs();
    QString error;
    ASSERT_TRUE(server.SetQueueEnabled(QString::fromLatin1(kQueue), false, error)) << error.toStdString();
    SilencingProxy proxy;
    ASSERT_TRUE(proxy.Start(server.SocketPath(), server.RootDir() + QStringLiteral("/proxy"), error))
        << error.toStdString();
    const QByteArray serverSocket = QFile::encodeName(server.SocketPath());
    const QByteArray proxySocket = QFile::encodeName(proxy.SocketPath());
    qputenv("CUPS_SERVER", proxySocket);
    cupsSetServer(proxySocket.constData());
    ctx.services.spooler = std::make_unique<CupsSpooler>(std::chrono::seconds(2));
    // Silent from the first moment the route waits between two reads.
    ctx.services.conversionWait = std::make_unique<printqueue::SystemQueueWait>([&proxy] { proxy.Silence(); }, nullptr);
    const QString converted = t.WriteBytes(QStringLiteral("TEMP/dummy.tif"), "page on show");

    t.fileDialog->Choose(sample);
    QString path;
    bool abandoned = false;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(GetBaseImgPath(ctx, path, abandoned));
    const auto took = std::chrono::steady_clock::now() - started;
    qputenv("CUPS_SERVER", serverSocket);
    cupsSetServer(serverSocket.constData());

    EXPECT_TRUE(proxy.Silent());
    EXPECT_TRUE(abandoned);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
    EXPECT_EQ(t.messages->Texts(), QStringList{QStringLiteral("PDF の変換に失敗しました。印刷サーバーが応答しませんでした。")});
    EXPECT_EQ(Read(converted), "page on show");
    EXPECT_LT(took, std::chrono::seconds(15));
}

// A print server that takes 40 s to create the driver's job and then stalls
// while it takes the job's document, and answers on every other connection:
// the hand-off gives up once the one limit of the whole hand-off (60 s) has
// run out, not after a limit for each request and each wait (the upload
// has what the creation left of it), and cancels the job, which then leaves
// the driver's queue at once; the print engine's message 5014 names the print
// server that did not answer (no page is then waited for), and the page on
// show keeps its file.
TEST_F(PdfDriverRoute, AServerThatStallsDuringTheUploadIsGivenUpWithinTheLimit) {
    OfferPdfs();
    QString error;
    SilencingProxy proxy;
    ASSERT_TRUE(proxy.Start(server.SocketPath(), server.RootDir() + QStringLiteral("/proxy"), error))
        << error.toStdString();
    // More than the queue reads and the job's creation send, less than the
    // document.
    proxy.HoldUploadsAfter(64 * 1024);
    // The request that creates the job is the first posted to a queue.
    const auto slowCreation = std::chrono::seconds(40);
    proxy.DelayAnswerAfter("POST /printers/", slowCreation);
    const QByteArray serverSocket = QFile::encodeName(server.SocketPath());
    const QByteArray proxySocket = QFile::encodeName(proxy.SocketPath());
    qputenv("CUPS_SERVER", proxySocket);
    cupsSetServer(proxySocket.constData());
    const QString converted = t.WriteBytes(QStringLiteral("TEMP/dummy.tif"), "page on show");
    const QString large = t.WriteBytes(QStringLiteral("large.pdf"),
                                       velmora::testsupport::OnePagePdf("0 0 0 rg 72 600 144 144 re f\n" +
                                                                        QByteArray(8 << 20, ' ')));

    t.fileDialog->Choose(large);
    QString path;
    bool abandoned = false;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(GetBaseImgPath(ctx, path, abandoned));
    const auto took = std::chrono::steady_clock::now() - started;
    qputenv("CUPS_SERVER", serverSocket);
    cupsSetServer(serverSocket.constData());

    EXPECT_EQ(proxy.Held(), 1);
    EXPECT_EQ(proxy.AnswersDelayed(), 1);
    EXPECT_GE(took, slowCreation);
    EXPECT_TRUE(abandoned);
    // The hand-off's failure, told once: no page is waited for.
    EXPECT_EQ(t.messages->Numbers(), (std::vector<std::int32_t>{5014}))
        << t.messages->Texts().join(u'\n').toStdString();
    EXPECT_EQ(Read(converted), "page on show");
    // The hand-off's limit and the queue read before it.
    EXPECT_LT(took, std::chrono::milliseconds(62500));
    const QList<int> jobs = server.AllJobIds(error);
    ASSERT_EQ(jobs.size(), 1) << error.toStdString();
    EXPECT_EQ(server.WaitForJobEnd(jobs.front(), std::chrono::seconds(5)).state, IPP_JSTATE_CANCELED);
}

// A scheduler that keeps its whole history (MaxJobs 0, as busy printers are
// set up) with more than 500 finished jobs on each queue, which it leaves out
// of an answer for all of a printer's jobs: every route still follows its
// job to its end and gives 0 and the page. tarnel prints a PDF and an office
// document on the PDF queue and writes a page through the driver, and the
// editor turns a PDF into its base image through the driver.
TEST_P(PdfDriverRouteInParts, EveryRouteGivesItsPagePastALongJobHistory) {
    QString error;
    for (const QString& queue : {server.QueueName(), QString::fromLatin1(kQueue)}) {
        ASSERT_TRUE(server.FillJobHistory(505, error, queue)) << queue.toStdString() << ": " << error.toStdString();
    }
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString pdf = kPrintData + QStringLiteral("/hello.pdf");
    const RouteRun routes[] = {
        {"tarnel, a PDF",
         [&] {
             const auto run = RunTarnel({pdf, QStringLiteral("/o1")}, server.QueueName(), home.path());
             ASSERT_EQ(run.status, 0) << run.err.toStdString();
             EXPECT_EQ(Read(NewestOutput()), Read(pdf));
         }},
        {"tarnel, an office document",
         [&] {
             const auto run = RunTarnel({kPrintData + QStringLiteral("/hello.docx")}, server.QueueName(), home.path());
             ASSERT_EQ(run.status, 0) << run.err.toStdString();
             const auto facts = velmora::testsupport::ReadPdf(NewestOutput());
             ASSERT_TRUE(facts.ok) << facts.error.toStdString();
             EXPECT_TRUE(facts.text.contains(QStringLiteral("Velmora word check"))) << facts.text.toStdString();
         }},
        {"tarnel, a PDF for the driver",
         [&] {
             const QString page = home.filePath(QStringLiteral("page.tif"));
             const auto run =
                 RunTarnel({pdf, QStringLiteral("/p") + page}, QString::fromLatin1(kQueue), home.path());
             ASSERT_EQ(run.status, 0) << run.err.toStdString();
             EXPECT_TRUE(QFileInfo(page).size() > 0);
         }},
        {"the editor, a PDF by the driver",
         [&] {
             EXPECT_FALSE(ChoosePdf(sample)) << t.messages->Texts().join(u'\n').toStdString();
             EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Texts().join(u'\n').toStdString();
             EXPECT_TRUE(QFileInfo(t.Path(QStringLiteral("TEMP/dummy.tif"))).size() > 0);
         }},
    };
    for (int index = 0; index < static_cast<int>(std::size(routes)); ++index) {
        if (!TakesRow(index)) continue;
        SCOPED_TRACE(routes[index].name);
        routes[index].run();
    }
}

// A queue is the one the server names, however it was spelt: each route
// prints on the destination named in a spelling the server takes (its own,
// lower case, upper case, a class, letters outside ASCII, a "%" in the name)
// and follows the job to its end there. tarnel prints a PDF once it is in
// the queue (/o0) and once it has printed (/o1), with the default from
// LPDEST and from the user's lpoptions, an office document, and a PDF for
// the driver (/p); the editor finds its driver's printer among the printers
// and turns a PDF into its page through it. Each PDF queue writes into a
// folder of its own, so that a job printed elsewhere is seen.
TEST_P(PdfDriverRouteInParts, EveryRouteTakesTheQueueAsTheServerNamesIt) {
    QString error;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid() && QDir(home.path()).mkpath(QStringLiteral(".cups")));
    const QString tiffBackend = QStringLiteral(VELMORA_TIFF_BACKEND);
    // The PDF queues and their folders, the driver's queues, and a class of
    // each kind.
    const QStringList pdfQueues = {QStringLiteral("Ledger"), QStringLiteral("Pooled"), QStringLiteral("経理部"),
                                   QStringLiteral("Qé"), QStringLiteral("Q%41")};
    for (const QString& queue : pdfQueues) {
        const QString folder = home.filePath(QStringLiteral("out-%1").arg(pdfQueues.indexOf(queue)));
        ASSERT_TRUE(QDir().mkpath(folder) && QFile::setPermissions(folder, QFile::Permissions(0x7777)));
        ASSERT_TRUE(server.AddQueue(queue, error, folder)) << queue.toStdString() << ": " << error.toStdString();
    }
    ASSERT_TRUE(server.AddClass(QStringLiteral("Pool"), {QStringLiteral("Pooled")}, error)) << error.toStdString();
    for (const QString& queue : {QStringLiteral("帳票"), QStringLiteral("T%41")}) {
        ASSERT_TRUE(server.AddBackendQueue(queue, tiffBackend, QStringLiteral("velmoratiff"), error))
            << queue.toStdString() << ": " << error.toStdString();
    }
    ASSERT_TRUE(server.AddClass(QStringLiteral("TiffPool"), {QString::fromLatin1(kQueue)}, error))
        << error.toStdString();

    struct Spelling {
        const char* name;
        const char* written;  // as the user gives it
        const char* queue;    // the PDF queue the job must print on
    };
    const Spelling pdfSpellings[] = {
        {"its own name", "Ledger", "Ledger"},
        {"lower case", "ledger", "Ledger"},
        {"upper case", "LEDGER", "Ledger"},
        {"a class", "pool", "Pooled"},
        {"letters outside ASCII", "経理部", "経理部"},
        {"a letter outside ASCII", "Qé", "Qé"},
        {"a \"%\" in the name", "q%41", "Q%41"},
    };
    const Spelling driverSpellings[] = {
        {"its own name", "VelmoraTiff", nullptr},
        {"lower case", "velmoratiff", nullptr},
        {"upper case", "VELMORATIFF", nullptr},
        {"a class", "tiffpool", nullptr},
        {"letters outside ASCII", "帳票", nullptr},
        {"a \"%\" in the name", "t%41", nullptr},
    };
    const QString pdf = kPrintData + QStringLiteral("/hello.pdf");
    const QString docx = kPrintData + QStringLiteral("/hello.docx");
    // The newest job of the scheduler, ended; its document as the queue
    // `queue` wrote it (empty when it wrote none).
    const auto printedOn = [&](const char* queue) {
        const QList<int> jobs = server.AllJobIds(error);
        if (jobs.isEmpty()) return QByteArray("no job");
        const auto ended = server.WaitForJobEnd(jobs.last());
        if (ended.state != IPP_JSTATE_COMPLETED) return QByteArray("job not completed: ") + ended.error.toUtf8();
        const QString folder = home.filePath(QStringLiteral("out-%1").arg(pdfQueues.indexOf(QString::fromUtf8(queue))));
        return Read(folder + QStringLiteral("/job-%1.pdf").arg(jobs.last()));
    };
    // tarnel with the default printer named in the user's lpoptions alone.
    const auto runWithOptions = [&](const QStringList& args, const char* written) {
        velmora::testsupport::WriteFile(home.filePath(QStringLiteral(".cups/lpoptions")),
                                        QByteArray("Default ") + written + "\n");
        auto env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LPDEST"));
        env.remove(QStringLiteral("PRINTER"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        return velmora::testsupport::RunTarnelProcess(QStringLiteral(TARNEL_PATH), args, env);
    };
    // The driver's rows follow the PDF queues' in the table's order.
    int index = 0;
    for (const Spelling& spelling : pdfSpellings) {
        if (!TakesRow(index++)) continue;
        SCOPED_TRACE(std::string("a PDF queue named in ") + spelling.name + ": " + spelling.written);
        const QString written = QString::fromUtf8(spelling.written);
        {
            SCOPED_TRACE("tarnel, a PDF, done once queued");
            const auto run = RunTarnel({pdf}, written, home.path());
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            EXPECT_EQ(printedOn(spelling.queue), Read(pdf));
        }
        {
            SCOPED_TRACE("tarnel, a PDF, /o1");
            const auto run = RunTarnel({pdf, QStringLiteral("/o1")}, written, home.path());
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            EXPECT_EQ(printedOn(spelling.queue), Read(pdf));
        }
        {
            SCOPED_TRACE("tarnel, a PDF, /o1, the default from the user's lpoptions");
            const auto run = runWithOptions({pdf, QStringLiteral("/o1")}, spelling.written);
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            EXPECT_EQ(printedOn(spelling.queue), Read(pdf));
        }
        {
            SCOPED_TRACE("tarnel, an office document");
            const auto run = RunTarnel({docx}, written, home.path());
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            EXPECT_TRUE(printedOn(spelling.queue).startsWith("%PDF"));
        }
    }
    ctx.services.printers = std::make_unique<CupsPrinterList>();
    for (const Spelling& spelling : driverSpellings) {
        if (!TakesRow(index++)) continue;
        SCOPED_TRACE(std::string("the driver's queue named in ") + spelling.name + ": " + spelling.written);
        const QString written = QString::fromUtf8(spelling.written);
        {
            SCOPED_TRACE("tarnel, a PDF for the driver, /p");
            const QString page = home.filePath(QStringLiteral("page.tif"));
            QFile::remove(page);
            const auto run = RunTarnel({pdf, QStringLiteral("/p") + page}, written, home.path());
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            EXPECT_GT(QFileInfo(page).size(), 0);
        }
        {
            SCOPED_TRACE("tarnel, a PDF for the driver, /p, the default from the user's lpoptions");
            const QString page = home.filePath(QStringLiteral("page.tif"));
            QFile::remove(page);
            const auto run = runWithOptions({pdf, QStringLiteral("/p") + page}, spelling.written);
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            EXPECT_GT(QFileInfo(page).size(), 0);
        }
        {
            SCOPED_TRACE("the editor, a PDF by the driver");
            t.WriteFile(QStringLiteral("PrintInfo.ini"), QStringLiteral("[Print]\r\nDrvNameTessaline=%1\r\n").arg(written));
            ctx.editor.DriverPrinterName = written;
            bool installed = false;
            ASSERT_TRUE(CheckTSL(ctx, installed));
            EXPECT_TRUE(installed) << "not found among " << ctx.services.printers->InstalledPrinters().join(u',').toStdString();
            const QString converted = t.Path(QStringLiteral("TEMP/dummy.tif"));
            QFile::remove(converted);
            t.messages->calls.clear();
            t.boxes->calls.clear();
            EXPECT_FALSE(ChoosePdf(sample));
            EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Texts().join(u'\n').toStdString();
            EXPECT_TRUE(t.boxes->calls.empty());
            EXPECT_GT(QFileInfo(converted).size(), 0);
        }
    }
}

// A busy scheduler's answers come in small pieces, some of them more than a
// tenth of a second apart: every request of the print routes gives what it
// gives on a quick scheduler. Each row runs once with the answers whole and
// once in pieces of 64 bytes with a pause of 150 ms before each but the
// first (through a proxy in the scheduler's place, so that the driver's
// binding names the socket the scheduler tells its backend of), and tells
// its outcome in words: tarnel's submission of a PDF on the named printer
// and for the driver (the job's creation, its document and the answer to
// it), its refusal of a printer the server does not have, the server's
// refusal of a job for a queue that takes none (for tarnel, and for the
// print engine, which tells the driver's queue as not there by the answer's
// status), the editor's PDF through the driver (the
// print engine's look-up of the driver's queue and its submission), the
// look-up of a queue, and the default printer wherever it is set: the
// environment (LPDEST, else PRINTER unless "lp"), the user's lpoptions, the
// system's, else the server's default, as libcups finds it.
TEST_P(PdfDriverRouteInParts, ABusySchedulersAnswersInPiecesGiveWhatAQuickOnesDo) {
    QString error;
    SilencingProxy proxy;
    ASSERT_TRUE(proxy.StartInPlaceOf(server.SocketPath(), error)) << error.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString pdf = kPrintData + QStringLiteral("/hello.pdf");
    const QString page = home.filePath(QStringLiteral("page.tif"));
    const QString converted = t.Path(QStringLiteral("TEMP/dummy.tif"));
    const QString userOptions = home.filePath(QStringLiteral(".cups/lpoptions"));
    const QString systemOptions = qEnvironmentVariable("CUPS_SERVERROOT") + QStringLiteral("/lpoptions");
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".cups"))));

    // Whether the answers come in pieces for the row under way.
    bool inPieces = false;
    const auto tarnelOutcome = [](const velmora::testsupport::TarnelRun& run) {
        return QStringLiteral("exit %1").arg(run.status) + (run.err.isEmpty() ? QString() : QStringLiteral(": ") + run.err);
    };
    const auto printedAsItIs = [&] {
        return Read(NewestOutput()) == Read(pdf) ? QStringLiteral("; the PDF printed as it is")
                                                 : QStringLiteral("; something else printed");
    };
    const auto queueLookUp = [](const QByteArray& queue) {
        return [queue] {
            CupsWaitLimit limit(std::chrono::seconds(20));
            limit.Start();
            http_t* http = ConnectToCupsServer(limit);
            const bool there = http != nullptr && CupsQueueExists(http, queue);
            const QString fault = CupsServerFault(http, limit);
            if (http != nullptr) httpClose(http);
            return QString(there ? "there" : "not there") + (fault.isEmpty() ? QString() : QStringLiteral(": ") + fault);
        };
    };
    // What `run` gives while the queue `queue` refuses new jobs.
    const auto refusingJobs = [&](const QString& queue, std::function<QString()> run) {
        return [&, queue, run] {
            QString error;
            if (!server.SetQueueAccepting(queue, false, error)) return QStringLiteral("not refusing: ") + error;
            const QString outcome = run();
            if (!server.SetQueueAccepting(queue, true, error)) return outcome + QStringLiteral("; still refusing: ") + error;
            return outcome;
        };
    };
    // The default printer as the spooler gives it, with the environment
    // and lpoptions files of the row (or, when it gives none, why); and,
    // when it differs, as libcups itself finds it (a destination the
    // server has, or none), and as lp without -d does: the queue that gets
    // lp's job, or lp's refusal.
    struct DefaultSetting {
        const char* lpdest;
        const char* printer;
        const char* userOptions;
        const char* systemOptions;
    };
    const auto write = [](const QString& path, const char* text) {
        QFile::remove(path);
        return text == nullptr || velmora::testsupport::WriteFile(path, QByteArray(text));
    };
    // The queue lp printed `document` on by default, or "refused" with its
    // words.
    const auto byLp = [](const QString& document) {
        QProcess lp;
        lp.setProcessChannelMode(QProcess::MergedChannels);
        lp.start(QStringLiteral("lp"), {document});
        if (!lp.waitForFinished(30000)) return QStringLiteral("lp did not end");
        const QString said = QString::fromLocal8Bit(lp.readAll()).trimmed();
        const QRegularExpressionMatch job =
            QRegularExpression(QStringLiteral("^request id is (.+)-[0-9]+ \\(")).match(said);
        if (lp.exitCode() == 0 && job.hasMatch()) return job.captured(1);
        return QStringLiteral("refused (%1)").arg(said);
    };
    const auto defaultPrinter = [&](DefaultSetting setting) {
        return [&, setting] {
            const EnvironmentScope environment{{"LPDEST", setting.lpdest},
                                               {"PRINTER", setting.printer},
                                               {"HOME", QFile::encodeName(home.path()).constData()}};
            if (!write(userOptions, setting.userOptions) || !write(systemOptions, setting.systemOptions)) {
                return QStringLiteral("the lpoptions files cannot be written");
            }
            CupsSpooler spooler(std::chrono::seconds(20));
            const QString name = spooler.DefaultPrinterName();
            const QString missing = spooler.MissingDefault();
            // libcups and lp asked on the quick scheduler (libcups keeps
            // what it read of the environment per thread).
            QString byLibcups = name;
            QString lpChose = name.isEmpty() ? QStringLiteral("refused") : name;
            if (!inPieces) {
                std::thread([&byLibcups] {
                    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
                    byLibcups = QString::fromUtf8(dest != nullptr ? dest->name : "");
                    cupsFreeDests(dest != nullptr ? 1 : 0, dest);
                }).join();
                lpChose = byLp(pdf);
                if (name.isEmpty() && lpChose.startsWith(QStringLiteral("refused"))) lpChose = QStringLiteral("refused");
            }
            QFile::remove(userOptions);
            QFile::remove(systemOptions);
            const QString failure = spooler.ServerFailure();
            return name + (failure.isEmpty() ? QString() : QStringLiteral(": ") + failure) +
                   (missing.isEmpty() ? QString() : QStringLiteral("none: ") + missing) +
                   (byLibcups == name ? QString() : QStringLiteral(" (libcups: %1)").arg(byLibcups)) +
                   (lpChose == (name.isEmpty() ? QStringLiteral("refused") : name) ? QString()
                                                                               : QStringLiteral(" (lp: %1)").arg(lpChose));
        };
    };
    // tarnel with the default printer named in the user's lpoptions alone.
    const auto tarnelWithOptions = [&](const char* options) {
        return [&, options] {
            write(userOptions, options);
            auto env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("LPDEST"));
            env.remove(QStringLiteral("PRINTER"));
            env.insert(QStringLiteral("HOME"), home.path());
            env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
            QString error;
            const QList<int> before = server.AllJobIds(error);
            const auto run = velmora::testsupport::RunTarnelProcess(QStringLiteral(TARNEL_PATH),
                                                                     {pdf, QStringLiteral("/o1")}, env);
            QFile::remove(userOptions);
            return tarnelOutcome(run) + (server.AllJobIds(error) == before ? QStringLiteral("; no job")
                                                                           : QStringLiteral("; a job printed"));
        };
    };

    struct Row {
        const char* name;
        std::function<QString()> run;
        // What the row checks once the answers come whole again.
        std::function<QString()> effect;
        QString expected;
    };
    const Row rows[] = {
        {"tarnel prints a PDF on the named printer",
         [&] { return tarnelOutcome(RunTarnel({pdf}, server.QueueName(), home.path())); },
         printedAsItIs, QStringLiteral("exit 0; the PDF printed as it is")},
        {"tarnel prints a PDF for the driver",
         [&] {
             QFile::remove(page);
             return tarnelOutcome(
                 RunTarnel({pdf, QStringLiteral("/p") + page}, QString::fromLatin1(kQueue), home.path()));
         },
         [&] {
             return QFileInfo(page).size() > 0 ? QStringLiteral("; the page written") : QStringLiteral("; no page");
         },
         QStringLiteral("exit 0; the page written")},
        {"tarnel prints a PDF on a printer that is not there",
         [&] { return tarnelOutcome(RunTarnel({pdf}, QStringLiteral("NoSuchQueue"), home.path())); }, {},
         QStringLiteral("exit 209: tarnel: there is no default printer: LPDEST names the default destination "
                        "\"NoSuchQueue\", which the print server does not have\n"
                        "tarnel: 3025 (exit status 209): setting up or finishing the PDF printing failed\n")},
        {"tarnel prints a PDF with the user's lpoptions naming a printer that is not there",
         tarnelWithOptions("Default NoSuchQueue\n"), {},
         QStringLiteral("exit 209: tarnel: there is no default printer: %1 names the default destination "
                        "\"NoSuchQueue\", which the print server does not have\n"
                        "tarnel: 3025 (exit status 209): setting up or finishing the PDF printing failed\n; no job")
             .arg(userOptions)},
        {"the editor turns a PDF into its page through the driver",
         [&] {
             QFile::remove(converted);
             t.messages->calls.clear();
             const bool abandoned = ChoosePdf(sample);
             return QString(abandoned ? "given up" : "converted") +
                    QStringLiteral("; messages: ") + t.messages->Texts().join(u'\n');
         },
         [&] {
             return QFileInfo(converted).size() > 0 ? QStringLiteral("; the page written") : QStringLiteral("; no page");
         },
         QStringLiteral("converted; messages: ; the page written")},
        {"tarnel prints a PDF on a printer that refuses jobs",
         refusingJobs(server.QueueName(),
                      [&] { return tarnelOutcome(RunTarnel({pdf}, server.QueueName(), home.path())); }),
         {},
         QStringLiteral("exit 209: tarnel: cannot hand %1 to the print system: cannot create the print job: "
                        "Destination \"%2\" is not accepting jobs.\n"
                        "tarnel: 3025 (exit status 209): setting up or finishing the PDF printing failed\n")
             .arg(pdf, server.QueueName())},
        {"the print engine hands a PDF to a driver's queue that refuses jobs",
         refusingJobs(QString::fromLatin1(kQueue),
                      [&] {
                          const QByteArray file = QFile::encodeName(sample);
                          return QStringLiteral("message %1").arg(ctx.services.engines->LxPdfToTiff(file.constData(), ""));
                      }),
         {}, QStringLiteral("message 5012")},
        {"the look-up of the driver's queue", queueLookUp(kQueue), {}, QStringLiteral("there")},
        {"the look-up of a queue that is not there", queueLookUp("NoSuchQueue"), {}, QStringLiteral("not there")},
        {"the default printer from LPDEST", defaultPrinter({kQueue, "VelmoraPDF", nullptr, nullptr}), {},
         QStringLiteral("VelmoraTiff")},
        {"the default printer from LPDEST with an instance", defaultPrinter({"VelmoraTiff/draft", nullptr, nullptr, nullptr}),
         {}, QStringLiteral("VelmoraTiff")},
        {"the default printer from LPDEST, a queue that is not there",
         defaultPrinter({"NoSuchQueue", nullptr, nullptr, nullptr}), {},
         QStringLiteral("none: LPDEST names the default destination \"NoSuchQueue\", which the print server does not have")},
        {"the default printer from LPDEST in another case", defaultPrinter({"velmoratiff", nullptr, nullptr, nullptr}),
         {}, QStringLiteral("VelmoraTiff")},
        {"the default printer from PRINTER", defaultPrinter({nullptr, kQueue, nullptr, nullptr}), {},
         QStringLiteral("VelmoraTiff")},
        {"the default printer from PRINTER, a queue that is not there",
         defaultPrinter({nullptr, "NoSuchQueue", nullptr, nullptr}), {},
         QStringLiteral("none: PRINTER names the default destination \"NoSuchQueue\", which the print server does not have")},
        {"the default printer with PRINTER \"lp\": the server's", defaultPrinter({nullptr, "lp", nullptr, nullptr}), {},
         QStringLiteral("VelmoraPDF")},
        {"the default printer from the user's lpoptions",
         defaultPrinter({nullptr, nullptr, "Dest VelmoraPDF\n default  VelmoraTiff/draft  copies=2 # mine\n",
                         "Default NoSuchQueue\n"}),
         {}, QStringLiteral("VelmoraTiff")},
        {"the default printer from the user's lpoptions in another case",
         defaultPrinter({nullptr, nullptr, "Default VELMORATIFF\n", nullptr}), {}, QStringLiteral("VelmoraTiff")},
        {"the default printer from the system's lpoptions",
         defaultPrinter({nullptr, nullptr, "Dest VelmoraPDF copies=2\n", "Default VelmoraTiff\n"}), {},
         QStringLiteral("VelmoraTiff")},
        {"the default printer from the user's lpoptions, a queue that is not there",
         defaultPrinter({nullptr, nullptr, "Default NoSuchQueue\n", nullptr}), {},
         QStringLiteral("none: %1 names the default destination \"NoSuchQueue\", which the print server does not have")
             .arg(userOptions)},
        {"the default printer from the user's lpoptions, a queue that is not there, the system's one that is",
         defaultPrinter({nullptr, nullptr, "Default NoSuchQueue\n", "Default VelmoraTiff\n"}), {},
         QStringLiteral("none: %1 names the default destination \"NoSuchQueue\", which the print server does not have")
             .arg(userOptions)},
        {"the default printer from the system's lpoptions, a queue that is not there",
         defaultPrinter({nullptr, nullptr, nullptr, "Default NoSuchQueue/draft\n"}), {},
         QStringLiteral("none: %1 names the default destination \"NoSuchQueue/draft\", which the print server does not have")
             .arg(systemOptions)},
        {"the default printer, set nowhere: the server's", defaultPrinter({nullptr, nullptr, nullptr, nullptr}), {},
         QStringLiteral("VelmoraPDF")},
    };
    for (int index = 0; index < static_cast<int>(std::size(rows)); ++index) {
        if (!TakesRow(index)) continue;
        const Row& row = rows[index];
        for (const bool pieces : {false, true}) {
            inPieces = pieces;
            SCOPED_TRACE(std::string(row.name) + (inPieces ? ", the answers in pieces" : ", the answers whole"));
            proxy.SlowReplies(inPieces ? 64 : 0, std::chrono::milliseconds(inPieces ? 150 : 0));
            const auto started = std::chrono::steady_clock::now();
            QString outcome = row.run();
            std::cout << row.name << (inPieces ? ", in pieces: " : ", whole: ")
                      << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
                      << " ms\n";
            proxy.SlowReplies(0, std::chrono::milliseconds(0));
            if (row.effect) outcome += row.effect();
            EXPECT_EQ(outcome.toStdString(), row.expected.toStdString());
        }
    }
}

// A default printer that the user's lpoptions names (in another case) is
// found by one question to the server, which the spooler's answer limit
// bounds: an answer that comes in pieces over more than a second is read
// whole within a limit of 3 s, and a limit of half a second names the server
// as silent within it, with no default and none said to be missing.
TEST_F(PdfDriverRoute, TheDefaultPrinterIsFoundWithinOneLimit) {
    QString error;
    SilencingProxy proxy;
    ASSERT_TRUE(proxy.StartInPlaceOf(server.SocketPath(), error)) << error.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid() && QDir(home.path()).mkdir(QStringLiteral(".cups")));
    ASSERT_TRUE(velmora::testsupport::WriteFile(home.filePath(QStringLiteral(".cups/lpoptions")),
                                                QByteArray("Default velmoratiff\n")));
    const EnvironmentScope environment{
        {"LPDEST", nullptr}, {"PRINTER", nullptr}, {"HOME", QFile::encodeName(home.path()).constData()}};
    {
        CupsSpooler quick(std::chrono::seconds(2));
        ASSERT_EQ(quick.DefaultPrinterName().toStdString(), kQueue) << quick.ServerFailure().toStdString();
    }
    proxy.SlowReplies(64, std::chrono::milliseconds(400));
    {
        CupsSpooler spooler(std::chrono::seconds(3));
        EXPECT_EQ(spooler.DefaultPrinterName().toStdString(), kQueue) << spooler.ServerFailure().toStdString();
    }
    CupsSpooler spooler(std::chrono::milliseconds(500));
    const auto started = std::chrono::steady_clock::now();
    const QString name = spooler.DefaultPrinterName();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(name.toStdString(), "");
    EXPECT_TRUE(spooler.ServerFailure().contains(QStringLiteral("did not answer within 0.5 s")))
        << spooler.ServerFailure().toStdString();
    EXPECT_EQ(spooler.MissingDefault().toStdString(), "");
    EXPECT_LT(took, std::chrono::milliseconds(1200));
}

// A page the driver refuses (wider than 32,767 points) ends its job in error
// on the driver's side: the job is aborted and kept in the history. Neither
// tarnel nor the editor sends a cancel for it (the scheduler is asked for
// none), nor says that one failed: tarnel says that the printer ended the
// job in an error state, the editor's message 1206 gives the driver's words.
TEST_F(PdfDriverRoute, AJobTheDriverEndedInErrorIsNotCancelled) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString wide = home.filePath(QStringLiteral("wide.pdf"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(wide, velmora::testsupport::OnePagePdf("", 40000, 842)));
    const RouteRun routes[] = {
        {"tarnel",
         [&] {
             const QString page = home.filePath(QStringLiteral("page.tif"));
             const auto run = RunTarnel({wide, QStringLiteral("/p") + page}, QString::fromLatin1(kQueue), home.path());
             EXPECT_EQ(run.status, 3024 & 0xFF) << run.err.toStdString();
             EXPECT_TRUE(run.err.startsWith(QStringLiteral("tarnel: the print job of ") + wide +
                                            QStringLiteral(" was ended in an error state by the printer\n")))
                 << run.err.toStdString();
             EXPECT_FALSE(run.err.contains(QStringLiteral("cancel"))) << run.err.toStdString();
         }},
        {"the editor",
         [&] {
             EXPECT_TRUE(ChoosePdf(wide));
             ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
             EXPECT_TRUE(t.messages->Texts().front().startsWith(
                 QStringLiteral("PDF の変換に失敗しました。変換用のプリンタのジョブがエラーで終わりました（")))
                 << t.messages->Texts().front().toStdString();
             EXPECT_FALSE(t.messages->Texts().front().contains(QStringLiteral("取り消せませんでした")));
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        QString error;
        const QList<int> known = server.AllJobIds(error);
        route.run();
        const QList<int> jobs = server.AllJobIds(error);
        ASSERT_EQ(jobs.size(), known.size() + 1) << error.toStdString();
        EXPECT_EQ(server.WaitForJobEnd(jobs.last(), std::chrono::seconds(5)).state, IPP_JSTATE_ABORTED);
        const QStringList cancels = server.AnsweredRequests().filter(QStringLiteral(" Cancel-Job "));
        EXPECT_TRUE(cancels.isEmpty()) << cancels.join(u'\n').toStdString();
    }
}

// A driver's queue that takes no job: the print engine's message (5012, no
// driver to convert with) is the one box, and the editor does not wait for
// a job that the scheduler never created.
TEST_F(PdfDriverRoute, AQueueThatTakesNoJobIsToldOnceAndNotWaitedFor) {
    const QString sample = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");
    QString error;
    const QList<int> known = server.AllJobIds(error);
    ASSERT_TRUE(server.SetQueueAccepting(QString::fromLatin1(kQueue), false, error)) << error.toStdString();
    QElapsedTimer timer;
    timer.start();
    const bool abandoned = ChoosePdf(sample);
    const qint64 spent = timer.elapsed();
    ASSERT_TRUE(server.SetQueueAccepting(QString::fromLatin1(kQueue), true, error)) << error.toStdString();

    EXPECT_TRUE(abandoned);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{5012}) << t.messages->Texts().join(u'\n').toStdString();
    // The driver's wait for a job to appear is 15 s.
    EXPECT_LT(spent, 10000);
    EXPECT_EQ(server.AllJobIds(error), known) << error.toStdString();
}

// A local socket's path longer than a socket address holds (107 bytes):
// libcups would connect to the path cut short, which here leads to the
// scheduler. Every route that connects refuses it before any request,
// naming the path and the limit, and nothing is made in any queue; a path
// of 107 bytes is used as it is.
TEST_F(PdfDriverRoute, ASocketPathLongerThanASocketAddressHoldsIsRefusedBeforeAnyRequest) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The longest path a socket address holds, a link to the scheduler's
    // socket, and a path that goes on past it.
    const QByteArray folder = QFile::encodeName(home.path());
    const QByteArray fits = folder + '/' + QByteArray(107 - folder.size() - 1, 'l');
    ASSERT_EQ(fits.size(), 107);
    ASSERT_EQ(symlink(QFile::encodeName(server.SocketPath()).constData(), fits.constData()), 0);
    const QByteArray tooLong = fits + "/beyond";
    const QString named = QString::fromLocal8Bit(tooLong);
    const QString page = home.filePath(QStringLiteral("page.tif"));
    const QString pdf = kPrintData + QStringLiteral("/hello.pdf");
    // What the routes say names the path, its length and the limit.
    const auto namesThePath = [&](const QString& said) {
        return said.contains(named) && said.contains(QStringLiteral("%1 bytes").arg(tooLong.size())) &&
               said.contains(QStringLiteral("107 bytes"));
    };

    const RouteRun routes[] = {
        {"tarnel's PDF",
         [&] {
             const auto run = RunTarnel({pdf}, QString::fromLatin1(kQueue), home.path());
             EXPECT_EQ(run.status, 3025 & 0xFF) << run.err.toStdString();
             EXPECT_TRUE(namesThePath(run.err)) << run.err.toStdString();
         }},
        {"tarnel's PDF for the driver",
         [&] {
             const auto run =
                 RunTarnel({pdf, QStringLiteral("/o1"), QStringLiteral("/p") + page}, QString::fromLatin1(kQueue), home.path());
             EXPECT_EQ(run.status, 3025 & 0xFF) << run.err.toStdString();
             EXPECT_TRUE(namesThePath(run.err)) << run.err.toStdString();
         }},
        {"the spooler",
         [&] {
             CupsSpooler spooler;
             EXPECT_EQ(spooler.OpenPrinter(QString::fromLatin1(kQueue)), 0);
             EXPECT_TRUE(namesThePath(spooler.ServerFailure())) << spooler.ServerFailure().toStdString();
             // Not a server away that a later read may find again.
             EXPECT_FALSE(spooler.ServerUnreachable());
             EXPECT_TRUE(spooler.DefaultPrinterName().isEmpty());
             EXPECT_TRUE(namesThePath(spooler.ServerFailure())) << spooler.ServerFailure().toStdString();
         }},
        {"the print engine's hand-off",
         [&] {
             // The server cannot be reached.
             EXPECT_EQ(ctx.services.engines->LxPdfToTiff(QFile::encodeName(sample).constData(), ""), 5013);
         }},
        {"the editor's check for its driver's printer",
         [&] { EXPECT_EQ(CupsPrinterList().InstalledPrinters(), QStringList()); }},
        {"the editor's driver route",
         [&] {
             EXPECT_TRUE(ChoosePdf(sample));
             EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{5013})
                 << t.messages->Texts().join(u'\n').toStdString();
         }},
    };
    QString error;
    for (const RouteRun& route : routes) {
        SCOPED_TRACE(route.name);
        const QList<int> jobs = server.AllJobIds(error);
        const qsizetype answered = server.AnsweredRequests().size();
        {
            const velmora::testsupport::CupsServerScope cutShort(tooLong);
            route.run();
        }
        EXPECT_EQ(server.AnsweredRequests().size(), answered) << server.AnsweredRequests().join(u'\n').toStdString();
        EXPECT_EQ(server.AllJobIds(error), jobs) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(page));
    }

    // The longest path that fits: tarnel's page through it.
    const velmora::testsupport::CupsServerScope longest(fits);
    const auto run = RunTarnel({pdf, QStringLiteral("/o1"), QStringLiteral("/p") + page}, QString::fromLatin1(kQueue),
                               home.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString() << server.LogTail().toStdString();
    EXPECT_TRUE(QFileInfo::exists(page));
}

// A scheduler reached by host name (CUPS_SERVER=localhost:<port>) cannot be
// told apart from another one on the machine: the driver route refuses to
// bind its block to a job there, and says why and what to do, in tarnel's
// "Set Memory Error!->9004" line and in the editor's box of the same words;
// with the host name from the user's client.conf, tarnel's line names that
// file.
TEST_F(PdfDriverRoute, ASchedulerReachedByHostNameIsRefusedWithItsReason) {
    const QString said = QStringLiteral(
        "Set Memory Error!->9004: the print server is reached by host name (CUPS_SERVER), and the printer driver "
        "can only be used through the server's local socket; leave CUPS_SERVER unset or name that socket (such "
        "as /run/cups/cups.sock)");
    ASSERT_GT(server.HostPort(), 0);
    const velmora::testsupport::CupsServerScope byHostName("localhost:" + QByteArray::number(server.HostPort()));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString page = home.filePath(QStringLiteral("page.tif"));
    const auto run = RunTarnel({kPrintData + QStringLiteral("/hello.pdf"), QStringLiteral("/p") + page},
                               QString::fromLatin1(kQueue), home.path());
    EXPECT_EQ(run.status, 3025 & 0xFF) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(said + u'\n')) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(page));

    // The host name from the user's client.conf, CUPS_SERVER unset: the
    // line names that file.
    {
        const QString conf = home.filePath(QStringLiteral(".cups/client.conf"));
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".cups")));
        ASSERT_TRUE(velmora::testsupport::WriteFile(conf, "ServerName localhost:" + QByteArray::number(server.HostPort()) + "\n"));
        auto env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("CUPS_SERVER"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("LPDEST"), QString::fromLatin1(kQueue));
        const auto fromFile = velmora::testsupport::RunTarnelProcess(
            QStringLiteral(TARNEL_PATH), {kPrintData + QStringLiteral("/hello.pdf"), QStringLiteral("/p") + page}, env);
        EXPECT_EQ(fromFile.status, 3025 & 0xFF) << fromFile.err.toStdString();
        EXPECT_TRUE(fromFile.err.contains(
            QStringLiteral("Set Memory Error!->9004: the print server is reached by host name (ServerName in %1), "
                           "and the printer driver can only be used through the server's local socket; take the "
                           "ServerName line out of %1 or have it name that socket (such as /run/cups/cups.sock)\n")
                .arg(conf)))
            << fromFile.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(page));
        QFile::remove(conf);
    }

    EXPECT_TRUE(ChoosePdf(sample));
    EXPECT_EQ(t.boxes->calls, (std::vector<BoxCall>{{kProgramTitle, said, true}}));
    EXPECT_EQ(t.messages->Numbers(), (std::vector<std::int32_t>{1206}))
        << t.messages->Texts().join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(t.Path(QStringLiteral("TEMP/dummy.tif"))));
}

}  // namespace
