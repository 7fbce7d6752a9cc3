#include "LayoutPage.h"
#include "PreviewWindow.h"
#include "PrivateCupsServer.h"

#include "editor/PdfConversion.h"
#include "fakes/FilesMade.h"
#include "layoutfile/StampDate.h"
#include "platform/system/CodePage.h"
#include "platform/system/CompImageLibrary.h"
#include "platform/system/ResolvedFonts.h"
#include "support/TestFonts.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLibrary>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

using velmora::testsupport::PrivateCupsServer;

const QString kSamplePdf = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");

// While it lives, each modal window that comes up goes to `seen` once it
// has settled on the screen; `seen` must close it.
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(QWidget*)> seen) : seen_(std::move(seen)) {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* window = QApplication::activeModalWidget();
            if (window == nullptr || !window->isVisible()) return;
            if (++ticks_ < 3) return;
            ticks_ = 0;
            seen_(window);
        });
        timer_.start();
    }

private:
    std::function<void(QWidget*)> seen_;
    QTimer timer_;
    int ticks_ = 0;
};

// The failure boxes an engine shows, answered with OK as a user does; any
// other modal window (the preview's) is closed and counted.
struct FailureBoxes {
    int count = 0;
    int others = 0;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* owner = nullptr;
    QRect place;  // where the last box stood, frame and all
    ModalWatch watch{[this](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box == nullptr) {
            ++others;
            window->close();
            return;
        }
        ++count;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        owner = box->parentWidget();
        place = box->frameGeometry();
        box->button(QMessageBox::Ok)->click();
    }};
};

// A work folder with an A4 page at 100 dpi and, in its TEMP folder, a layout
// with a black rectangle 20 mm from the left, 30 mm from the top, 100 x 50
// mm, and the job file that names both.
struct EngineWork {
    QTemporaryDir work;
    QString folder;
    QString job;
    QByteArray savedRegistry;

    EngineWork() {
        LayoutPage::EnsureApplication();
        savedRegistry = qgetenv("VELMORA_REGISTRY");
        const QString registry = work.filePath("registry.ini");
        Write(registry, "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" + work.path() + "\r\n");
        qputenv("VELMORA_REGISTRY", registry.toLocal8Bit());
        QDir(work.path()).mkpath("TIFF");
        QDir(work.path()).mkpath("TEMP");
        QImage page(827, 1169, QImage::Format_RGB32);
        page.fill(Qt::white);
        page.setDotsPerMeterX(3937);
        page.setDotsPerMeterY(3937);
        EXPECT_TRUE(page.save(work.filePath("TIFF/page.tif"), "TIFF"));
        folder = work.filePath("TEMP");
        Write(folder + "/TempToDll.lay",
              "[config]\r\n画像名=TIFF\\page.tif\r\n[0]\r\n属性=四角\r\n位置X=20\r\n位置Y=30\r\n"
              "幅=100\r\n高さ=50\r\n線幅=4\r\n線色=0,0,0\r\n");
        job = folder + "/TempToDll.xml";
        WriteJob(work.filePath("TIFF/page.tif"));
    }

    // The job file as the editor writes it, naming the base image `image`.
    void WriteJob(const QString& image) {
        Write(job, "<?xml version=\"1.0\" encoding=\"shift-jis\"?>\r\n<Plot>\r\n<DrawingList>\r\n<Drawing>\r\n"
                   "<SerialNo>1</SerialNo>\r\n<FileName Type=\"0\">\"" + image +
                   "\"</FileName>\r\n<Copies>1</Copies>\r\n<Layout>TempToDll</Layout>\r\n</Drawing>\r\n"
                   "</DrawingList>\r\n<PrintJobList Mode=\"1\" />\r\n</Plot>\r\n");
    }

    // The sample page made into a PDF as the base image, under a magenta
    // rectangle 20 mm from the left, 30 mm from the top, 100 x 50 mm; the
    // job names the PDF, as the editor's job for a PDF base image does.
    void UseSamplePdf() {
        QDir(work.path()).mkpath("PDF");
        const QString pdf = work.filePath("PDF/sample.pdf");
        ASSERT_TRUE(QFile::copy(kSamplePdf, pdf));
        Write(folder + "/TempToDll.lay",
              "[config]\r\n画像名=PDF\\sample.pdf\r\n[0]\r\n属性=四角\r\n位置X=20\r\n位置Y=30\r\n"
              "幅=100\r\n高さ=50\r\n線幅=4\r\n線色=255,0,255\r\n");
        WriteJob(pdf);
    }

    // The engines' entries, from the libraries as the editor loads them.
    using PrintEntry = std::int32_t (*)(const char*, const char*, std::int32_t);
    using PreviewEntry = std::int32_t (*)(const char*, const char*, std::int32_t, std::int32_t);
    template <typename Entry>
    static Entry EngineEntry(const char* library, const char* entry) {
        QLibrary engine(QStringLiteral(LX_LIBRARY_DIR "/lib") + QLatin1String(library));
        EXPECT_TRUE(engine.load()) << engine.errorString().toStdString();
        return reinterpret_cast<Entry>(engine.resolve(entry));
    }
    std::int32_t Print() {
        const auto print = EngineEntry<PrintEntry>("LxPrintImage", "LxPrintImage");
        if (print == nullptr) return -1;
        const QByteArray j = CodePage::ToSystem(job), f = CodePage::ToSystem(folder);
        return print(j.constData(), f.constData(), 21);
    }
    std::int32_t Preview(std::int32_t ownerWindow) {
        const auto preview = EngineEntry<PreviewEntry>("LxPreviewImage", "LxPreviewImage");
        if (preview == nullptr) return -1;
        const QByteArray j = CodePage::ToSystem(job), f = CodePage::ToSystem(folder);
        return preview(j.constData(), f.constData(), ownerWindow, 4);
    }

    // `pdf` drawn by pdftoppm with `options` (its resolution or size among
    // them).
    QImage DrawPdf(const QString& pdf, const QStringList& options) {
        QProcess pdftoppm;
        const QString prefix = work.filePath("drawn");
        QFile::remove(prefix + ".png");
        pdftoppm.start("pdftoppm", options + QStringList{"-png", "-singlefile", pdf, prefix});
        EXPECT_TRUE(pdftoppm.waitForFinished(30000)) << "pdftoppm (poppler-utils) did not end";
        const QImage drawn(prefix + ".png");
        EXPECT_FALSE(drawn.isNull()) << "pdftoppm (poppler-utils) made no picture";
        return drawn;
    }
    ~EngineWork() {
        if (savedRegistry.isEmpty()) {
            qunsetenv("VELMORA_REGISTRY");
        } else {
            qputenv("VELMORA_REGISTRY", savedRegistry);
        }
    }

