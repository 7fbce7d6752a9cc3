// A PDF opened as the base image by the printer-driver route on real parts:
// a private CUPS scheduler with the driver's queue on our backend, the real
// print engine, shared-memory library and CUPS spooler, and the imaging
// control decoding the page the driver wrote.

#include "common/FileOpenDialog.h"
#include "editor/BaseImage.h"
#include "editor/PdfConversion.h"
#include "fakes/TestContext.h"
#include "layoutfile/LayoutFixture.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CupsSpooler.h"
#include "platform/system/ImageEngines.h"
#include "platform/system/SharedMemoryLibrary.h"
#include "PrivateCupsServer.h"
#include "TestPdf.h"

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

// The page of the PDF becomes the shown base image: converted by the
// driver into "TEMP/dummy.tif" of the work folder, it passes the image
// check and is shown with its facts.
TEST_F(PdfDriverRoute, ThePdfPageBecomesTheShownBaseImage) {
    const QString pdf = t.Path(QStringLiteral("PDF/square.pdf"));
    QDir().mkpath(QFileInfo(pdf).absolutePath());
    ASSERT_TRUE(velmora::testsupport::WriteFile(pdf, velmora::testsupport::SquarePdf()));

    // As the image choice does: the route converts what BaseImagePath names.
    ctx.editor.baseImage.BaseImagePath = pdf;
    QString unused;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(ConvertTiffFromPDF(ctx, unused)) << t.messages->Texts().join(u'\n').toStdString();
    const auto took = std::chrono::steady_clock::now() - started;
    const QString converted = t.Path(QStringLiteral("TEMP/dummy.tif"));
    ASSERT_TRUE(QFileInfo::exists(converted)) << server.LogTail().toStdString();
    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Texts().join(u'\n').toStdString();
    EXPECT_TRUE(t.boxes->calls.empty());
    EXPECT_FALSE(ctx.editor.reentry.PdfConverting);
    EXPECT_GT(pumps, 0) << "the wait lets paints through";
    EXPECT_LT(took, std::chrono::seconds(10)) << "the route ends when the driver's job has";
    ctx.editor.pdf.ConvertedImagePath = converted;

    bool ok = false;
    QString reason;
    ASSERT_TRUE(CheckImageFile(ctx, converted, true, ok, reason));
    ASSERT_TRUE(ok) << reason.toStdString();
    ASSERT_TRUE(ShowBaseImage(ctx, converted, true));
    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Texts().join(u'\n').toStdString();

    const auto& image = ctx.editor.baseImage;
    EXPECT_EQ(image.BaseImageDpi, 200);
    EXPECT_EQ(image.BaseImageWidthPx, 1653);
    EXPECT_EQ(image.BaseImageHeightPx, 2339);
    EXPECT_EQ(image.BaseImageWidthMm, 210);
    EXPECT_EQ(image.BaseImageHeightMm, 297);
    EXPECT_EQ(image.BaseImageBpp, 24);
    // The work area shows the page itself: the square near its top left.
    const QImage* shown = QtImageCodec::PixelsOf(ctx.frmMain.ledWorkArea.Image());
    ASSERT_NE(shown, nullptr);
    EXPECT_LT(qGray(shown->pixel(400, 470)), 30);
    EXPECT_GT(qGray(shown->pixel(400, 1500)), 225);
}

}  // namespace
