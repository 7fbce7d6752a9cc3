// A PDF's first page as the base image by the direct route: poppler renders
// the page, the TIFF is written, the work area shows the page. Real PDF
// files (made here with Qt's PDF writer, and the sample page), the real
// renderer and the program's image codec.

#include "TestPdf.h"
#include "TiffDriver.h"

#include "editor/BaseImage.h"
#include "editor/PdfConversion.h"
#include "fakes/CountingWidget.h"
#include "fakes/ImageInk.h"
#include "fakes/TestContext.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CompImageLibrary.h"
#include "platform/system/PopplerPdfDocuments.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <tiffio.h>

namespace {

// What the TIFF file's first directory says.
struct TiffFacts {
    std::uint32_t width = 0, height = 0;
    std::uint16_t bitsPerSample = 0, samplesPerPixel = 0, photometric = 0, unit = 0;
    float xRes = 0, yRes = 0;
};

std::optional<TiffFacts> ReadTiffFacts(const QString& path) {
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(QFile::encodeName(path).constData(), "r"),
                                                     TIFFClose);
    if (!tiff) return std::nullopt;
    TiffFacts facts;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &facts.width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &facts.height);
    TIFFGetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, &facts.bitsPerSample);
    TIFFGetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &facts.samplesPerPixel);
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &facts.photometric);
    TIFFGetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &facts.unit);
    TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &facts.xRes);
    TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &facts.yRes);
    return facts;
}

// A one-page PDF of that sheet and orientation, in points, with a black
// square of one inch whose top-left corner lies half an inch from the
// page's top-left corner; a second page, all black, follows when asked.
QString WritePdf(const QString& path, const QPageSize& sheet, QPageLayout::Orientation orientation,
                 bool secondPage = false) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(sheet, orientation, QMarginsF()));
    QPainter painter(&writer);
    painter.fillRect(QRectF(36, 36, 72, 72), Qt::black);
    if (secondPage) {
        writer.newPage();
        painter.fillRect(QRectF(0, 0, 2000, 2000), Qt::black);
    }
    painter.end();
    return path;
}

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 64; }

const QImage& PictureOf(const ImagingControlModel& control) {
    const QImage* pixels = QtImageCodec::PixelsOf(control.Image());
    static const QImage none;
    return pixels ? *pixels : none;
}

class PdfBaseImage : public ::testing::Test {
protected:
    PdfBaseImage() {
        ctx().frmMain.WorkFolderName = t.dir.path();
        QDir(t.dir.path()).mkpath(QStringLiteral("TEMP"));
        ctx().frmMain.ledWorkArea.SetCodec(&codec);
        ctx().frmMain.LedClipBoard.SetCodec(&codec);
        ctx().services.pdfDocuments = std::make_unique<PopplerPdfDocuments>();
        PdfFacts& pdf = ctx().editor.pdf;
        pdf.PdfMode = 3;
        pdf.PdfOptionInstalled = true;
        pdf.PdfToTiffConvert = 0;
        pdf.AcrobatReady = true;
    }
    EditorContext& ctx() { return t.ctx; }
    QString Target() const { return t.Path(QStringLiteral("TEMP/dummy.tif")); }
    // A TIFF base image on show: 1654 x 2339 pixels at 200 dpi.
    void ShowTiffPage() {
        ASSERT_TRUE(ShowBaseImage(ctx(), QStringLiteral(VELMORA_SAMPLES "/TIFF/sample.tif"), true));
        ASSERT_EQ(ctx().editor.baseImage.BaseImageDpi, 200);
    }

    TestContext t;
    QtImageCodec codec;
    QString refusal;  // why the last conversion refused the page
};

// The zoom by the page's size in whole points: the first sheet it fits in
// either orientation, with each sheet's edges.
TEST(PdfPageScaleTable, TheFirstFittingSheetChoosesTheZoom) {
    struct Case {
        std::int32_t x, y;
        std::int32_t multiplier, divisor;
        double dpi;
    } cases[] = {
        {595, 842, 4, 1, 288},   {842, 595, 4, 1, 288},    {596, 842, 3, 1, 216},   {595, 843, 3, 1, 216},
        {1000, 700, 3, 1, 216},  {842, 1191, 3, 1, 216},   {1191, 842, 3, 1, 216},  {843, 1191, 2, 1, 144},
        {1191, 1684, 2, 1, 144}, {1684, 1191, 2, 1, 144},  {1685, 1191, 1, 1, 72},  {2000, 1500, 1, 1, 72},
        {2919, 4127, 1, 1, 72},  {2920, 4127, 1, 2, 36},   {4127, 2920, 1, 2, 36},  {9000, 9000, 1, 2, 36},
        {4127, 2919, 1, 1, 72},  {1, 1, 4, 1, 288},
    };
    for (const Case& c : cases) {
        const PdfPageScale scale = ScaleForPdfPage(c.x, c.y);
        EXPECT_EQ(scale, (PdfPageScale{c.multiplier, c.divisor})) << c.x << " x " << c.y;
        EXPECT_DOUBLE_EQ(scale.Dpi(), c.dpi) << c.x << " x " << c.y;
    }
    EXPECT_EQ(ScaleForPdfPage(2920, 4127).ZoomPercent(), 50);
}