    // The job printed by the print engine on a private scheduler's PDF queue,
    // and the one page that comes out drawn by pdftoppm with `options` (its
    // resolution among them) into `printed`. A failure box of the engine is
    // answered at once and fails the test with what it says.
    void PrintAndDraw(const QStringList& options, QImage& printed) {
        PrivateCupsServer cups;
        QString error;
        ASSERT_TRUE(cups.Start(error)) << error.toStdString();
        FailureBoxes boxes;
        const std::int32_t printResult = Print();
        ASSERT_EQ(boxes.count, 0) << "the print engine said: " << boxes.text.toStdString();
        ASSERT_EQ(printResult, 0) << cups.LogTail().toStdString();
        const QList<int> jobs = cups.AllJobIds(error);
        ASSERT_EQ(jobs.size(), 1) << error.toStdString();
        const auto result = cups.WaitForJob(jobs.front());
        ASSERT_TRUE(result.completed) << result.error.toStdString();
        printed = DrawPdf(result.outputPath, options);
        ASSERT_FALSE(printed.isNull());
    }

    static void Write(const QString& path, const QString& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CodePage::ToSystem(text));
    }

    // The page is white except along the rectangle's outline: checks at
    // `dpi` pixels per inch, points given in millimetres.
    static void ExpectRectangle(const QImage& image, double dpi) {
        const auto at = [&](double xMm, double yMm) {
            return qGray(image.pixel(static_cast<int>(xMm / 25.4 * dpi), static_cast<int>(yMm / 25.4 * dpi)));
        };
        // The darkest point within 1.5 mm: the outline's pen lies along the
        // edge, a pixel either way at small resolutions.
        const auto near = [&](double xMm, double yMm) {
            int darkest = 255;
            const int reach = std::max(1, static_cast<int>(1.5 / 25.4 * dpi));
            const int cx = static_cast<int>(xMm / 25.4 * dpi), cy = static_cast<int>(yMm / 25.4 * dpi);
            for (int y = cy - reach; y <= cy + reach; ++y) {
                for (int x = cx - reach; x <= cx + reach; ++x) {
                    if (image.valid(x, y)) darkest = std::min(darkest, qGray(image.pixel(x, y)));
                }
            }
            return darkest;
        };
        EXPECT_LT(near(20, 55), 128) << "left edge";
        EXPECT_LT(near(120, 55), 128) << "right edge";
        EXPECT_LT(near(70, 30), 128) << "top edge";
        EXPECT_LT(near(70, 80), 128) << "bottom edge";
        EXPECT_GT(at(70, 55), 200) << "inside";
        EXPECT_GT(at(150, 200), 200) << "elsewhere";
        EXPECT_GT(at(10, 10), 200) << "corner";
    }
};

class Engines : public ::testing::Test, public EngineWork {};

TEST_F(Engines, TheJobsPageHasTheBaseImageSizeAndTheFields) {
    LayoutPage::Problem problem;
    const auto page = LayoutPage::Load(job, folder, problem);
    ASSERT_TRUE(page) << LayoutPage::Describe(problem).toStdString();
    EXPECT_NEAR(page->SizeMm().width(), 210.0, 0.5);
    EXPECT_NEAR(page->SizeMm().height(), 297.0, 0.5);
    EXPECT_EQ(page->ImageDpi(), 100.0);
    for (const double dpi : {50.0, 100.0, 300.0}) {
        SCOPED_TRACE(dpi);
        const QImage image = page->Render(dpi);
        EXPECT_NEAR(image.width(), 210 / 25.4 * dpi, 1.5);
        ExpectRectangle(image, dpi);
    }
}

// A 1-bit scan drawn smaller keeps its ink where it was: a filled block
// stays black, a line one scan pixel thick stays visible as the share of
// ink it has in the drawn pixel, and paper stays white.
TEST_F(Engines, AOneBitPageDrawnSmallerKeepsItsInk) {
    QImage scan(3307, 4677, QImage::Format_Mono);
    scan.setColor(0, qRgb(255, 255, 255));
    scan.setColor(1, qRgb(0, 0, 0));
    scan.fill(0);
    const auto ink = [&](int left, int top, int width, int height) {
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) scan.setPixel(x, y, 1);
        }
    };
    ink(1600, 3200, 800, 800);  // a block 101.6 mm from the left, 203.2 mm from the top
    ink(400, 2400, 2400, 1);    // a line 152.4 mm from the top, 25.4 mm to 177.8 mm across
    scan.setDotsPerMeterX(15748);
    scan.setDotsPerMeterY(15748);
    ASSERT_TRUE(scan.save(work.filePath("TIFF/page.tif"), "TIFF"));

    LayoutPage::Problem problem;
    const auto page = LayoutPage::Load(job, folder, problem);
    ASSERT_TRUE(page) << LayoutPage::Describe(problem).toStdString();
    ASSERT_EQ(page->ImageDpi(), 400.0);
    ASSERT_TRUE(page->Prepare(50));
    const QImage image = page->Render(50);  // each drawn pixel covers 8 x 8 scan pixels
    ASSERT_EQ(image.width(), 413);
    EXPECT_LT(qGray(image.pixel(250, 450)), 16) << "inside the block";
    EXPECT_GT(qGray(image.pixel(250, 380)), 250) << "paper above the block";
    for (const int x : {60, 150, 340}) {
        SCOPED_TRACE(x);
        const int line = qGray(image.pixel(x, 300));
        EXPECT_GT(line, 200) << "an eighth of the drawn pixel is ink";
        EXPECT_LT(line, 245) << "the line must not vanish";
        EXPECT_GT(qGray(image.pixel(x, 302)), 250) << "paper below the line";
    }
    ExpectRectangle(image, 50);  // the fields are drawn over the page
}

// A layout with a field of every kind, each in a colour of its own, over
// the white page. The stamp measures from the bottom-right corner, and its
// centre row is given by `centreName` and `centreText`.
struct KindInk {
    const char* what;
    QRgb colour;
    QRectF mm;  // where the field lies on the page
};
const KindInk kKinds[] = {
    {"string", qRgb(0, 0, 255), {20, 20, 80, 20}},
    {"image", qRgb(0, 160, 160), {120, 20, 60, 40}},
    {"line", qRgb(255, 0, 0), {20, 80, 80, 40}},
    {"rectangle", qRgb(255, 0, 255), {120, 80, 60, 40}},
    {"circle", qRgb(0, 160, 0), {20, 150, 50, 50}},
    {"stamp", qRgb(255, 128, 0), {120, 237, 40, 40}},
};

