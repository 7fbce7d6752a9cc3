// A PDF opened as the base image by the printer-driver route on real parts:
// a private CUPS scheduler with the driver's queue on our backend, the real
// print engine, shared-memory library and CUPS spooler, and the imaging
// control decoding the page the driver wrote.

#include "editor/BaseImage.h"
#include "editor/PdfConversion.h"
#include "fakes/TestContext.h"
#include "layoutfile/LayoutFixture.h"
#include "mainwindow/MainWindowStartup.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CupsSpooler.h"
#include "platform/system/ImageEngines.h"
#include "platform/system/SharedMemoryLibrary.h"
#include "PrivateCupsServer.h"
#include "TiffDriver.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

using velmora::testsupport::PrivateCupsServer;

constexpr const char* kQueue = "VelmoraTiff";

class PdfDriverRoute : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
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

    PrivateCupsServer server;
    LayoutFixture f;
    TestContext& t = f.t;
    EditorContext& ctx = f.ctx;
    int pumps = 0;
};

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
    EXPECT_EQ(image.BaseImageDpi, 200);
    EXPECT_EQ(image.BaseImageWidthPx, 1654);
    EXPECT_EQ(image.BaseImageHeightMm, 297);
    EXPECT_NE(ctx.frmMain.ledWorkArea.Bitmap(), 0);
    EXPECT_TRUE(ctx.frmMain.ledWorkArea.Visible);
    EXPECT_TRUE(ctx.editor.LayoutModified);
}

// The sample PDF chosen as the base image: the driver writes its page 1
// into "TEMP/dummy.tif" of the work folder, the page passes the image check
// and the work area shows it with its facts, while the layout names the PDF.
TEST_F(PdfDriverRoute, TheSamplePdfBecomesTheShownBaseImage) {
    const QString sample = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");
    ASSERT_TRUE(QFileInfo::exists(sample)) << "the sample PDF is missing";
    PdfFacts& pdf = ctx.editor.pdf;
    pdf.PdfMode = 1;
    pdf.PdfOptionInstalled = true;
    pdf.PdfToTiffConvert = 1;
    pdf.PdfDriverPresent = true;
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

    // An A4 page (595.3 x 841.9 points) at the driver's 200 dpi.
    const auto& image = ctx.editor.baseImage;
    EXPECT_EQ(image.BaseImagePath, sample);
    EXPECT_EQ(image.BaseImageDpi, 200);
    EXPECT_EQ(image.BaseImageWidthPx, 1654);
    EXPECT_EQ(image.BaseImageHeightPx, 2339);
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
    ASSERT_TRUE(tiffdriver::RenderFirstPage(file.readAll(), 200, expected, error)) << error.toStdString();
    EXPECT_TRUE(shown->convertToFormat(QImage::Format_RGB888) == expected);
}

}  // namespace
