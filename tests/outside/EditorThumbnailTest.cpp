// The thumbnail a save draws from what the editor holds is the very picture
// the outside library draws from the saved layout read back with its page
// decoded again (LxPutThumbnail), over each kind of page, for a form of
// varied fonts, sizes, texts and every kind of field.

#include "LayoutPage.h"

#include "fakes/FilesMade.h"
#include "fakes/TestContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldNudge.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"
#include "layoutfile/OpenFlow.h"
#include "layoutfile/SaveFlow.h"
#include "editor/BaseImage.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CodePage.h"
#include "platform/system/CompImageLibrary.h"
#include "platform/system/LinuxUserNameSource.h"
#include "platform/system/PopplerPdfDocuments.h"
#include "platform/system/QtTextMeasurer.h"
#include "platform/system/SystemClock.h"
#include "support/BenchmarkLayout.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The kinds of page a form lies on, each read in its own way: a scan in
// black and white and one in grey (decoded and averaged down from the page
// the work area holds), a colour page whose decoder reduces it while it
// reads, and a PDF's page (the TIFF it became read small).
struct PageCase {
    const char* name;
    const char* file;
    const char* format;  // nothing: the sample PDF, its page rendered by the direct route
    QImage::Format pixels;
};

// An A4 form at 200 dpi: ruled boxes, a shaded band and a few words.
QImage DrawForm(QImage::Format format) {
    QImage page(1654, 2339, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.fillRect(QRect(100, 120, 1454, 160), QColor(0xC8, 0xC8, 0xC8));
    p.setPen(QPen(Qt::black, 3));
    for (int row = 0; row < 20; ++row) p.drawRect(QRect(80 + (row % 3) * 10, 320 + row * 100, 1480, 90));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
    p.drawText(QRect(120, 140, 1400, 120), Qt::AlignCenter, QStringLiteral("請求書 INVOICE"));
    p.end();
    QImage out = page.convertToFormat(format);
    out.setDotsPerMeterX(7874);
    out.setDotsPerMeterY(7874);
    return out;
}

// A picture the image fields show.
QImage DrawPicture() {
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(0xE0, 0x40, 0x40));
    QPainter p(&picture);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(20, 10, 80, 60));
    return picture;
}

class EditorThumbnail : public ::testing::TestWithParam<PageCase> {
protected:
    TestContext t;
    EditorContext& ctx = t.ctx;
    QtImageCodec codec;
    QByteArray savedRegistry = qgetenv("VELMORA_REGISTRY");

    EditorThumbnail() {
        LayoutPage::EnsureApplication();
        // The outside library finds the work folder through the registry.
        const QString registry = t.Path("registry.ini");
        t.SetRegistry(QStringLiteral("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=") + t.dir.path() +
                      QStringLiteral("\r\n"));
        qputenv("VELMORA_REGISTRY", QFile::encodeName(registry));
        UseProgramServices(t);
    }
    ~EditorThumbnail() override {
        if (savedRegistry.isEmpty()) {
            qunsetenv("VELMORA_REGISTRY");
        } else {
            qputenv("VELMORA_REGISTRY", savedRegistry);
        }
    }

    // What the editor measures, reads and draws with, as the program has it;
    // PDF base images by the direct route.
    void UseProgramServices(TestContext& c) {
        c.ctx.services.textMeasurer = std::make_unique<QtTextMeasurer>();
        c.ctx.services.clock = std::make_unique<SystemClock>();
        c.ctx.services.userName = std::make_unique<LinuxUserNameSource>();
        c.ctx.services.thumbnails = std::make_unique<LayoutPage::EditorThumbnails>();
        c.thumbnails = nullptr;
        c.ctx.services.pdfDocuments = std::make_unique<PopplerPdfDocuments>();
        PdfFacts& pdf = c.ctx.editor.pdf;
        pdf.PdfMode = 3;
        pdf.PdfOptionInstalled = true;
        pdf.PdfToTiffConvert = 0;
        pdf.AcrobatReady = true;
        c.ctx.frmMain.ledWorkArea.SetCodec(&codec);
        c.ctx.frmMain.LedClipBoard.SetCodec(&codec);
    }