QString EveryKindLayout(const QString& centreName, const QString& centreText) {
    return QStringLiteral(
               "[config]\r\n画像名=TIFF\\page.tif\r\n"
               "[0]\r\n属性=文字\r\n位置X=20\r\n位置Y=20\r\n幅=80\r\n高さ=20\r\n"
               "フォント種類=ＭＳ ゴシック\r\nフォント太さ=700\r\nフォントサイズ=28\r\n表示フォントサイズ=28\r\n"
               "前景色=0,0,255\r\n背景スタイル=0\r\n文字配置=0\r\n文字列=ABCD\r\n枠=0\r\n"
               "フィールド名=文字列項目\r\n回転角度=0\r\n"
               "[1]\r\n属性=画像\r\n位置X=120\r\n位置Y=20\r\n幅=60\r\n高さ=40\r\n変倍=1\r\n"
               "表示画像=TIFF\\picture.png\r\nフィールド名=画像項目\r\n回転角度=0\r\n"
               "[2]\r\n属性=直線\r\n位置X=20\r\n位置Y=80\r\n幅=100\r\n高さ=120\r\n始点矢印=0\r\n終点矢印=0\r\n"
               "線幅=4\r\n線色=255,0,0\r\n"
               "[3]\r\n属性=四角\r\n位置X=120\r\n位置Y=80\r\n幅=60\r\n高さ=40\r\n線幅=4\r\n線色=255,0,255\r\n"
               "[4]\r\n属性=円\r\n位置X=20\r\n位置Y=150\r\n幅=50\r\n高さ=50\r\n線幅=4\r\n線色=0,160,0\r\n"
               "[5]\r\n属性=スタンプ\r\n位置X=-90\r\n位置Y=-60\r\n幅=40\r\n高さ=40\r\n"
               "フィールド名=スタンプ項目\r\n回転角度=0\r\nスタンプ形状=0\r\nフォント種類=ＭＳ ゴシック\r\n"
               "スタンプ色=255,128,0\r\n位置指定=0\r\n上段文字列=経理\r\n中段文字列=%2\r\n下段文字列=山田\r\n"
               "上段フィールド名=上段文字列項目\r\n中段フィールド名=%1\r\n下段フィールド名=下段文字列項目\r\n"
               "スタンプ日付タイプ=2\r\n")
        .arg(centreName, centreText);
}

// Pixels of about `colour` (the paler, smoothed edges are not counted).
bool IsInk(QRgb pixel, QRgb colour) {
    const int dr = qRed(pixel) - qRed(colour), dg = qGreen(pixel) - qGreen(colour),
              db = qBlue(pixel) - qBlue(colour);
    return dr * dr + dg * dg + db * db < 60 * 60;
}

QRect PixelsOf(const QRectF& mm, double dpi) {
    const double k = dpi / 25.4;
    return QRectF(mm.left() * k, mm.top() * k, mm.width() * k, mm.height() * k).toAlignedRect();
}

// Writes the picture of the image field and the layout with every kind.
void WriteEveryKind(QTemporaryDir& work, const QString& folder, const QString& centreName,
                    const QString& centreText) {
    QImage picture(236, 157, QImage::Format_RGB32);  // 60 x 40 mm at 100 dpi
    picture.fill(QColor::fromRgb(kKinds[1].colour));
    picture.setDotsPerMeterX(3937);
    picture.setDotsPerMeterY(3937);
    ASSERT_TRUE(picture.save(work.filePath("TIFF/picture.png"), "PNG"));
    QFile layout(folder + "/TempToDll.lay");
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.write(CodePage::ToSystem(EveryKindLayout(centreName, centreText)));
}

// Each field's colour lies inside its rectangle (with a millimetre's grace
// for the pen) and nowhere else on the page drawn at `dpi`; the picture fills
// its field, the outlines leave their middles white.
void ExpectEveryKindInItsPlace(const QImage& image, double dpi) {
    const int grace = static_cast<int>(std::ceil(dpi / 25.4));
    for (const KindInk& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        const QRect field = PixelsOf(kind.mm, dpi);
        const QRect allowed = field.adjusted(-grace, -grace, grace, grace);
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!IsInk(image.pixel(x, y), kind.colour)) continue;
                (allowed.contains(x, y) ? inside : outside)++;
            }
        }
        EXPECT_GT(inside, field.width() / 2) << "too little of the field is drawn";
        EXPECT_EQ(outside, 0);
    }
    const auto at = [&](double xMm, double yMm) {
        return image.pixel(static_cast<int>(xMm / 25.4 * dpi), static_cast<int>(yMm / 25.4 * dpi));
    };
    EXPECT_TRUE(IsInk(at(150, 40), kKinds[1].colour)) << "the picture fills its field";
    EXPECT_GT(qGray(at(150, 100)), 245) << "inside the rectangle";
    EXPECT_GT(qGray(at(45, 175)), 245) << "inside the circle";
    EXPECT_TRUE(IsInk(at(60, 100), kKinds[2].colour)) << "the middle of the line";
    EXPECT_GT(qGray(at(90, 90)), 245) << "beside the line";
}

// Every kind of field on the page the engines draw, at the preview's and the
// printer's resolutions.
TEST_F(Engines, EveryKindOfFieldIsDrawnWhereTheLayoutPutsIt) {
    WriteEveryKind(work, folder, QString(), QStringLiteral("2024年3月5日"));
    LayoutPage::Problem problem;
    const auto page = LayoutPage::Load(job, folder, problem);
    ASSERT_TRUE(page) << LayoutPage::Describe(problem).toStdString();
    for (const double dpi : {100.0, 300.0}) {
        SCOPED_TRACE(dpi);
        ExpectEveryKindInItsPlace(page->Render(dpi), dpi);
    }
}

// A stamp row that names the system date prints today's date in the row's
// format, exactly as the copy the editor hands over (date written in, name
// emptied) prints; the stored text of the row is not what is printed.
TEST_F(Engines, AStampRowNamingTheSystemDatePrintsTodaysDate) {
    const double dpi = 200;
    const QRect stamp = PixelsOf(kKinds[5].mm, dpi).adjusted(-4, -4, 4, 4);
    const auto render = [&](const QString& name, const QString& text) {
        WriteEveryKind(work, folder, name, text);
        LayoutPage::Problem problem;
        const auto page = LayoutPage::Load(job, folder, problem);
        EXPECT_TRUE(page) << LayoutPage::Describe(problem).toStdString();
        return page ? page->Render(dpi).copy(stamp) : QImage();
    };
    QDate today;
    QImage named, written;
    // Rendered again should the day change between the two.
    for (int attempt = 0; attempt < 2 && (today.isNull() || today != QDate::currentDate()); ++attempt) {
        today = QDate::currentDate();
        named = render(QStringLiteral("※システム日付"), QStringLiteral("日付"));
        written = render(QString(), FormatStampDate(today, 2));
    }
    ASSERT_FALSE(named.isNull());
    const QImage stored = render(QString(), QStringLiteral("日付"));
    const QImage empty = render(QString(), QString());
    EXPECT_TRUE(named == written) << "the date row differs from the date written in";
    EXPECT_FALSE(named == stored) << "the row's stored text was printed";
    EXPECT_FALSE(named == empty) << "the date row is empty";
}

TEST_F(Engines, AJobWithoutItsLayoutIsRefused) {
    QFile::remove(folder + "/TempToDll.lay");
    LayoutPage::Problem problem;
    EXPECT_FALSE(LayoutPage::Load(job, folder, problem));
    EXPECT_EQ(problem.failure, LayoutPage::Failure::Layout);
    EXPECT_FALSE(LayoutPage::Load(folder + "/none.xml", folder, problem));
    EXPECT_EQ(problem.failure, LayoutPage::Failure::JobFile);
}