// The rule that accepts or refuses a page by its size, at its edges: a side
// of one whole point at least and 32767 at most (a size in whole points,
// half to even), and at most 2^24 pixels at the resolution of its sheet.
TEST(PdfPageRule, ThePageSizeDecidesAtTheEdges) {
    struct Case {
        double x, y;
        PdfPageRefusal refusal;
        std::int64_t width, height;
        double dpi;
    } cases[] = {
        {0.4, 100, PdfPageRefusal::NoSize},
        {0.5, 100, PdfPageRefusal::NoSize},  // to even: 0
        {100, 0, PdfPageRefusal::NoSize},
        {-595, 842, PdfPageRefusal::NoSize},
        {std::nan(""), 842, PdfPageRefusal::NoSize},
        {0.6, 100, PdfPageRefusal::None, 4, 400, 288},
        {1.5, 1.5, PdfPageRefusal::None, 8, 8, 288},
        {595.4, 842.5, PdfPageRefusal::None, 2380, 3368, 288},
        {4096, 4096, PdfPageRefusal::None, 4096, 4096, 72},  // 2^24 pixels
        {4096, 4097, PdfPageRefusal::TooLarge},
        {8192, 8192, PdfPageRefusal::None, 4096, 4096, 36},
        {8192, 8194, PdfPageRefusal::TooLarge},
        {14400, 14400, PdfPageRefusal::TooLarge},
        {32767, 100, PdfPageRefusal::None, 32767, 100, 72},
        {32767.4, 100, PdfPageRefusal::None, 32767, 100, 72},
        {32767.5, 100, PdfPageRefusal::TooLarge},  // to even: 32768
        {32768, 100, PdfPageRefusal::TooLarge},
        {100, 1e9, PdfPageRefusal::TooLarge},
        {std::numeric_limits<double>::infinity(), 100, PdfPageRefusal::TooLarge},
    };
    for (const Case& c : cases) {
        PdfPagePixels page;
        EXPECT_EQ(PdfPageAsBaseImage(c.x, c.y, page), c.refusal) << c.x << " x " << c.y;
        if (c.refusal != PdfPageRefusal::None) continue;
        EXPECT_EQ(page.width, c.width) << c.x << " x " << c.y;
        EXPECT_EQ(page.height, c.height) << c.x << " x " << c.y;
        EXPECT_DOUBLE_EQ(page.scale.Dpi(), c.dpi) << c.x << " x " << c.y;
    }
}