    // The page of the case in the work folder, chosen as the base image;
    // its path.
    QString ChoosePage(const PageCase& c) {
        QDir(t.dir.path()).mkpath(QStringLiteral("TEMP"));
        const QString page = t.Path(QString::fromLatin1(c.file));
        QDir(t.dir.path()).mkpath(QFileInfo(page).path());
        if (c.format != nullptr) {
            EXPECT_TRUE(DrawForm(c.pixels).save(page, c.format));
            return page;
        }
        EXPECT_TRUE(QFile::copy(QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf"), page));
        t.fileDialog->Choose(page);
        QString path;
        bool abandoned = true;
        EXPECT_TRUE(GetBaseImgPath(ctx, path, abandoned));
        EXPECT_FALSE(abandoned);
        EXPECT_TRUE(ctx.editor.pdf.BaseImageIsPdf);
        return path;
    }

    // The form of 300 fields of every kind in the varied family's faces,
    // sizes, slants and texts, over the page, written to LAY/form.lay.
    void MakeForm(const QString& page) {
        QDir(t.dir.path()).mkpath(QStringLiteral("LAY"));
        QDir(t.dir.path()).mkpath(QStringLiteral("IMAGE"));
        const QString picture = t.Path("IMAGE/picture.png");
        ASSERT_TRUE(DrawPicture().save(picture));
        ASSERT_TRUE(ShowBaseImage(ctx, page, true));
        ctx.editor.baseImage.BaseImagePath = page;
        SetUpWorkArea(t, 100, 200);
        for (int i = 0; i < benchlayout::kFieldCount; ++i) {
            const std::int32_t kind = benchlayout::KindOf(i, false);
            const std::int32_t x = benchlayout::kLeftMm + (i % benchlayout::kColumns) * benchlayout::kPitchXMm;
            const std::int32_t y = benchlayout::kTopMm + (i / benchlayout::kColumns) * benchlayout::kPitchYMm;
            const bool line = kind == FieldKindCode::Line;
            const std::int16_t n = AddField(t, kind, x, line ? y + 5 : y, line ? x + benchlayout::kSideMm : 11,
                                            line ? y + 5 : 11, i % 4);
            benchlayout::Describe(ctx.frmMain.LayoutField[n], i, kind, picture, benchlayout::Family::Varied);
            // Texts the editor holds as typed but the file gives back
            // otherwise: blanks around a value are not read back, and a
            // text of blanks only reads back as the default text.
            static const char16_t* const kHeldOtherwise[] = {u"      右寄せ  ", u"\t 中央 \t", u"   "};
            const int k = i / 6;
            if (kind == FieldKindCode::String && k < 3) {
                ctx.frmMain.LayoutField[n].DispString = QString::fromUtf16(kHeldOtherwise[k]);
            }
        }
        ASSERT_TRUE(RefreshField(ctx));
        t.fileDialog->Choose(t.Path("LAY/form.lay"));
        ctx.editor.LayoutModified = true;
        ASSERT_TRUE(SaveLayoutFile(ctx, false));
        ASSERT_TRUE(t.messages->calls.empty()) << t.messages->Numbers().front();
    }

    // The thumbnail the outside library draws of the saved layout (the job
    // file of its save, the layout read back, the page decoded again).
    QImage FromTheSavedFile() {
        DynamicCompImageLibrary library{QStringLiteral(LX_LIBRARY_DIR)};
        const QByteArray job = CodePage::ToSystem(t.Path("TEMP/TempToDll.xml"));
        const QByteArray folder = CodePage::ToSystem(t.Path("LAY"));
        const QByteArray bitmap = CodePage::ToSystem(t.Path("read_back.bmp"));
        EXPECT_EQ(library.LxPutThumbnail(job.constData(), folder.constData(), bitmap.constData()), 0);
        return QImage(t.Path("read_back.bmp"));
    }

    static void ExpectSamePicture(const QImage& drawn, const QImage& readBack) {
        ASSERT_FALSE(drawn.isNull());
        ASSERT_FALSE(readBack.isNull());
        ASSERT_EQ(drawn.size(), readBack.size());
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) differing += drawn.pixel(x, y) != readBack.pixel(x, y) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << "pixels of " << drawn.width() << " x " << drawn.height();
    }
};

// Saved as made, and again once opened in another editor with a field
// selected and nudged (Ctrl+S): each time the editor's thumbnail is the
// picture of the saved file read back; it is made through its temporary
// file and takes the saved layout's mode.
TEST_P(EditorThumbnail, IsThePictureOfTheSavedLayoutReadBack) {
    const PageCase c = GetParam();
    const QString page = ChoosePage(c);
    ASSERT_FALSE(HasFailure());
    MakeForm(page);
    ExpectSamePicture(QImage(t.Path("LAY/form.bmp")), FromTheSavedFile());

    TestContext other;
    UseProgramServices(other);
    other.ctx.frmMain.WorkFolderName = t.dir.path();
    // The undo store and the guideline slots, as the editor sizes them at
    // its start.
    other.ctx.fields.undo.Size(10);
    SizeGuidelineTable(other.ctx, 10);
    other.fileDialog->Choose(t.Path("LAY/form.lay"));
    other.ctx.editor.LayoutModified = false;
    ASSERT_TRUE(OpenLayoutFile(other.ctx));
    ASSERT_EQ(other.ctx.fields.FieldCount, benchlayout::kFieldCount);
    std::vector<std::int16_t> fields;
    std::int16_t count = 0;
    ASSERT_TRUE(GetTrgField(other.ctx, false, fields, count, true));
    ASSERT_TRUE(ChangeSelectMode(other.ctx, fields.at(7), true));
    ASSERT_TRUE(MoveFieldByKey(other.ctx, ArrowKey::Right));
    ASSERT_TRUE(other.ctx.editor.LayoutModified);
    const mode_t mask = ::umask(022);
    ASSERT_EQ(::chmod(QFile::encodeName(t.Path("LAY/form.lay")).constData(), 0640), 0);
    bool saved = false;
    const std::optional<QStringList> made =
        FilesMadeDuring(t.Path("LAY"), [&] { saved = SaveLayoutFile(other.ctx, true); });
    ::umask(mask);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(made);
    const qsizetype temporary = made->indexOf(".form.bmp.tmp");
    EXPECT_GE(temporary, 0) << made->join(u' ').toStdString();
    EXPECT_GT(made->indexOf("form.bmp"), temporary);
    ASSERT_TRUE(other.messages->calls.empty()) << other.messages->Numbers().front();
    ExpectSamePicture(QImage(t.Path("LAY/form.bmp")), FromTheSavedFile());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(t.Path("LAY/form.bmp")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

INSTANTIATE_TEST_SUITE_P(Pages, EditorThumbnail,
                         ::testing::Values(PageCase{"MonoTiff", "TIFF/mono.tif", "TIFF", QImage::Format_Mono},
                                           PageCase{"GreyTiff", "TIFF/grey.tif", "TIFF", QImage::Format_Grayscale8},
                                           PageCase{"ColourJpeg", "TIFF/colour.jpg", "JPEG", QImage::Format_RGB32},
                                           PageCase{"Pdf", "PDF/sample.pdf", nullptr, QImage::Format_RGB32}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