// The page with one string field in `face`, 150 x 30 mm at 20 x 20 mm,
// its font fitted to the field.
void WriteStringField(const QString& folder, const QString& face) {
    EngineWork::Write(folder + "/TempToDll.lay",
                      "[config]\r\n画像名=TIFF\\page.tif\r\n[0]\r\n属性=文字\r\n位置X=20\r\n位置Y=20\r\n"
                      "幅=150\r\n高さ=30\r\nフォント種類=" + face + "\r\nフォント太さ=400\r\nフォントサイズ=40\r\n"
                      "表示フォントサイズ=40\r\n優先サイズ=1\r\n前景色=0,0,0\r\n背景スタイル=0\r\n文字配置=0\r\n"
                      "文字列=Invoice WMiil 12,345\r\n枠=0\r\nフィールド名=文字列項目\r\n回転角度=0\r\n");
}

// A page measures and draws its fields in fonts it holds itself, for as
// long as it lives: laid out again and drawn again it holds no more holders
// of fonts, and once it is gone none is left in the process, whether it was
// drawn for the printer, the preview or a thumbnail, or refused.
TEST_F(Engines, APageHoldsItsFontsWhileItLivesAndLetsThemGoWithItself) {
    WriteStringField(folder, QStringLiteral("ＭＳ ゴシック"));
    ASSERT_EQ(ResolvedFonts::Holders(), 0u) << "fonts held in this process by no page";
    struct Case {
        const char* what;
        int longestSidePx;
        double dpi;
    };
    const Case cases[] = {{"printed", 0, 300}, {"previewed", 0, 100}, {"thumbnail", 200, 200 / (297.0 / 25.4)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            LayoutPage::Problem problem;
            const auto page = LayoutPage::Load(job, folder, problem, c.longestSidePx);
            ASSERT_TRUE(page) << LayoutPage::Describe(problem).toStdString();
            ASSERT_TRUE(page->Prepare(c.dpi));
            const std::size_t held = ResolvedFonts::Holders();
            EXPECT_GE(held, 2u) << "the page's measurer and its drawing fonts";
            page->Render(c.dpi);
            ASSERT_TRUE(page->Prepare(c.dpi / 2));
            page->Render(c.dpi / 2);
            EXPECT_EQ(ResolvedFonts::Holders(), held);
        }
        EXPECT_EQ(ResolvedFonts::Holders(), 0u) << "fonts held after their page went";
    }
    QFile::remove(work.filePath("TIFF/page.tif"));
    LayoutPage::Problem problem;
    EXPECT_FALSE(LayoutPage::Load(job, folder, problem));
    EXPECT_EQ(ResolvedFonts::Holders(), 0u) << "fonts held after a refused page";
}

// A face of the test's own (DejaVu Sans's glyphs) whose name holds the
// style word "Gothic", once installed, is drawn as itself on the page the
// print and preview engines draw and on the thumbnail: as DejaVu Sans, not
// as the Japanese Gothic the word stands for; a known Japanese face that is
// missing still has its substitute.
TEST_F(Engines, AnInstalledFaceIsDrawnAsItselfOnThePageAndItsThumbnail) {
    const QString own = QStringLiteral("Velmora Probe Gothic");
    QString why;
    const QString file = velmora::testsupport::DejaVuSansCalled(own, work.path(), why);
    ASSERT_FALSE(file.isEmpty()) << why.toStdString();
    const velmora::testsupport::AddedApplicationFont face(file);
    ASSERT_GE(face.Id(), 0) << file.toStdString();

    DynamicCompImageLibrary library{QStringLiteral(LX_LIBRARY_DIR)};
    struct Way {
        const char* what;
        std::function<QImage()> draw;
    };
    const Way ways[] = {
        {"the printed or previewed page",
         [&] {
             LayoutPage::Problem problem;
             const auto page = LayoutPage::Load(job, folder, problem);
             EXPECT_TRUE(page) << LayoutPage::Describe(problem).toStdString();
             return page ? page->Render(100).copy(PixelsOf({20, 20, 150, 30}, 100)) : QImage();
         }},
        {"the thumbnail",
         [&] {
             const QString bitmap = work.filePath("TEMP/form.bmp");
             const QByteArray j = CodePage::ToSystem(job), f = CodePage::ToSystem(folder),
                              b = CodePage::ToSystem(bitmap);
             EXPECT_EQ(library.LxPutThumbnail(j.constData(), f.constData(), b.constData()), 0);
             return QImage(bitmap);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const auto drawn = [&](const QString& face) {
            WriteStringField(folder, face);
            return way.draw();
        };
        const QImage ownFace = drawn(own), source = drawn(QStringLiteral("DejaVu Sans")),
                     gothic = drawn(QStringLiteral("Noto Sans CJK JP"));
        ASSERT_FALSE(ownFace.isNull());
        ASSERT_FALSE(source == gothic) << "the two faces must draw apart";
        EXPECT_TRUE(ownFace == source) << "not drawn in the face's own glyphs";
        EXPECT_FALSE(ownFace == gothic) << "drawn in the style word's substitute";
        const QImage known = drawn(QStringLiteral("ＭＳ ゴシック"));
        EXPECT_TRUE(known == drawn(QStringLiteral("Noto Sans Mono CJK JP"))) << "a missing known face";
        EXPECT_FALSE(known == source) << "a missing known face";
    }
}

// The thumbnail: a small bitmap of the page with its fields.
TEST_F(Engines, ThumbnailIsASmallBitmapOfThePage) {
    DynamicCompImageLibrary library{QStringLiteral(LX_LIBRARY_DIR)};
    const QString bitmap = work.filePath("TEMP/form.bmp");
    const QByteArray j = CodePage::ToSystem(job), f = CodePage::ToSystem(folder), b = CodePage::ToSystem(bitmap);
    ASSERT_EQ(library.LxPutThumbnail(j.constData(), f.constData(), b.constData()), 0);
    QFile file(bitmap);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(2), QByteArray("BM"));
    const QImage image(bitmap);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.height(), 200);
    ExpectRectangle(image, 200 / (297.0 / 25.4));
    EXPECT_EQ(library.LxCheckAcrobatExec(1), 1);
    char version[32] = {};
    EXPECT_EQ(library.LxGetAcrobatVersion(version, sizeof version), 1);
    EXPECT_FALSE(QByteArray(version).isEmpty());
}