// The editor's own route and the file-writing printer driver's take and
// refuse the same pages, real PDF pages at the edges of the rule, and make
// a page they take into a picture of the same size and resolution.
TEST_F(PdfBaseImage, BothRoutesTakeAndRefuseTheSamePages) {
    struct Case {
        double x, y;
        const char* refusal;  // the editor's reason; "" when taken
        std::int32_t width = 0, height = 0;
        double dpi = 0;
    } cases[] = {
        {0.4, 100, "ファイルフォーマットが不正です。"},
        {0.6, 100, "", 4, 400, 288},
        {4096, 4096, "", 4096, 4096, 72},
        {4096, 4097, "ページが大きすぎます。"},
        {8192, 8194, "ページが大きすぎます。"},
        {14400, 14400, "ページが大きすぎます。"},
        {32767, 100, "", 32767, 100, 72},
        {32768, 100, "ページが大きすぎます。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " x " << c.y << " points");
        const QByteArray bytes = velmora::testsupport::OnePagePdf("", c.x, c.y);
        const QString pdf = t.WriteBytes("page.pdf", bytes);
        const bool taken = *c.refusal == '\0';

        const std::int32_t result = ConvertPDFAcrobat(ctx(), pdf, Target(), refusal);
        EXPECT_EQ(result, taken ? 0 : -2);
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));

        QImage drawn;
        double dpi = 0;
        QString error;
        EXPECT_EQ(tiffdriver::RenderFirstPage(bytes, drawn, dpi, error), taken) << error.toStdString();
        if (!taken) continue;
        const ImagingControlModel& area = ctx().frmMain.ledWorkArea;
        EXPECT_EQ(area.BitmapWidth, c.width);
        EXPECT_EQ(area.BitmapHeight, c.height);
        EXPECT_EQ(area.BitmapXRes, c.dpi);
        EXPECT_EQ(drawn.width(), c.width);
        EXPECT_EQ(drawn.height(), c.height);
        EXPECT_EQ(dpi, c.dpi);
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// Real pages of the common sheets in both orientations: the TIFF and the
// work area's picture have the page's physical size at the zoom of its
// sheet, 24 bits per pixel and that resolution; the page is drawn where it
// lies (the black square half an inch from the top-left corner).
TEST_F(PdfBaseImage, SheetsInBothOrientationsBecomeTiffsAtTheirZoom) {
    struct Case {
        const char* name;
        QPageSize::PageSizeId sheet;
        QPageLayout::Orientation orientation;
        std::int32_t dpi, width, height;
    } cases[] = {
        {"A4", QPageSize::A4, QPageLayout::Portrait, 288, 2380, 3368},
        {"A4 landscape", QPageSize::A4, QPageLayout::Landscape, 288, 3368, 2380},
        {"A3", QPageSize::A3, QPageLayout::Portrait, 216, 2526, 3573},
        {"A3 landscape", QPageSize::A3, QPageLayout::Landscape, 216, 3573, 2526},
        {"B4", QPageSize::JisB4, QPageLayout::Portrait, 216, 2187, 3096},
        {"B4 landscape", QPageSize::JisB4, QPageLayout::Landscape, 216, 3096, 2187},
        {"Letter", QPageSize::Letter, QPageLayout::Portrait, 216, 1836, 2376},
        {"Letter landscape", QPageSize::Letter, QPageLayout::Landscape, 216, 2376, 1836},
    };
    ImagingControlModel& area = ctx().frmMain.ledWorkArea;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = WritePdf(t.Path(QStringLiteral("%1.pdf").arg(c.name)), QPageSize(c.sheet), c.orientation);
        area.Visible = true;
        ASSERT_EQ(ConvertPDFAcrobat(ctx(), pdf, Target(), refusal), 0);

        const std::optional<TiffFacts> tiff = ReadTiffFacts(Target());
        ASSERT_TRUE(tiff);
        EXPECT_EQ(tiff->width, static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(tiff->height, static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(tiff->bitsPerSample, 8);
        EXPECT_EQ(tiff->samplesPerPixel, 3);
        EXPECT_EQ(tiff->photometric, PHOTOMETRIC_RGB);
        EXPECT_EQ(tiff->unit, RESUNIT_INCH);
        EXPECT_FLOAT_EQ(tiff->xRes, static_cast<float>(c.dpi));
        EXPECT_FLOAT_EQ(tiff->yRes, static_cast<float>(c.dpi));

        EXPECT_FALSE(area.Visible);
        EXPECT_EQ(area.BitmapWidth, c.width);
        EXPECT_EQ(area.BitmapHeight, c.height);
        EXPECT_EQ(area.BitmapBits, 24);
        EXPECT_EQ(area.BitmapXRes, c.dpi);
        EXPECT_EQ(area.BitmapYRes, c.dpi);
        EXPECT_EQ(ctx().frmMain.LedClipBoard.Bitmap(), 0);

        const QImage& page = PictureOf(area);
        ASSERT_FALSE(page.isNull());
        EXPECT_TRUE(Dark(page, c.dpi, c.dpi));                        // inside the square
        EXPECT_FALSE(Dark(page, c.dpi / 4, c.dpi / 4));               // above and left of it
        EXPECT_FALSE(Dark(page, c.dpi * 2, c.dpi * 2));               // below and right of it
        EXPECT_FALSE(Dark(page, c.width - 1, c.height - 1));          // the far corner
        // The file holds the same page.
        QImage written(Target());
        ASSERT_FALSE(written.isNull());
        EXPECT_TRUE(Dark(written, c.dpi, c.dpi));
        EXPECT_FALSE(Dark(written, c.dpi * 2, c.dpi * 2));
    }
    EXPECT_TRUE(t.messages->calls.empty());
    // Only the TIFF is left in the folder: no temporary file.
    EXPECT_EQ(QDir(t.Path("TEMP")).entryList(QDir::Files | QDir::Hidden), QStringList{"dummy.tif"});
}

// Only the first page of a PDF of several pages is converted.
TEST_F(PdfBaseImage, OnlyTheFirstPageIsConverted) {
    const QString pdf =
        WritePdf(t.Path("two.pdf"), QPageSize(QPageSize::A4), QPageLayout::Portrait, /*secondPage=*/true);
    ASSERT_EQ(ConvertPDFAcrobat(ctx(), pdf, Target(), refusal), 0);
    // The first page's square covers about 1 % of the page; the second
    // page is black all over.
    const QImage& page = PictureOf(ctx().frmMain.ledWorkArea);
    EXPECT_LT(InkShare(page), 0.05);
}

// -2 for a file that is no PDF one can open or a page too large to be a
// base image (with the reason for message 1206), -1 for a TIFF that cannot
// be written or a page that took too long; on each, the picture on show,
// the TIFF written before and the work area's visibility stay as they were,
// and the hidden control holds nothing.
TEST_F(PdfBaseImage, FailuresKeepThePictureAndTheTiffThatWereThere) {
    const QString pdf = WritePdf(t.Path("a4.pdf"), QPageSize(QPageSize::A4), QPageLayout::Portrait);
    ASSERT_EQ(ConvertPDFAcrobat(ctx(), pdf, Target(), refusal), 0);
    const QByteArray tiffBefore = t.ReadBytes("TEMP/dummy.tif");
    ImagingControlModel& area = ctx().frmMain.ledWorkArea;
    ShowTiffPage();
    area.Visible = true;
    const std::int32_t pictureBefore = area.Bitmap();
    QDir(t.dir.path()).mkpath("TEMP/folder.tif");
    // A sheet of 5 m square: 7200 x 7200 pixels at the 36 dpi of sheets from
    // B0 up, more than a page may have.
    const QString huge = WritePdf(t.Path("huge.pdf"), QPageSize(QSizeF(14400, 14400), QPageSize::Point),
                                  QPageLayout::Portrait);

    struct Case {
        const char* name;
        QString pdf, target;
        std::int32_t result;
        const char* refusal = "";
        std::chrono::milliseconds limit = std::chrono::seconds(60);
    } cases[] = {
        {"missing file", t.Path("none.pdf"), Target(), -2},
        {"not a PDF", t.WriteBytes("text.pdf", "%PDF-1.4 this is no PDF at all"), Target(), -2},
        {"empty file", t.WriteBytes("empty.pdf", ""), Target(), -2},
        {"target folder missing", pdf, t.Path("NOFOLDER/dummy.tif"), -1},
        {"target is a folder", pdf, t.Path("TEMP/folder.tif"), -1},
        {"page too large to draw", huge, Target(), -2, "ページが大きすぎます。"},
        {"rendering over its time limit", QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf"), Target(), -1, "",
         std::chrono::milliseconds(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx().services.pdfDocuments = std::make_unique<PopplerPdfDocuments>(PumpPaintEvents, c.limit);
        EXPECT_EQ(ConvertPDFAcrobat(ctx(), c.pdf, c.target, refusal), c.result);
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(area.Bitmap(), pictureBefore);
        EXPECT_EQ(area.BitmapXRes, 200);
        EXPECT_TRUE(area.Visible);
        EXPECT_EQ(ctx().frmMain.LedClipBoard.Bitmap(), 0);
        EXPECT_EQ(t.ReadBytes("TEMP/dummy.tif"), tiffBefore);
    }
    EXPECT_FALSE(QFileInfo::exists(t.Path("NOFOLDER")));
    EXPECT_EQ(QDir(t.Path("TEMP")).entryList(QDir::Files | QDir::Hidden), QStringList{"dummy.tif"});
    // Not one of them is an unexpected error.
    EXPECT_TRUE(t.messages->calls.empty());
}

// Without the renderer the conversion is an unexpected error: message 301
// names it, and the result is -1.
TEST_F(PdfBaseImage, WithoutTheRendererTheConversionReportsAndFails) {
    ctx().services.pdfDocuments.reset();
    const QString pdf = WritePdf(t.Path("a4.pdf"), QPageSize(QPageSize::A4), QPageLayout::Portrait);
    EXPECT_EQ(ConvertPDFAcrobat(ctx(), pdf, Target(), refusal), -1);
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts().value(0).endsWith(" ConvertPDFAcrobat"));
}

// While the page renders, the windows repaint, but neither input nor a
// timer's handler runs before the conversion has ended.
TEST_F(PdfBaseImage, WhileThePageRendersOnlyRepaintsRun) {
    CountingWidget window;
    window.resize(200, 100);
    window.show();
    for (int i = 0; i < 50 && window.paints == 0; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_GT(window.paints, 0) << "the test window was never painted";

    int pumps = 0;
    ctx().services.pdfDocuments = std::make_unique<PopplerPdfDocuments>([&] {
        ++pumps;
        PumpPaintEvents();
    });
    // The sample page: a scanned page scaled while it renders, long
    // enough for several waits.
    const QString pdf = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");
    const int paintsBefore = window.paints;
    bool timerRan = false;
    window.update();
    QTimer::singleShot(0, [&] { timerRan = true; });
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier));

    ASSERT_EQ(ConvertPDFAcrobat(ctx(), pdf, Target(), refusal), 0);
    ASSERT_GT(pumps, 0) << "the page rendered before the first wait ended; nothing was tested";
    EXPECT_GT(window.paints, paintsBefore);
    EXPECT_FALSE(timerRan);
    EXPECT_EQ(window.keys, 0);

    // Afterwards they run as usual.
    for (int i = 0; i < 50 && !(timerRan && window.keys > 0); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(window.keys, 1);
}

class PdfBaseImageChoice : public PdfBaseImage {
protected:
    PdfBaseImageChoice() {
        // The installation's own component check.
        ctx().services.compImage = std::make_unique<DynamicCompImageLibrary>(QCoreApplication::applicationDirPath());
    }
    const BaseImageFacts& Facts() { return ctx().editor.baseImage; }
    const PdfFacts& Pdf() { return ctx().editor.pdf; }
};

// The sample PDF chosen in the dialog becomes the base image: the dialog
// offers PDF files, the page is converted into the work folder's
// "TEMP/dummy.tif", and the facts are those of an A4 page at 288 dpi; the
// page on show is the sample page.
TEST_F(PdfBaseImageChoice, TheSamplePdfBecomesTheBaseImage) {
    const QString sample = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");
    t.fileDialog->Choose(sample);
    QString path;
    bool abandoned = true;
    ASSERT_TRUE(GetBaseImgPath(ctx(), path, abandoned));
    ASSERT_FALSE(abandoned);
    ASSERT_EQ(t.fileDialog->requests.size(), 1u);
    EXPECT_EQ(t.fileDialog->requests[0].Filter,
              "画像ファイル(*.tif;*.tiff)|*.tif;*.tiff|Acrobat PDFファイル(*.pdf)|*.pdf");
    EXPECT_EQ(path, sample);
    EXPECT_TRUE(Pdf().BaseImageIsPdf);
    EXPECT_EQ(Pdf().ConvertedImagePath, Target());
    EXPECT_TRUE(QFileInfo::exists(Target()));

    ASSERT_TRUE(ShowBaseImage(ctx(), path, true));
    EXPECT_EQ(Facts().BaseImagePath, sample);
    EXPECT_EQ(Facts().BaseImageDpi, 288);
    EXPECT_DOUBLE_EQ(Facts().DotsPerMm, 288 * 0.03937007874015748);
    EXPECT_EQ(Facts().BaseImageWidthPx, 2380);
    EXPECT_EQ(Facts().BaseImageHeightPx, 3368);
    EXPECT_EQ(Facts().BaseImageWidthMm, 210);
    EXPECT_EQ(Facts().BaseImageHeightMm, 297);
    EXPECT_EQ(Facts().BaseImageBpp, 24);
    EXPECT_EQ(ctx().frmMain.sbStatusBar.Panel(2).Text, "A4");
    EXPECT_TRUE(t.messages->calls.empty());

    // The sample page's ink, neither lost nor turned over.
    const double shown = InkShare(PictureOf(ctx().frmMain.ledWorkArea));
    const double scanned = InkShare(QImage(QStringLiteral(VELMORA_SAMPLES "/TIFF/sample.tif")));
    EXPECT_GT(shown, scanned * 0.5);
    EXPECT_LT(shown, scanned * 2.0);
}

// Each way a chosen PDF is refused, with its message or none, leaves the
// image on show and its facts as they were: path, resolution, the PDF flag
// and the converted TIFF's path; no TIFF is written.
TEST_F(PdfBaseImageChoice, ARefusedPdfKeepsTheFactsOfTheImageOnShow) {
    const QString sample = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");
    const QString broken = t.WriteBytes("broken.pdf", "%PDF-1.4 broken");
    struct Case {
        const char* name;
        QString file;
        std::function<void(EditorContext&)> setUp;
        std::vector<std::int32_t> messages;
    } cases[] = {
        {"no PDF component", sample, [](EditorContext& c) { c.editor.pdf.PdfOptionInstalled = false; },
         {5011}},
        {"component check refuses", sample,
         [](EditorContext& c) {
             auto fake = std::make_unique<FakeCompImageLibrary>(c.frmMain.WorkFolderName);
             fake->acrobatExecResult = 0;
             c.services.compImage = std::move(fake);
         },
         {}},
        {"driver route without its printer", sample,
         [](EditorContext& c) {
             c.editor.pdf.PdfToTiffConvert = 1;
             c.editor.pdf.PdfDriverPresent = false;
         },
         {5012}},
        {"renderer not usable", sample, [](EditorContext& c) { c.editor.pdf.AcrobatReady = false; },
         {1215}},
        {"PDF that cannot be opened", broken, [](EditorContext&) {}, {1206}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A TIFF on show after an earlier PDF: the flag is off, the path
        // of the earlier PDF's TIFF is still known.
        ctx().editor.pdf = PdfFacts{};
        PdfFacts& pdf = ctx().editor.pdf;
        pdf.PdfMode = 3;
        pdf.PdfOptionInstalled = true;
        pdf.AcrobatReady = true;
        pdf.ConvertedImagePath = QStringLiteral("/old/TEMP/dummy.tif");
        ctx().services.compImage =
            std::make_unique<DynamicCompImageLibrary>(QCoreApplication::applicationDirPath());
        ShowTiffPage();
        const BaseImageFacts before = Facts();
        const std::int32_t pictureBefore = ctx().frmMain.ledWorkArea.Bitmap();
        t.messages->calls.clear();
        c.setUp(ctx());

        t.fileDialog->Choose(c.file);
        QString path;
        bool abandoned = false;
        ASSERT_TRUE(GetBaseImgPath(ctx(), path, abandoned));
        EXPECT_TRUE(abandoned);
        EXPECT_TRUE(path.isEmpty());
        EXPECT_EQ(t.messages->Numbers(), c.messages);
        EXPECT_EQ(Facts().BaseImagePath, before.BaseImagePath);
        EXPECT_EQ(Facts().BaseImageDpi, before.BaseImageDpi);
        EXPECT_EQ(Facts().BaseImageWidthPx, before.BaseImageWidthPx);
        EXPECT_FALSE(Pdf().BaseImageIsPdf);
        EXPECT_EQ(Pdf().ConvertedImagePath, "/old/TEMP/dummy.tif");
        EXPECT_EQ(ctx().frmMain.ledWorkArea.Bitmap(), pictureBefore);
        EXPECT_FALSE(QFileInfo::exists(Target()));
    }
}

// The dialog offers PDF files only while the chosen route works.
TEST_F(PdfBaseImageChoice, PdfFilesAreOfferedWhileTheChosenRouteWorks) {
    struct Case {
        bool installed;
        std::int32_t mode, convert;
        bool driver, renderer, offered;
    } cases[] = {
        {true, 3, 0, false, true, true},  {true, 1, 1, true, false, true},  {false, 3, 0, true, true, false},
        {true, 0, 0, true, true, false},  {true, -1, 0, true, true, false}, {true, 3, 0, true, false, false},
        {true, 3, 1, false, true, false},
    };
    for (const Case& c : cases) {
        PdfFacts& pdf = ctx().editor.pdf;
        pdf.PdfOptionInstalled = c.installed;
        pdf.PdfMode = c.mode;
        pdf.PdfToTiffConvert = c.convert;
        pdf.PdfDriverPresent = c.driver;
        pdf.AcrobatReady = c.renderer;
        t.fileDialog->requests.clear();
        t.fileDialog->Cancel();
        QString path;
        bool abandoned = false;
        ASSERT_TRUE(GetBaseImgPath(ctx(), path, abandoned));
        EXPECT_TRUE(abandoned);
        ASSERT_EQ(t.fileDialog->requests.size(), 1u);
        EXPECT_EQ(t.fileDialog->requests[0].Filter.contains("*.pdf"), c.offered)
            << c.installed << " " << c.mode << " " << c.convert << " " << c.driver << " " << c.renderer;
    }
}

}  // namespace