// The thumbnail lies beside the user's layout and is made at every save: it
// is replaced whole through one temporary file of a fixed name, so that a
// writer killed before its rename leaves at most that file, which the next
// write replaces, and never one of a name of its own.
TEST_F(Engines, AThumbnailLeavesNoStrayFileBesideIt) {
    DynamicCompImageLibrary library{QStringLiteral(LX_LIBRARY_DIR)};
    const QString bitmap = work.filePath("TEMP/form.bmp");
    const QByteArray j = CodePage::ToSystem(job), f = CodePage::ToSystem(folder), b = CodePage::ToSystem(bitmap);
    ASSERT_EQ(library.LxPutThumbnail(j.constData(), f.constData(), b.constData()), 0);
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    Write(work.filePath("TEMP/.form.bmp.tmp"), "BM cut short");
    const std::optional<QStringList> made = FilesMadeDuring(folder, [&] {
        ASSERT_EQ(library.LxPutThumbnail(j.constData(), f.constData(), b.constData()), 0);
    });
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, QStringList({".form.bmp.tmp", "form.bmp"}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
    EXPECT_FALSE(QImage(bitmap).isNull());
}

// The thumbnail shows the layout: it takes the layout file's mode (0600 or
// 0640 under a creation mask of 022, over an older thumbnail readable by
// everyone), and its temporary file is its writer's alone.
TEST_F(Engines, AThumbnailIsNoMoreReadableThanItsLayout) {
    DynamicCompImageLibrary library{QStringLiteral(LX_LIBRARY_DIR)};
    const QString bitmap = work.filePath("TEMP/form.bmp");
    const QByteArray j = CodePage::ToSystem(job), f = CodePage::ToSystem(folder), b = CodePage::ToSystem(bitmap);
    const mode_t mask = ::umask(022);
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}}) {
        SCOPED_TRACE(mode);
        Write(bitmap, "BM old");
        ASSERT_EQ(::chmod(QFile::encodeName(bitmap).constData(), 0644), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder + "/TempToDll.lay").constData(), mode), 0);
        const std::optional<QStringList> made = FilesMadeDuring(folder, [&] {
            ASSERT_EQ(library.LxPutThumbnail(j.constData(), f.constData(), b.constData()), 0);
        });
        ASSERT_TRUE(made);
        EXPECT_EQ(*made, QStringList({".form.bmp.tmp", "form.bmp"}));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(bitmap).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
    ::umask(mask);
}

// A thumbnail is made at every save; the page it shows must be the page file
// as it is now, in each kind of file the thumbnail reads small in its own
// way (averaged from a decoded scan, or reduced by the decoder).
TEST_F(Engines, ThumbnailShowsThePageFileAsItIsNow) {
    struct Case {
        const char* file;
        const char* format;
        bool mono;
    };
    const Case cases[] = {{"TIFF/colour.tif", "TIFF", false},
                          {"TIFF/scan.jpg", "JPEG", false},
                          {"TIFF/mono.tif", "TIFF", true}};
    DynamicCompImageLibrary library{QStringLiteral(LX_LIBRARY_DIR)};
    const double dpi = 200 / (297.0 / 25.4);
    const auto blockAt = [&](const QImage& image) {
        return qGray(image.pixel(static_cast<int>(150 / 25.4 * dpi), static_cast<int>(200 / 25.4 * dpi)));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString pagePath = work.filePath(QString::fromLatin1(c.file));
        // The A4 page at 100 dpi, white, or with a black block around
        // 150 x 200 mm.
        const auto writePage = [&](bool block) {
            QImage page(827, 1169, QImage::Format_RGB32);
            page.fill(Qt::white);
            if (block) {
                QPainter p(&page);
                p.fillRect(QRectF(130 / 25.4 * 100, 180 / 25.4 * 100, 40 / 25.4 * 100, 40 / 25.4 * 100), Qt::black);
            }
            if (c.mono) page = page.convertToFormat(QImage::Format_Mono);
            page.setDotsPerMeterX(3937);
            page.setDotsPerMeterY(3937);
            ASSERT_TRUE(page.save(pagePath, c.format));
        };
        const QString name = QStringLiteral("Thumb");
        Write(folder + "/" + name + ".lay",
              "[config]\r\n画像名=" + QString::fromLatin1(c.file).replace('/', '\\') +
                  "\r\n[0]\r\n属性=四角\r\n位置X=20\r\n位置Y=30\r\n幅=100\r\n高さ=50\r\n線幅=4\r\n線色=0,0,0\r\n");
        const QString thumbJob = folder + "/thumb.xml";
        Write(thumbJob, "<?xml version=\"1.0\" encoding=\"shift-jis\"?>\r\n<Plot>\r\n<DrawingList>\r\n<Drawing>\r\n"
                        "<SerialNo>1</SerialNo>\r\n<FileName Type=\"0\">\"" + pagePath +
                        "\"</FileName>\r\n<Copies>1</Copies>\r\n<Layout>" + name +
                        "</Layout>\r\n</Drawing>\r\n</DrawingList>\r\n<PrintJobList Mode=\"1\" />\r\n</Plot>\r\n");
        const QString bitmap = work.filePath("TEMP/thumb.bmp");
        const QByteArray j = CodePage::ToSystem(thumbJob), f = CodePage::ToSystem(folder),
                         b = CodePage::ToSystem(bitmap);
        const auto thumbnail = [&] {
            EXPECT_EQ(library.LxPutThumbnail(j.constData(), f.constData(), b.constData()), 0);
            return QImage(bitmap);
        };

        writePage(false);
        const QImage first = thumbnail();
        ASSERT_EQ(first.height(), 200);
        ExpectRectangle(first, dpi);
        EXPECT_EQ(thumbnail(), first) << "the same page twice";

        // The page written again in place, a moment later.
        writePage(true);
        QFile page(pagePath);
        ASSERT_TRUE(page.open(QIODevice::ReadWrite));
        ASSERT_TRUE(page.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        page.close();
        const QImage second = thumbnail();
        ASSERT_EQ(second.height(), 200);
        EXPECT_LT(blockAt(second), 64) << "the block of the new page";
        EXPECT_GT(blockAt(first), 200);
    }
}

// The preview window opens with the page fitted to its room as laid out
// on the screen, follows the room while fitted, and zooms.
TEST_F(Engines, PreviewShowsThePageFittedAndZooms) {
    LayoutPage::Problem problem;
    const auto page = LayoutPage::Load(job, folder, problem);
    ASSERT_TRUE(page);
    const QImage image = page->Render(100);
    PreviewWindow window(image, QStringLiteral("印刷プレビュー"));
    const auto* area = window.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // The scale that fits the page into the viewport, less a small margin.
    const auto fitting = [&] {
        const QSize room = area->viewport()->size() - QSize(4, 4);
        return std::min(static_cast<double>(room.width()) / image.width(),
                        static_cast<double>(room.height()) / image.height());
    };
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    };
    window.show();
    settle();
    // The window fits on the screen (the offscreen screen is 800 x 600).
    ASSERT_NE(window.screen(), nullptr);
    const QSize screen = window.screen()->availableGeometry().size();
    EXPECT_LE(window.width(), screen.width());
    EXPECT_LE(window.height(), screen.height());
    EXPECT_NEAR(window.Scale(), fitting(), 0.002) << "as first shown";
    window.resize(600, 700);
    settle();
    const double fitted = window.Scale();
    EXPECT_NEAR(fitted, fitting(), 0.002) << "after a resize";
    EXPECT_LT(fitted, 1.0);
    window.ZoomIn();
    EXPECT_GT(window.Scale(), fitted);
    // A zoomed page keeps its zoom when the window changes size.
    const double zoomed = window.Scale();
    window.resize(500, 500);
    settle();
    EXPECT_DOUBLE_EQ(window.Scale(), zoomed);
    window.resize(600, 700);
    settle();
    window.FitPage();
    EXPECT_DOUBLE_EQ(window.Scale(), fitted);
    if (const QByteArray shot = qgetenv("VELMORA_PREVIEW_SHOT"); !shot.isEmpty()) window.grab().save(shot);
}

// The engine's entry shows the window modally and returns when it closes.
TEST_F(Engines, PreviewEngineReturnsWhenItsWindowCloses) {
    FailureBoxes boxes;
    EXPECT_EQ(Preview(0), 0) << boxes.text.toStdString();
    EXPECT_EQ(boxes.count, 0) << "the preview engine said: " << boxes.text.toStdString();
    EXPECT_EQ(boxes.others, 1) << "no preview window was shown";
}

// Printing: the page goes to the default CUPS queue (a private scheduler
// with a PDF queue) at A4, and the PDF shows the rectangle where the layout
// puts it.
TEST_F(Engines, PrintEngineSendsThePageToTheDefaultQueue) {
    QImage printed;
    ASSERT_NO_FATAL_FAILURE(PrintAndDraw({"-r", "50", "-gray"}, printed));
    EXPECT_NEAR(printed.width(), 210 / 25.4 * 50, 2);
    EXPECT_NEAR(printed.height(), 297 / 25.4 * 50, 2);
    ExpectRectangle(printed, 50);
}


// The print engine's page of every kind, through the private scheduler's PDF
// queue: each field in its colour where the layout puts it.
TEST_F(Engines, ThePrintedPageShowsEveryKindOfField) {
    WriteEveryKind(work, folder, QString(), QStringLiteral("2024年3月5日"));
    QImage printed;
    ASSERT_NO_FATAL_FAILURE(PrintAndDraw({"-r", "100"}, printed));
    ASSERT_NEAR(printed.width(), 827, 2);
    ExpectEveryKindInItsPlace(printed.convertToFormat(QImage::Format_RGB32), 100);
}

const QRgb kMagenta = qRgb(255, 0, 255);

// The magenta rectangle of UseSamplePdf (20 to 120 mm across, 30 to 80 mm
// down) in `image` drawn at `dpi`: its ink along every edge, and none away
// from the outline.
void ExpectMagentaRectangle(const QImage& image, double dpi) {
    const double k = dpi / 25.4;
    const int grace = std::max(2, static_cast<int>(std::ceil(1.5 * k)));
    const QRect outline = QRectF(20 * k, 30 * k, 100 * k, 50 * k).toRect();
    const auto near = [&](int cx, int cy) {
        for (int y = cy - grace; y <= cy + grace; ++y) {
            for (int x = cx - grace; x <= cx + grace; ++x) {
                if (image.valid(x, y) && IsInk(image.pixel(x, y), kMagenta)) return true;
            }
        }
        return false;
    };
    for (int i = 1; i < 10; ++i) {
        const int x = outline.left() + outline.width() * i / 10;
        const int y = outline.top() + outline.height() * i / 10;
        EXPECT_TRUE(near(outline.left(), y)) << "left edge at " << y;
        EXPECT_TRUE(near(outline.right(), y)) << "right edge at " << y;
        EXPECT_TRUE(near(x, outline.top())) << "top edge at " << x;
        EXPECT_TRUE(near(x, outline.bottom())) << "bottom edge at " << x;
    }
    const QRect band = outline.adjusted(-grace, -grace, grace, grace);
    const QRect hole = outline.adjusted(grace, grace, -grace, -grace);
    int stray = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsInk(image.pixel(x, y), kMagenta) && (!band.contains(x, y) || hole.contains(x, y))) ++stray;
        }
    }
    EXPECT_EQ(stray, 0) << "magenta away from the rectangle's outline";
}

// `image` against the sample PDF's page as pdftoppm draws it at the same
// size, outside `skip` (where the fields lie): the share of the page's ink
// that `image` shows within a pixel, and the share of `image`'s dark pixels
// that lie where the page has no ink within two.
void ExpectTheSamplePage(const QImage& image, const QImage& page, const QRect& skip) {
    ASSERT_EQ(image.size(), page.size());
    const auto darkest = [](const QImage& picture, int cx, int cy, int reach) {
        int gray = 255;
        for (int y = cy - reach; y <= cy + reach; ++y) {
            for (int x = cx - reach; x <= cx + reach; ++x) {
                if (picture.valid(x, y)) gray = std::min(gray, qGray(picture.pixel(x, y)));
            }
        }
        return gray;
    };
    int ink = 0, shown = 0, dark = 0, stray = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (skip.contains(x, y)) continue;
            if (qGray(page.pixel(x, y)) < 128) {
                ++ink;
                if (darkest(image, x, y, 1) < 192) ++shown;
            }
            if (qGray(image.pixel(x, y)) < 96) {
                ++dark;
                if (darkest(page, x, y, 2) >= 224) ++stray;
            }
        }
    }
    ASSERT_GT(ink, 1000) << "the sample page drawn by pdftoppm is blank";
    EXPECT_GT(shown, ink * 9 / 10) << "of the page's " << ink << " ink pixels only " << shown << " are shown";
    EXPECT_LT(stray, dark / 20 + 1) << stray << " of " << dark << " dark pixels are not the page's";
}

// A layout over a PDF base image: the engines draw the PDF's first page,
// rendered as the editor makes a base image of it (an A4 page at 288 dpi),
// and the fields where the layout puts them on that page.
TEST_F(Engines, APdfBaseImageIsItsFirstPageAtTheEditorsResolution) {
    ASSERT_NO_FATAL_FAILURE(UseSamplePdf());
    LayoutPage::Problem problem;
    const auto page = LayoutPage::Load(job, folder, problem);
    ASSERT_TRUE(page) << LayoutPage::Describe(problem).toStdString();
    EXPECT_EQ(page->ImageDpi(), ScaleForPdfPage(595, 842).Dpi());
    EXPECT_EQ(page->ImageDpi(), 288.0);
    EXPECT_NEAR(page->SizeMm().width(), 595 / 72.0 * 25.4, 0.01);
    EXPECT_NEAR(page->SizeMm().height(), 842 / 72.0 * 25.4, 0.01);
}

TEST_F(Engines, APdfBaseImageIsPrintedWithTheFieldsWhereTheyWerePut) {
    ASSERT_NO_FATAL_FAILURE(UseSamplePdf());
    const double dpi = 100;
    QImage printed;
    ASSERT_NO_FATAL_FAILURE(PrintAndDraw({"-r", "100"}, printed));
    printed = printed.convertToFormat(QImage::Format_RGB32);
    const QImage page = DrawPdf(kSamplePdf, {"-scale-to-x", QString::number(printed.width()), "-scale-to-y",
                                             QString::number(printed.height())});
    ASSERT_NEAR(printed.width(), 595 / 72.0 * dpi, 2);
    ASSERT_NEAR(printed.height(), 842 / 72.0 * dpi, 2);
    ExpectMagentaRectangle(printed, dpi);
    const double k = dpi / 25.4;
    ExpectTheSamplePage(printed, page, QRectF(18 * k, 28 * k, 104 * k, 54 * k).toRect());
}

// The preview window's picture: the page at the size the window gives it,
// with the fields in place. The window is made tall enough for the page at
// about 100 dpi.
TEST_F(Engines, APdfBaseImageIsPreviewedWithTheFieldsWhereTheyWerePut) {
    ASSERT_NO_FATAL_FAILURE(UseSamplePdf());
    QImage shown;
    ModalWatch watch([&](QWidget* window) {
        window->resize(900, 1300);
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        if (const auto* picture = window->findChild<QLabel*>(QStringLiteral("page"))) {
            shown = picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        }
        window->close();
    });
    ASSERT_EQ(Preview(0), 0);
    ASSERT_FALSE(shown.isNull()) << "no preview window with the page";
    const double dpi = shown.width() / (595 / 72.0);
    ASSERT_GT(dpi, 80) << "the preview window did not grow";
    EXPECT_NEAR(shown.height(), 842 / 72.0 * dpi, 2);
    const QImage page = DrawPdf(kSamplePdf, {"-scale-to-x", QString::number(shown.width()), "-scale-to-y",
                                             QString::number(shown.height())});
    ExpectMagentaRectangle(shown, dpi);
    const double k = dpi / 25.4;
    ExpectTheSamplePage(shown, page, QRectF(18 * k, 28 * k, 104 * k, 54 * k).toRect());
}

// Each way a print fails tells the user what failed, in a box owned by the
// calling program's main window, before the engine returns its code.
TEST_F(Engines, AFailedPrintSaysWhatFailedBeforeItReturns) {
    QMainWindow mainWindow;
    mainWindow.show();
    struct Case {
        const char* what;
        std::function<void(EngineWork&, PrivateCupsServer&)> make;
        LayoutPage::Failure code;
        std::function<QStringList(EngineWork&, PrivateCupsServer&)> says;
    };
    const auto image = [](EngineWork& e) { return e.work.filePath("TIFF/page.tif"); };
    // The print server named by a socket path longer than a socket address
    // holds, which cut short leads to the scheduler.
    QTemporaryDir sockets;
    ASSERT_TRUE(sockets.isValid());
    const QByteArray fits = QFile::encodeName(sockets.path()) + '/' +
                            QByteArray(107 - QFile::encodeName(sockets.path()).size() - 1, 'l');
    const QByteArray tooLong = fits + "/beyond";
    std::optional<velmora::testsupport::CupsServerScope>* cutShort = nullptr;
    const Case cases[] = {
        {"the scheduler's socket path is longer than a socket address holds",
         [&](EngineWork&, PrivateCupsServer& cups) {
             ASSERT_EQ(symlink(QFile::encodeName(cups.SocketPath()).constData(), fits.constData()), 0);
             cutShort->emplace(tooLong);
         },
         LayoutPage::Failure::Printer,
         [&](EngineWork&, PrivateCupsServer&) {
             return QStringList{"印刷サーバーのソケットのパス", QString::fromLocal8Bit(tooLong), "107 バイト"};
         }},
        {"the scheduler stopped", [](EngineWork&, PrivateCupsServer& cups) { cups.Halt(); },
         LayoutPage::Failure::Printer,
         [](EngineWork&, PrivateCupsServer& cups) {
             return QStringList{"印刷サーバー", cups.SocketPath(), "に接続できません"};
         }},
        {"the default queue is missing",
         [](EngineWork&, PrivateCupsServer&) {
             qputenv("LPDEST", "Removed");
             qputenv("PRINTER", "Removed");
         },
         LayoutPage::Failure::Printer,
         [](EngineWork&, PrivateCupsServer&) { return QStringList{"プリンター「Removed」がありません"}; }},
        {"the base image cannot be read",
         [&](EngineWork& e, PrivateCupsServer&) { Write(image(e), "not a picture"); },
         LayoutPage::Failure::BaseImage,
         [&](EngineWork& e, PrivateCupsServer&) { return QStringList{"ベース画像を読み込めません", image(e)}; }},
        {"the base image is missing", [&](EngineWork& e, PrivateCupsServer&) { QFile::remove(image(e)); },
         LayoutPage::Failure::BaseImage,
         [&](EngineWork& e, PrivateCupsServer&) {
             return QStringList{"ベース画像を読み込めません", image(e), "ファイルが見つかりません"};
         }},
        {"the PDF base image is no PDF",
         [](EngineWork& e, PrivateCupsServer&) {
             e.UseSamplePdf();
             Write(e.work.filePath("PDF/sample.pdf"), "not a PDF");
         },
         LayoutPage::Failure::BaseImage,
         [](EngineWork& e, PrivateCupsServer&) {
             return QStringList{"ベース画像を読み込めません", e.work.filePath("PDF/sample.pdf")};
         }},
        {"the job file is missing", [](EngineWork& e, PrivateCupsServer&) { QFile::remove(e.job); },
         LayoutPage::Failure::JobFile,
         [](EngineWork& e, PrivateCupsServer&) {
             return QStringList{"印刷ジョブのファイルを読み込めません", e.job, "ファイルが見つかりません"};
         }},
        {"the layout file is missing",
         [](EngineWork& e, PrivateCupsServer&) { QFile::remove(e.folder + "/TempToDll.lay"); },
         LayoutPage::Failure::Layout,
         [](EngineWork& e, PrivateCupsServer&) {
             return QStringList{"レイアウトファイルを読み込めません", e.folder + "/TempToDll.lay"};
         }},
    };
    const QByteArray savedDest = qgetenv("LPDEST");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineWork e;
        PrivateCupsServer cups;
        QString error;
        ASSERT_TRUE(cups.Start(error)) << error.toStdString();
        std::optional<velmora::testsupport::CupsServerScope> server;
        cutShort = &server;
        c.make(e, cups);
        FailureBoxes boxes;
        EXPECT_EQ(e.Print(), static_cast<std::int32_t>(c.code));
        EXPECT_EQ(boxes.count, 1);
        EXPECT_EQ(boxes.title, QStringLiteral("印刷"));
        EXPECT_TRUE(boxes.text.startsWith(QStringLiteral("印刷できませんでした。"))) << boxes.text.toStdString();
        for (const QString& part : c.says(e, cups)) {
            EXPECT_TRUE(boxes.text.contains(part)) << boxes.text.toStdString() << "\nlacks " << part.toStdString();
        }
        EXPECT_EQ(boxes.owner, &mainWindow) << "the box is not the main window's";
        QString jobsError;
        if (cups.Running()) {
            EXPECT_TRUE(cups.AllJobIds(jobsError).isEmpty()) << "a page went to the printer";
        }
    }
    EXPECT_EQ(qgetenv("LPDEST"), savedDest);
}

// A layout whose field sections the reader does not all reach (more than
// the 300 it holds, one named otherwise than its number, one named as an
// earlier one) is drawn without them, and the engine says which in a box
// with a warning's icon over the caller's main window: the print engine
// after the page went to the printer, the preview engine before its window
// shows. Either still returns 0: the page was printed or shown.
TEST_F(Engines, FieldsTheReaderDoesNotReachAreToldAndTheRestIsDrawn) {
    QMainWindow mainWindow;
    mainWindow.show();
    const QString first = QStringLiteral("[config]\r\n画像名=TIFF\\page.tif\r\n[0]\r\n属性=四角\r\n位置X=20\r\n"
                                         "位置Y=30\r\n幅=100\r\n高さ=50\r\n線幅=4\r\n線色=0,0,0\r\n");
    const auto small = [](const QString& name) {
        return u'[' + name + QStringLiteral("]\r\n属性=四角\r\n位置X=190\r\n位置Y=280\r\n幅=5\r\n高さ=5\r\n");
    };
    QString sections301 = first;
    for (int n = 1; n <= 300; ++n) sections301 += small(QString::number(n));
    struct Case {
        const char* what;
        QString layout;
        QString told;  // empty: no box
    };
    const Case cases[] = {
        {"301 sections", sections301,
         QStringLiteral("レイアウト「TempToDll.lay」には 301 個のフィールドがありますが、読み込めるのは 300 個までです。\n"
                        "番号の小さいものから 300 個だけを読み込みました。")},
        {"a section named 07", first + small("07"),
         QStringLiteral("レイアウト「TempToDll.lay」の次の 1 個のセクションは読み込めませんでした。"
                        "フィールドのセクションは番号だけの名前のもの、同じ名前のセクションは最初のものだけを読み込みます。\n"
                        "セクション名: 07")},
        {"section 0 twice", first + small("0"),
         QStringLiteral("レイアウト「TempToDll.lay」の次の 1 個のセクションは読み込めませんでした。"
                        "フィールドのセクションは番号だけの名前のもの、同じ名前のセクションは最初のものだけを読み込みます。\n"
                        "セクション名: 0")},
        // A section "config" twice draws nothing the page lacks.
        {"whole", first + small("1") + QStringLiteral("[Config]\r\n画像名=TIFF\\other.tif\r\n"), QString()},
        // Names no reader asks for, and one of a megabyte: each shown cut.
        {"sections of any name", first + small(QString(1 << 20, u'0') + u'7') + small(QString()) +
                                     small(QString("7") + QChar(0) + "8"),
         QStringLiteral("レイアウト「TempToDll.lay」の次の 3 個のセクションは読み込めませんでした。"
                        "フィールドのセクションは番号だけの名前のもの、同じ名前のセクションは最初のものだけを読み込みます。\n"
                        "セクション名: ") +
             QString(30, u'0') + QStringLiteral("…000000007, （名前なし）, 7\uFFFD8")},
    };
    for (const Case& c : cases) {
        for (const bool print : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (print ? ", printed" : ", previewed"));
            EngineWork e;
            Write(e.folder + "/TempToDll.lay", c.layout);
            PrivateCupsServer cups;
            QString error;
            if (print) {
                ASSERT_TRUE(cups.Start(error)) << error.toStdString();
            }
            FailureBoxes boxes;
            EXPECT_EQ(print ? e.Print() : e.Preview(0), 0) << boxes.text.toStdString();
            if (c.told.isEmpty()) {
                EXPECT_EQ(boxes.count, 0) << boxes.text.toStdString();
            } else {
                EXPECT_EQ(boxes.count, 1);
                EXPECT_EQ(boxes.icon, QMessageBox::Warning);
                EXPECT_EQ(boxes.title, print ? QStringLiteral("印刷") : QStringLiteral("印刷プレビュー"));
                EXPECT_EQ(boxes.text, c.told + (print ? QStringLiteral("\n印刷したページには、読み込んだフィールドだけがあります。")
                                                      : QStringLiteral("\n印刷プレビューには、読み込んだフィールドだけを表示します。")));
                EXPECT_EQ(boxes.owner, &mainWindow) << "the box is not the main window's";
                const QRect screen = mainWindow.screen()->availableGeometry();
                EXPECT_TRUE(screen.contains(boxes.place))
                    << "the box is " << boxes.place.width() << " x " << boxes.place.height() << " pixels at "
                    << boxes.place.x() << ", " << boxes.place.y() << " on a screen of " << screen.width() << " x "
                    << screen.height();
            }
            if (print) {
                EXPECT_EQ(cups.AllJobIds(error).size(), 1) << "the page did not go to the printer " << error.toStdString();
            } else {
                EXPECT_EQ(boxes.others, 1) << "no preview window was shown";
            }
        }
    }
}

// The preview's failure box is owned by the window the caller named, or by
// its main window when it named none.
TEST_F(Engines, AFailedPreviewSaysWhatFailedInTheCallersWindow) {
    QMainWindow mainWindow;
    mainWindow.show();
    QWidget named;
    named.setProperty("lxWindowHandle", 7);
    named.show();
    Write(work.filePath("TIFF/page.tif"), "not a picture");
    for (const auto& [handle, owner] : {std::pair<std::int32_t, QWidget*>{7, &named}, {0, &mainWindow}}) {
        SCOPED_TRACE(handle);
        FailureBoxes boxes;
        EXPECT_EQ(Preview(handle), static_cast<std::int32_t>(LayoutPage::Failure::BaseImage));
        EXPECT_EQ(boxes.count, 1);
        EXPECT_EQ(boxes.title, QStringLiteral("印刷プレビュー"));
        EXPECT_TRUE(boxes.text.startsWith(QStringLiteral("印刷プレビューを表示できませんでした。\n"
                                                         "ベース画像を読み込めません。\n") +
                                          work.filePath("TIFF/page.tif")))
            << boxes.text.toStdString();
        EXPECT_EQ(boxes.owner, owner);
    }
}
}  // namespace

namespace {

// The sample work folder's layout opens over its page with every field.
TEST(SampleLayout, RendersOverTheSamplePage) {
    LayoutPage::EnsureApplication();
    QTemporaryDir temp;
    const QByteArray saved = qgetenv("VELMORA_REGISTRY");
    const QString samples = QStringLiteral(VELMORA_SAMPLES);
    QFile registry(temp.filePath("registry.ini"));
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    registry.write(CodePage::ToSystem("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" + samples + "\r\n"));
    registry.close();
    qputenv("VELMORA_REGISTRY", registry.fileName().toLocal8Bit());
    ASSERT_TRUE(QFile::copy(samples + "/LAY/sample.lay", temp.filePath("sample.lay")));
    QFile job(temp.filePath("job.xml"));
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    job.write(CodePage::ToSystem("<Plot><DrawingList><Drawing><FileName Type=\"0\">\"" + samples +
                                 "/TIFF/sample.tif\"</FileName><Layout>sample</Layout></Drawing></DrawingList></Plot>"));
    job.close();
    LayoutPage::Problem problem;
    const auto page = LayoutPage::Load(job.fileName(), temp.path(), problem);
    qputenv("VELMORA_REGISTRY", saved);
    ASSERT_TRUE(page) << LayoutPage::Describe(problem).toStdString();
    const QImage image = page->Render(50);
    EXPECT_FALSE(image.isNull());
    if (const QByteArray shot = qgetenv("VELMORA_SAMPLE_SHOT"); !shot.isEmpty()) image.save(shot);
}

}  // namespace
