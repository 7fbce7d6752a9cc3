/*
 * Makes the inputs of the benchmarks (drawn form pages, a picture and layouts) in a temporary work
 * folder and drives the editor over them. BenchFiles::Get makes the files once per process, or
 * takes over the paths of a folder named in the environment, and further variants are written at
 * their first use. BenchEditor runs the work area and its layers without the main window, while
 * BenchWindow runs the whole main window; both own a test context whose fakes are partly replaced
 * by the program's services. Each counts paint events through an application-wide filter, and
 * PaintNow turns the event loop until the painting settles. Trouble while making the files aborts
 * the process, whereas opening, zooming and saving report failure to the caller.
 */
#include "BenchFixture.h"

#include "LayoutPage.h"

#include "common/CoordinateConversion.h"
#include "common/ToolIds.h"
#include "editor/BaseImage.h"
#include "fakes/TestContext.h"
#include "fakes/WorkAreaSetup.h"
#include "support/BenchmarkLayout.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "layoutfile/FieldSectionReader.h"
#include "layoutfile/GuidelineVagueReader.h"
#include "layoutfile/LayoutConfig.h"
#include "layoutfile/LayoutWriter.h"
#include "layoutfile/OpenFlow.h"
#include "layoutfile/SaveFlow.h"
#include "editor/Rulers.h"
#include "editor/ViewBars.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/FrmMain.h"
#include "overlays/Guidelines.h"
#include "overlays/VagueArea.h"
#include "platform/controls/widgets/ElementLayer.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/controls/widgets/WorkAreaOverlay.h"
#include "platform/system/CodePage.h"
#include "platform/system/CompImageLibrary.h"
#include "platform/system/FontSubstitution.h"
#include "platform/system/QtTextMeasurer.h"
#include "platform/system/SystemClock.h"
#include "properties/PropertyState.h"
#include "properties/ZoomTool.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <tiffio.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// Ends the process through abort, which runs no exit handlers, so the temporary work folder is
// left on disk after a failure and can be looked into.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "benchmark fixture: %s\n", what);
    std::abort();
}

// A form: a frame, ruled rows and rows of Japanese text.
QImage DrawPage(bool colour) {
    QImage page(kPageWidthPx, kPageHeightPx, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    if (colour) {
        QLinearGradient paper(0, 0, kPageWidthPx, kPageHeightPx);
        paper.setColorAt(0, QColor(250, 245, 230));
        paper.setColorAt(1, QColor(225, 235, 250));
        p.fillRect(page.rect(), paper);
    }
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(150, 250, 3000, 4300);
    // The 40 rules are 105 pixels apart, from y = 300 to 300 + 39 * 105 = 4395. They make 39 rows
    // between them, which is why the text loop below stops at 39; each baseline lies 80 pixels
    // under its upper rule and 25 above the next.
    for (int i = 0; i < 40; ++i) p.drawLine(200, 300 + i * 105, 3100, 300 + i * 105);
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(48);
    p.setFont(font);
    for (int row = 0; row < 39; ++row) {
        for (int column = 0; column < 5; ++column) {
            // Gives neighbouring cells different hues: row 10, column 0 has 370 % 360 = 10 and
            // column 1 beside it has 81. The frame and the rules are already drawn, so they stay
            // black.
            if (colour) p.setPen(QColor::fromHsv((row * 37 + column * 71) % 360, 200, 120));
            p.drawText(220 + column * 580, 380 + row * 105, QStringLiteral("請求書 金額 123,456円"));
        }
    }
    return page;
}

// A form made on a computer, as a clean page is: a dense table (rows of 70
// pixels, seven columns of text of 36 pixels) under a shaded letterhead, and
// a shaded seal printed over it. In 8-bit grey with smooth text edges it
// comes to about 2 MB as LZW and decodes in about 20 ms, as the clean pages
// users open do (the scanned form above is far sparser).
QImage DrawCleanPage() {
    QImage page(kPageWidthPx, kPageHeightPx, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    QLinearGradient band(0, 0, kPageWidthPx, 0);
    band.setColorAt(0, QColor(200, 200, 200));
    band.setColorAt(1, QColor(250, 250, 250));
    p.fillRect(150, 40, 3000, 190, band);
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(150, 250, 3000, 4300);
    // Whole-number division fixes the grid: 4200 / 70 = 60 rows and 2900 / 7 = 414 pixels a
    // column, so the seventh column ends at 200 + 7 * 414 = 3098, just short of the rules' end at
    // 3100. The rule loop uses <= because 60 rows need 61 rules.
    constexpr int kPitch = 70, kRows = 4200 / kPitch, kColumns = 7, kColumnWidth = 2900 / kColumns;
    for (int i = 0; i <= kRows; ++i) p.drawLine(200, 300 + i * kPitch, 3100, 300 + i * kPitch);
    for (int c = 1; c < kColumns; ++c) {
        p.drawLine(200 + c * kColumnWidth, 300, 200 + c * kColumnWidth, 300 + kRows * kPitch);
    }
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(36);
    p.setFont(font);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // The numbers change from cell to cell, so that the cells are not copies of one
            // picture. Row 2, column 3 gives 2 * 37 + 3 = 77 and 456 + 2 = 458, printed as 77,458;
            // the second part stays at three digits, since the last row gives 515.
            const QString text = column % 2 == 1
                                     ? QStringLiteral("金額 %1,%2円").arg(row * 37 + column).arg(456 + row)
                                     : QStringLiteral("東京都 請求書 No.%1").arg(row * 7 + column);
            p.drawText(220 + column * kColumnWidth, 300 + row * kPitch + 47, text);
        }
    }
    constexpr int kSealRadius = 800;
    QRadialGradient seal(2450, 3800, kSealRadius);
    // The seal goes from an opaque grey at its centre to a fully transparent white at its rim. The
    // table is therefore hidden in the middle and shows through more and more outwards, and the
    // disc has no hard edge.
    seal.setColorAt(0, QColor(120, 120, 120));
    seal.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(seal);
    p.drawEllipse(QPointF(2450, 3800), kSealRadius, kSealRadius);
    return page;
}

// The page as a scanner gives it in grey: paper grain, a slight shading
// and noise on every pixel, which LZW compresses far less well than a clean
// page.
QImage ScanLike(const QImage& page) {
    QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    // The seed is fixed, so every run gets the same noise and therefore the same file size and
    // decoding work. Another seed, or another order of the draws, would change the input that the
    // figures are compared on.
    QRandomGenerator noise(4242);
    for (int y = 0; y < grey.height(); ++y) {
        uchar* line = grey.scanLine(y);
        const int shade = 6 * y / grey.height();
        for (int x = 0; x < grey.width(); ++x) {
            // The shade grows from 0 at the top to 5 in the last rows, and the noise lies between
            // -6 and +6. White paper at the bottom becomes 255 - 5 - 6 = 244 at its darkest and
            // 256 at its lightest, which is why the sum is held in an int and clamped before it
            // goes back into a byte.
            const int v = line[x] - shade + static_cast<int>(noise.bounded(13)) - 6;
            line[x] = static_cast<uchar>(std::clamp(v, 0, 255));
        }
    }
    return grey;
}

// The page as a scanner gives it in black and white: the grey scan's noise
// and a stronger one on the edges of the strokes, thresholded, so that the
// edges come out ragged, and scattered specks of dust.
QImage ScanLikeMono(const QImage& page) {
    QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    QRandomGenerator noise(2024);
    for (int y = 0; y < grey.height(); ++y) {
        uchar* line = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            // The noise lies between -60 and +60 against a threshold of 140. A value of 79 or less
            // stays black (79 + 60 = 139) and one of 200 or more stays white (200 - 60 = 140), so
            // only the greys between them, the smoothed edges of strokes, can fall either way.
            int v = line[x] + static_cast<int>(noise.bounded(121)) - 60;
            if (noise.bounded(400) == 0) v = 0;  // a speck
            line[x] = v < 140 ? 0 : 255;
        }
    }
    // The pixels are already 0 or 255 here, so the conversion only packs them into bits and takes
    // no decision of its own.
    return grey.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

// A 1-bit page as Group 4 TIFF in strips of `rowsPerStrip` rows.
bool WriteGroup4(const QImage& page, const QString& path, int dpi, int rowsPerStrip) {
    const QImage mono = page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff) return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, mono.width());
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, mono.height());
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    // Each strip is compressed by itself, so this number decides into how many separately
    // decodable pieces the page is cut.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // In the file 1 is black; in the converted page it is whichever index
    // is the darker colour.
    const bool zeroIsBlack = qGray(mono.color(0)) < qGray(mono.color(1));
    QByteArray row(mono.bytesPerLine(), '\0');
    bool ok = true;
    for (int y = 0; y < mono.height() && ok; ++y) {
        const uchar* line = mono.constScanLine(y);
        // Flips whole bytes, the padding bits at the end of the row included, which does no harm
        // as they lie outside the image width. The buffer has the length of a QImage row, which is
        // rounded up to four bytes: 100 pixels take 16 bytes here and 13 in the file, and libtiff
        // reads just the 13.
        for (int i = 0; i < row.size(); ++i) row[i] = static_cast<char>(zeroIsBlack ? ~line[i] : line[i]);
        ok = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    // Closing writes out the last strip and the directory, and frees the handle, so it is done
    // after a failed row too.
    TIFFClose(tiff);
    return ok;
}

// The image is taken by value, so setting the resolution on it leaves the caller's page as it was.
// The one number means the compression for TIFF (1 is LZW in Qt's TIFF plugin) and the quality for
// the other types.
bool WriteWith(QImage page, const QString& path, const char* type, int compressionOrQuality, int dpi) {
    // Qt keeps the resolution in whole dots per metre: 400 dpi gives 15748.03 and is stored as
    // 15748, 96 dpi gives 3779.5 and is rounded up to 3780.
    const int dotsPerMetre = static_cast<int>(dpi / 0.0254 + 0.5);
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
    QImageWriter writer(path, type);
    // The QByteArray makes this a comparison of the text; comparing the two pointers would depend
    // on where the literals are stored.
    if (QByteArray(type) == "tiff") {
        writer.setCompression(compressionOrQuality);
    } else {
        writer.setQuality(compressionOrQuality);
    }
    return writer.write(page);
}

// A company seal in colour: a red ring with text over a shaded ground.
QImage DrawPicture() {
    QImage picture(kPictureSidePx, kPictureSidePx, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. The gradient is filled over the whole rectangle before
    // anything else is drawn, so no clearing is needed.
    QPainter p(&picture);
    QRadialGradient ground(200, 200, 260);
    ground.setColorAt(0, QColor(255, 250, 240));
    ground.setColorAt(1, QColor(200, 215, 235));
    p.fillRect(picture.rect(), ground);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 18));
    p.drawEllipse(40, 40, 320, 320);
    QFont font(QStringLiteral("Noto Serif CJK JP"));
    font.setPixelSize(90);
    p.setFont(font);
    p.drawText(QRect(60, 60, 280, 280), Qt::AlignCenter, QStringLiteral("株式\n会社"));
    return picture;
}

// Both tables are paths relative to the work folder and are looked up by Index, so their order
// must follow the values of PageFormat, as must the names in FormatName. A process that takes over
// a folder builds its paths from the same tables, so they have to match those the folder was made
// with.
const char* const kLayoutNames[] = {"LAY/bench_g4_tiff.lay", "LAY/bench_lzw8_tiff.lay",
                                    "LAY/bench_colour_jpeg.lay", "LAY/bench_clean_lzw8_tiff.lay"};
const char* const kPageNames[] = {"TIFF/page_g4.tif", "TIFF/page_lzw8.tif", "TIFF/page.jpg",
                                  "TIFF/page_clean_lzw8.tif"};

int Index(PageFormat format) { return static_cast<int>(format); }

// The program's services where the user waits on them; the rest stays
// recorded (messages) or fixed (user name).
void UseProgramServices(TestContext& t, const QString& workFolder) {
    EditorContext& ctx = t.ctx;
    ctx.services.textMeasurer = std::make_unique<QtTextMeasurer>();
    ctx.services.compImage = std::make_unique<DynamicCompImageLibrary>(QStringLiteral(VELMORA_LIBRARY_DIR));
    // The context's service has just been replaced, so the test context's shortcut to the former
    // one is cleared rather than left pointing at a destroyed object. The same is done for the
    // thumbnails and the clock. The messages keep their recorder, which MessagesShown reads.
    t.compImage = nullptr;
    ctx.services.thumbnails = std::make_unique<LayoutPage::EditorThumbnails>();
    t.thumbnails = nullptr;
    ctx.services.clock = std::make_unique<SystemClock>();
    t.clock = nullptr;
    ctx.frmMain.WorkFolderName = workFolder;
}

using benchlayout::kColumns;
using benchlayout::kLeftMm;
using benchlayout::kPitchXMm;
using benchlayout::kPitchYMm;
using benchlayout::kSideMm;
using benchlayout::kTopMm;
// The columns and rows with a guideline at their left or top edge.
constexpr int kGuideColumns[] = {0, 3, 6, 9, 12};
// Both tables must have five entries: MakeLayout walks them with one index g and uses g as the
// number of a vertical guideline and 5 + g as that of a horizontal one.
constexpr int kGuideRows[] = {0, 4, 8, 12, 16};

// What a layout of the fixture holds: the fields' kinds and family, and how
// many of them (the first `fields` of the 300 places; 0 for none).
struct LayoutKind {
    // The callers fill this struct by position, as in LayoutKind{false, family, kFieldCount}, so
    // the order of the members matters and a new one belongs at the end, with a default.
    bool stringsOnly = false;
    benchlayout::Family family = benchlayout::Family::Plain;
    int fields = kFieldCount;
    // The line fields drawn across the whole page, corner to corner,
    // instead of along their 11 mm place.
    bool pageLongLines = false;
};

// Whether the family that draws `face` is installed (otherwise fontconfig
// would draw it in some other family).
bool FaceInstalled(const QString& face) {
    const QString family = SubstituteFontFamily(face);
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The face the fixture's fields use for `face`: the face itself when it is
// installed, else the first installed face of the varied family (said once
// on stderr, so that the figures are read with it in mind).
QString FaceInUse(const QString& face) {
    // The answer for a face is kept for the life of the process, which saves asking the font
    // database for every field and lets the notice below appear once per face.
    static QHash<QString, QString> chosen;
    const auto known = chosen.constFind(face);
    if (known != chosen.constEnd()) return *known;
    QString use = face;
    if (!FaceInstalled(face)) {
        for (const QString& other : benchlayout::VariedFaces()) {
            if (FaceInstalled(other)) {
                use = other;
                break;
            }
        }
        // When none of the varied faces is installed either, `use` is still the face asked for,
        // and the notice names the same face twice.
        std::fprintf(stderr, "benchmark fixture: the face \"%s\" is not installed; its fields use \"%s\"\n",
                     face.toUtf8().constData(), use.toUtf8().constData());
    }
    chosen.insert(face, use);
    return use;
}

// Builds the layout in `t` over the page `page` (already shown) and writes
// it to `file`: 50 fields of each kind, or only string fields, in the 300
// places (the first `kind.fields` of them), looking as `kind.family` says.
void MakeLayout(TestContext& t, const QString& file, const LayoutKind& kind = {}) {
    // The caller must have shown the page, set up the zoom and set the path of the base image
    // before this, because the positions below are worked out from the size and scale of the page
    // on display.
    EditorContext& ctx = t.ctx;
    // The guidelines: vertical ones first (numbers 0-4), then horizontal
    // ones (5-9).
    for (const int c : kGuideColumns) AddGuideline(t, 1, kLeftMm + c * kPitchXMm);
    for (const int r : kGuideRows) AddGuideline(t, 0, kTopMm + r * kPitchYMm);

    const QString picture = BenchFiles::Get().Picture();
    const std::int32_t W = ctx.editor.baseImage.BaseImageWidthMm, H = ctx.editor.baseImage.BaseImageHeightMm;
    for (int i = 0; i < kind.fields; ++i) {
        // The places are filled row by row. On odd rows three places in a row share a group
        // number, counted from 1: places 18, 19 and 20 would all get 18 / 3 + 1 = 7.
        const int column = i % kColumns, row = i / kColumns;
        const std::int32_t fieldKind = benchlayout::KindOf(i, kind.stringsOnly);
        const std::int32_t x = kLeftMm + column * kPitchXMm, y = kTopMm + row * kPitchYMm;
        const bool line = fieldKind == FieldKindCode::Line;
        // A page-long line: from near the top-left corner to near the
        // bottom-right one, each a millimetre further in.
        const int k = i / 6;
        // The last four numbers mean two things: a line takes its two end points, any other field
        // its corner and its size. For a page-long line, place 12 gives k = 2 and a line from (7,
        // 5) to (W - 7, H - 5); an ordinary one runs level, 5 mm below the top of its place.
        const std::int16_t n =
            line && kind.pageLongLines
                ? AddField(t, fieldKind, 5 + k, 5, W - 5 - k, H - 5)
                : AddField(t, fieldKind, x, line ? y + 5 : y, line ? x + kSideMm : kSideMm, line ? y + 5 : kSideMm);
        LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
        FieldSlot& slot = FieldSlotAt(ctx, n);
        benchlayout::Describe(e, i, fieldKind, picture, kind.family);
        // Comes after Describe, since it looks up a replacement for the face name that the field
        // holds by then.
        if (kind.family == benchlayout::Family::Varied) e.FontName = FaceInUse(e.FontName);
        // Groups of three along a row; the fields on a guideline's column
        // or row snapped to it.
        if (row % 2 == 1) slot.GroupNo = static_cast<std::int16_t>(i / 3 + 1);
        // A field can be snapped both ways, so the bits are added rather than assigned: 1 for a
        // vertical guideline and 4 for a horizontal one. Column 6, row 4 gets both, with VGuideNo
        // 2 (the third column entry) and HGuideNo 5 + 1 = 6. Lines are not snapped.
        for (int g = 0; g < 5; ++g) {
            if (!line && column == kGuideColumns[g]) {
                e.AbsorbState |= 1;
                slot.VGuideNo = static_cast<std::int16_t>(g);
            }
            if (!line && row == kGuideRows[g]) {
                e.AbsorbState |= 4;
                slot.HGuideNo = static_cast<std::int16_t>(5 + g);
            }
        }
        // Every corner among the fields.
        const std::int32_t origin = i % 4;
        // The four corners take turns by place number, so place 5 gets origin 1. Origin 0 needs no
        // work, because the fields were added with positions for that corner; for the others the
        // position has to be converted along with the origin, or the field would move.
        if (origin != 0) {
            e.Origin = origin;
            if (line) {
                PosRect out;
                // A line keeps its second end point in FieldWidth and FieldHeight, so both of its
                // points are converted and written back. For the other kinds only the position
                // changes and the size stays as it is.
                if (!GetShowPosLine(ctx, 0, origin, W, H, PosRect{e.PosX, e.PosY, e.FieldWidth, e.FieldHeight},
                                    out)) {
                    Fail("a line's corner");
                }
                e.PosX = out.left;
                e.PosY = out.top;
                e.FieldWidth = out.right;
                e.FieldHeight = out.bottom;
            } else {
                std::int32_t px = 0, py = 0;
                if (!GetShowPosNotLine(ctx, 0, origin, W, H, e.PosX, e.PosY, px, py)) Fail("a field's corner");
                e.PosX = px;
                e.PosY = py;
            }
        }
    }
    // The vague area: 60 x 30 mm from the page's top-left corner at 20, 230 mm.
    const double perMmPx = ctx.editor.baseImage.DotsPerMm * ctx.editor.view.DisplayScale;
    // The corners are passed in pixels of the display, not in millimetres, hence the factor with
    // the display scale in it. At 4 pixels to the millimetre they would be (80, 920) and (320,
    // 1040).
    if (!MakeVagueArea(ctx, static_cast<std::int32_t>(20 * perMmPx), static_cast<std::int32_t>(230 * perMmPx),
                       static_cast<std::int32_t>(80 * perMmPx), static_cast<std::int32_t>(260 * perMmPx), 0)) {
        Fail("the vague area");
    }
    if (ctx.fields.FieldCount != kind.fields) Fail("the fields");
    QFile::remove(file);
    bool ok = false;
    // The call reports in two ways, by its result and through `ok`, and the file counts as written
    // only when both are true.
    if (!WriteLayoutFile(ctx, file, ok, false, EnvMode::Save) || !ok) Fail("writing the layout");
    // Messages are recorded here instead of being shown, so a step that complained to the user but
    // still returned true is caught only by this check.
    if (!t.messages->calls.empty()) Fail("a message while making the layout");
}

}  // namespace

const char* FormatName(PageFormat format) {
    static const char* const names[] = {"g4_tiff", "lzw8_tiff", "colour_jpeg", "clean_lzw8_tiff"};
    return names[Index(format)];
}

std::int64_t NowNs() {
    // The steady clock does not jump when the system time is set, so a difference of two readings
    // is a true duration. The readings have no meaning as a time of day.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double SecondsSince(std::int64_t startNs) { return static_cast<double>(NowNs() - startNs) / 1e9; }

// Times one run of the command that loads a base image, up to the end of its painting, and adds
// the two parts to the caller's totals in seconds. With 30 ms in the command and 50 ms in all,
// `command` grows by 30 ms and `paint` by 20 ms. The iteration time is set by hand, so the
// benchmark has to be registered for manual time.
bool TimeLoadBaseImage(benchmark::State& state, BenchWindow& window, const QString& page, double& command,
                       double& paint) {
    // The answer of the file dialog has to be set before the command runs, since the command asks
    // for it.
    window.test().fileDialog->Choose(page);
    const std::int64_t paintsBefore = window.Paints();
    const std::int64_t start = NowNs();
    mnuFileGetBaseImg_Click(window.ctx());
    const double commandSeconds = SecondsSince(start);
    window.PaintNow();
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    command += commandSeconds;
    paint += seconds - commandSeconds;
    // Without a paint the time would cover only the command and look too good, so the benchmark is
    // marked as failed and the caller told to stop.
    if (window.Paints() == paintsBefore) {
        state.SkipWithError("nothing was painted");
        return false;
    }
    return true;
}

// The three times are totals in seconds over all iterations and become milliseconds per iteration.
// Ten iterations with a floor of 0.2 s, 0.3 s of commands and 0.1 s of painting report 20, 30 and
// 10 ms and an x_floor of (0.3 + 0.1) / 0.2 = 2. A floor of zero gives an x_floor of 0 instead of
// a division by zero.
void ReportAgainstFloor(benchmark::State& state, double floor, double command, double paint) {
    const auto n = static_cast<double>(state.iterations());
    if (n <= 0) return;
    state.counters["floor_ms"] = floor / n * 1000.0;
    state.counters["x_floor"] = floor > 0 ? (command + paint) / floor : 0.0;
    state.counters["command_ms"] = command / n * 1000.0;
    state.counters["paint_ms"] = paint / n * 1000.0;
}

// ------------------------------------------------------------ BenchFiles

struct BenchFiles::Data {
    // QTemporaryDir removes its folder and all that is in it when it is destroyed, so the paths
    // below must not be used once this object is gone.
    QTemporaryDir temporary;
    QString root;  // the temporary folder, or the one a parent process made
    std::array<QString, kPageFormats.size()> pages;
    QString picture;
    std::array<QString, kPageFormats.size()> layouts;
    QString stringLayout;  // made at its first use
    // The 200-dpi pages, made at their first use.
    std::array<QString, kPageFormats.size()> pagesAt200;
    // The other layouts, made at their first use, by their file names.
    QHash<QString, QString> otherLayouts;
};

namespace {

// Writes the page of `format` drawn at 400 dpi, or reduced to `dpi`.
bool WritePage(PageFormat format, const QString& path, int dpi) {
    const auto at = [dpi](const QImage& page) {
        if (dpi == kPageDpi) return page;
        // Multiplies before dividing, because dpi / kPageDpi in whole numbers would be 0 for 200
        // dpi.
        return page.scaled(page.width() * dpi / kPageDpi, page.height() * dpi / kPageDpi, Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    };
    switch (format) {
        // The page is reduced first and the scanner's noise added afterwards. The other way round
        // the smooth scaling would average the noise away, and the smaller page would compress far
        // better than a real scan at that resolution.
        case PageFormat::Group4: return WriteGroup4(ScanLikeMono(at(DrawPage(false))), path, dpi, 64);
        case PageFormat::Grey8Lzw: return WriteWith(ScanLike(at(DrawPage(false))), path, "tiff", 1, dpi);
        case PageFormat::ColourJpeg: return WriteWith(at(DrawPage(true)), path, "jpeg", 85, dpi);
        case PageFormat::CleanLzw:
            return WriteWith(at(DrawCleanPage()).convertToFormat(QImage::Format_Grayscale8), path, "tiff", 1, dpi);
    }
    return false;
}

}  // namespace

BenchFiles::BenchFiles() : d_(std::make_unique<Data>()) {}
// Defined here and not in the class, because the unique_ptr can destroy Data only where Data is a
// complete type.
BenchFiles::~BenchFiles() = default;

const BenchFiles& BenchFiles::Get() {
    // A plain pointer and not a static object: making the layouts calls Get again, and entering
    // the initialisation of a static object a second time from within itself is undefined. The
    // inner calls find the pointer set and return at the test below.
    static BenchFiles* files = nullptr;
    if (files != nullptr) return *files;
    // Published before the layouts are made: making them reads the pages
    // and the picture.
    files = new BenchFiles;
    // The work folder goes when the benchmark ends.
    std::atexit([] { delete files; });
    Data& d = *files->d_;
    // A benchmark's child process works in the files its parent made.
    const QString made = qEnvironmentVariable(kWorkFolderVariable);
    // Only the paths are filled in on this way and nothing is drawn or written, so the parent must
    // have finished its files first. The registry variable is not set either; a child started by
    // RunAndRead inherits it with the rest of the environment.
    if (!made.isEmpty()) {
        d.root = made;
        for (const PageFormat f : kPageFormats) {
            d.pages[Index(f)] = QDir(made).filePath(QString::fromLatin1(kPageNames[Index(f)]));
            d.layouts[Index(f)] = QDir(made).filePath(QString::fromLatin1(kLayoutNames[Index(f)]));
        }
        d.picture = QDir(made).filePath(QStringLiteral("IMAGE/社印.jpg"));
        return *files;
    }
    if (!d.temporary.isValid()) Fail("no temporary folder");
    d.root = d.temporary.path();
    QDir root(d.root);
    // The image and layout writers do not create folders, so the three have to exist before the
    // first file is written.
    for (const char* folder : {"TIFF", "IMAGE", "LAY"}) root.mkpath(QString::fromLatin1(folder));
    QFile registry(root.filePath(QStringLiteral("registry.ini")));
    if (!registry.open(QIODevice::WriteOnly)) Fail("the registry file");
    registry.write(
        CodePage::ToSystem("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" + d.root + "\r\n"));
    registry.close();
    // Set after the file is closed, so that its contents are on disk, and before the first editor
    // is made below.
    qputenv("VELMORA_REGISTRY", QFile::encodeName(registry.fileName()));

    for (const PageFormat f : kPageFormats) {
        d.pages[Index(f)] = root.filePath(QString::fromLatin1(kPageNames[Index(f)]));
        if (!WritePage(f, d.pages[Index(f)], kPageDpi)) Fail("writing the pages");
    }
    d.picture = root.filePath(QStringLiteral("IMAGE/社印.jpg"));
    if (!WriteWith(DrawPicture(), d.picture, "jpeg", 90, 96)) Fail("writing the picture");
    // The pages and the picture are complete by now, as the fields of every layout refer to the
    // picture. Each layout gets a new editor, so no fields, guidelines or messages carry over from
    // the one before.
    for (const PageFormat f : kPageFormats) {
        d.layouts[Index(f)] = root.filePath(QString::fromLatin1(kLayoutNames[Index(f)]));
        BenchEditor editor;
        if (!ShowBaseImage(editor.ctx(), d.pages[Index(f)], true)) Fail("showing a page");
        SetUpWorkArea(editor.test(), 100, kPageDpi);
        // Has to be set before MakeLayout writes the file: when a layout is opened again, OpenFile
        // shows the page whose path LoadConfig leaves in this same member.
        editor.ctx().editor.baseImage.BaseImagePath = d.pages[Index(f)];
        MakeLayout(editor.test(), d.layouts[Index(f)]);
    }
    return *files;
}

QString BenchFiles::WorkFolder() const { return d_->root; }
QString BenchFiles::Page(PageFormat format, int dpi) const {
    if (dpi == kPageDpi) return d_->pages[Index(format)];
    // WritePage could scale to other sizes, but the store below has just one place per format, so
    // a second reduced resolution would be handed the 200-dpi file.
    if (dpi != 200) Fail("a page at another resolution");
    // The method is const, but the constness does not reach through d_, so the path can be filled
    // in at its first use.
    QString& page = d_->pagesAt200[Index(format)];
    if (page.isEmpty()) {
        const QFileInfo at400(d_->pages[Index(format)]);
        // The reduced page lies beside the full one: page_g4.tif becomes page_g4_200.tif.
        page = at400.dir().filePath(at400.completeBaseName() + QStringLiteral("_200.") + at400.suffix());
        if (!WritePage(format, page, dpi)) Fail("writing a 200-dpi page");
    }
    return page;
}

QString BenchFiles::Picture() const { return d_->picture; }

// Writes a layout of `kind` over the page of `format` at `dpi` as `file`.
void WriteLayoutOver(const BenchFiles& files, PageFormat format, int dpi, const QString& file,
                     const LayoutKind& kind) {
    // For 200 dpi this may first draw and write the page itself, so the first call for a format
    // takes much longer than the next ones.
    const QString page = files.Page(format, dpi);
    BenchEditor editor;
    if (!ShowBaseImage(editor.ctx(), page, true)) Fail("showing a page");
    SetUpWorkArea(editor.test(), 100, static_cast<std::int16_t>(dpi));
    editor.ctx().editor.baseImage.BaseImagePath = page;
    MakeLayout(editor.test(), file, kind);
}

QString BenchFiles::Layout(PageFormat format, int dpi, benchlayout::Family family) const {
    if (dpi == kPageDpi && family == benchlayout::Family::Plain) return d_->layouts[Index(format)];
    const QFileInfo plain(d_->layouts[Index(format)]);
    // The name holds all that sets one variant apart and is also the key in the hash: the varied
    // Group 4 layout at 200 dpi is bench_g4_tiff_varied_200. A new kind of variant needs its own
    // suffix, or it would be given another variant's file.
    QString name = plain.completeBaseName();
    if (family == benchlayout::Family::Varied) name += QStringLiteral("_varied");
    if (dpi != kPageDpi) name += QStringLiteral("_%1").arg(dpi);
    // A reference into the hash is good only until something else is inserted. WriteLayoutOver may
    // fill in pagesAt200 but adds nothing to otherLayouts, and that must stay so, here and in the
    // two methods below.
    QString& layout = d_->otherLayouts[name];
    if (layout.isEmpty()) {
        const QString file = plain.dir().filePath(name + QStringLiteral(".lay"));
        // A child process finds it made by its parent.
        if (d_->temporary.isValid() || !QFileInfo::exists(file)) {
            WriteLayoutOver(*this, format, dpi, file, LayoutKind{false, family, kFieldCount});
        }
        layout = file;
    }
    return layout;
}

QString BenchFiles::EmptyLayout(PageFormat format) const {
    const QFileInfo plain(d_->layouts[Index(format)]);
    const QString name = plain.completeBaseName() + QStringLiteral("_no_fields");
    QString& layout = d_->otherLayouts[name];
    if (layout.isEmpty()) {
        const QString file = plain.dir().filePath(name + QStringLiteral(".lay"));
        // Only the fields are left out; the guidelines and the vague area are still made. Both
        // OpenFile methods expect kFieldCount fields and return false for this layout, whereas
        // RunFamily is told the number to expect.
        WriteLayoutOver(*this, format, kPageDpi, file, LayoutKind{false, benchlayout::Family::Plain, 0});
        layout = file;
    }
    return layout;
}

QString BenchFiles::PageLongLinesLayout() const {
    const QFileInfo plain(d_->layouts[Index(PageFormat::Group4)]);
    const QString name = plain.completeBaseName() + QStringLiteral("_long_lines");
    QString& layout = d_->otherLayouts[name];
    if (layout.isEmpty()) {
        const QString file = plain.dir().filePath(name + QStringLiteral(".lay"));
        LayoutKind kind;
        kind.pageLongLines = true;
        WriteLayoutOver(*this, PageFormat::Group4, kPageDpi, file, kind);
        layout = file;
    }
    return layout;
}

QString BenchFiles::StringLayout() const {
    if (!d_->stringLayout.isEmpty()) return d_->stringLayout;
    const QString file = QDir(d_->root).filePath(QStringLiteral("LAY/bench_strings.lay"));
    WriteLayoutOver(*this, PageFormat::Group4, kPageDpi, file, LayoutKind{true, benchlayout::Family::Plain, kFieldCount});
    d_->stringLayout = file;
    return file;
}

bool DecodePage(PageFormat format, int dpi) {
    QtImageCodec codec;
    const std::optional<LoadedImage> page = codec.Load(BenchFiles::Get().Page(format, dpi));
    // The width is worked out with the same whole-number formula as in WritePage, so it agrees
    // with the file to the pixel. The check catches a decoder that succeeds but gives a page of
    // another size.
    return page.has_value() && page->info.Width == kPageWidthPx * dpi / kPageDpi;
}

// Gives the mean of `runs` decodings in milliseconds: three runs of 0.06 s together make 20.
// `runs` must be above zero, as the total is divided by it. The result is tested after the clock
// is read, so the test is not timed.
double DecodeFloorMs(PageFormat format, int runs) {
    double total = 0;
    for (int i = 0; i < runs; ++i) {
        const std::int64_t start = NowNs();
        const bool decoded = DecodePage(format);
        total += SecondsSince(start);
        if (!decoded) Fail("decoding a page");
    }
    return total / runs * 1000.0;
}

// ------------------------------------------------------------ BenchEditor

namespace {

// Counts the paint events of the work area's widgets, seen by the
// application before they are delivered.
class PaintCounter final : public QObject {
public:
    // A filter on the application sees the events of every widget, so one object covers the work
    // area and all layers on it, including those made later. It holds a plain pointer to the work
    // area and must be destroyed before it.
    explicit PaintCounter(QWidget* workArea) : workArea_(workArea) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == workArea_ || workArea_->isAncestorOf(widget)) {
                ++paints.all;
                // Compares the class name in Qt's meta-object, so renaming ElementLayer would
                // quietly leave this count at zero. A paint of the fields is counted in `all` as
                // well.
                if (watched->inherits("ElementLayer")) ++paints.fields;
            }
        }
        // False lets the event go on to its widget; true would swallow the paint that is to be
        // measured.
        return false;
    }

    BenchEditor::Paints paints;

private:
    QWidget* workArea_;
};

}  // namespace

BenchEditor::BenchEditor()
    : t_(std::make_unique<TestContext>()), codec_(std::make_unique<QtImageCodec>()) {
    EditorContext& c = t_->ctx;
    UseProgramServices(*t_, BenchFiles::Get().WorkFolder());
    c.frmMain.ledWorkArea.SetCodec(codec_.get());
    c.frmMain.ledWorkArea.hWnd = 2;
    workArea_ = std::make_unique<ImagingControlWidget>(c.frmMain.ledWorkArea);
    auto* overlay = new WorkAreaOverlay(c.frmMain.Guideline, c.frmMain.GuidelineSelect, c.frmMain.WorkFrameArea,
                                        c.frmMain.GuidelineWorkFrame, workArea_->viewport());
    overlay->FollowPage(c.frmMain.ledWorkArea);
    // The layer is a child of the viewport and is also deleted by name in the destructor. The
    // overlay made before it is left to its parent.
    elementLayer_ = new ElementLayer(c.frmMain.LayoutField, c.frmMain.VagueArea, c.frmMain.ledWorkArea,
                                     workArea_->viewport());
    // The main window's paint notification: the elements follow a scroll.
    c.frmMain.ledWorkArea.events.PaintNotification = [this](std::int32_t, std::int32_t) {
        EditorContext& e = ctx();
        const ImagingControlModel& area = e.frmMain.ledWorkArea;
        // Only a real scroll goes past this line. Moving the elements asks for another paint,
        // which comes back here; as the new position is stored before they are moved, that second
        // call returns at once and the painting comes to rest.
        if (area.ImageDisplayLeft == shownLeft_ && area.ImageDisplayTop == shownTop_) return;
        shownLeft_ = area.ImageDisplayLeft;
        shownTop_ = area.ImageDisplayTop;
        ScrollField(e);
        ScrollGuideline(e);
        ScrollVagueArea(e);
    };
    paintCounter_ = std::make_unique<PaintCounter>(workArea_.get());
    workArea_->resize(kClientSize);
    workArea_->show();
    QApplication::processEvents();
    // The set-up a layout gets: ten guideline slots, the undo store, the
    // toolbar idle.
    SizeGuidelineTable(c, kGuidelineCount);
    c.fields.undo.Size(kGuidelineCount);
    c.properties.ToolUpdateState = ToolUpdateCode::Idle;
}

BenchEditor::~BenchEditor() {
    // The order matters. The counter goes first, as it points to the work area. The element layer
    // goes before its parent, which would otherwise delete it and leave the pointer dangling. The
    // work area goes here in the body, while the models in the test context that it was built on
    // are still alive.
    paintCounter_.reset();
    delete elementLayer_;
    workArea_.reset();
}

EditorContext& BenchEditor::ctx() { return t_->ctx; }
TestContext& BenchEditor::test() { return *t_; }
ImagingControlWidget& BenchEditor::workArea() { return *workArea_; }
ElementLayer& BenchEditor::elementLayer() { return *elementLayer_; }

void BenchEditor::PaintNow() {
    auto* counter = static_cast<PaintCounter*>(paintCounter_.get());
    // The updates may come a round later (the drag frames take a step over
    // once it is done), and a paint may move elements (the paint
    // notification after a scroll), which asks for another: rounds run
    // until two in a row paint nothing.
    int quiet = 0;
    // Paints in rounds 1 and 2 followed by silence end the loop after round 4, and with nothing to
    // paint it takes two rounds. The limit of 12 keeps something that repaints without end from
    // hanging the benchmark.
    for (int round = 0; round < 12 && quiet < 2; ++round) {
        const std::int64_t before = counter->paints.all;
        QApplication::processEvents();
        quiet = counter->paints.all == before ? quiet + 1 : 0;
    }
}

// Returns a copy, so a caller can keep the counts from before an action and compare them with
// those after it.
BenchEditor::Paints BenchEditor::PaintCount() const {
    return static_cast<PaintCounter*>(paintCounter_.get())->paints;
}

bool BenchEditor::Open(PageFormat format, int zoom) { return OpenFile(BenchFiles::Get().Layout(format), zoom); }

bool BenchEditor::OpenFile(const QString& file, int zoom) {
    EditorContext& c = ctx();
    std::vector<std::int16_t> sections;
    std::int16_t sectionCount = 0;
    bool loaded = false;
    // Has to come first: it fills in the path of the page, the zoom and the list of sections that
    // the steps below use. As in MakeLayout, the result and the flag must both be true.
    if (!LoadConfig(c, file, QString(), sections, sectionCount, loaded) || !loaded) return false;
    if (!ShowBaseImage(c, c.editor.baseImage.BaseImagePath, true)) return false;
    // Zero stands for the zoom stored in the layout; any other value overrides it.
    const int percent = zoom != 0 ? zoom : c.layoutFile.LayoutConfig.ZoomPercent;
    c.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Zoom).ComboBox().SetText(QString::number(percent) + "%");
    if (!CtlCboZoom(c, false)) return false;

    std::vector<FieldShowPos> positions;
    std::vector<std::int16_t> groups;
    std::int16_t count = 0;
    if (!SetLoadField(c, file, sections, positions, count, groups)) return false;
    if (!ShowField(c, positions, true, false)) return false;
    // `positions` and `groups` run side by side, one entry per field. The slot of a field is found
    // through the index in its position and not through i, since the two need not be equal.
    for (std::int16_t i = 0; i < count; ++i) {
        FieldSlotAt(c, positions[static_cast<std::size_t>(i)].index).GroupNo = groups[static_cast<std::size_t>(i)];
    }
    std::vector<FieldShowPos> vague;
    std::int16_t vagueCount = 0;
    if (!SetLoadVague(c, file, vague, vagueCount)) return false;
    if (vagueCount > 0 && !ShowVagueArea(c, vague, true, false)) return false;
    std::vector<std::int16_t> guides;
    std::int16_t guideCount = 0;
    if (!LoadGuideline(c, file, guides, guideCount)) return false;
    if (guideCount > 0 && !ShowGuideline(c, guides, true, false)) return false;
    // The file is the layout's own, as after the open flow.
    c.layoutFile.CurrentLayoutPath = file;
    // Success means a complete layout: a single recorded message or a missing field makes the
    // result false, so that no benchmark runs on less than the full number of fields.
    return !MessagesShown() && c.fields.FieldCount == kFieldCount;
}

bool BenchEditor::ZoomThroughTool(int zoom) {
    t_->ctx.frmMain.SSActiveToolBars1.UserEditText(ToolId::Zoom, QString::number(zoom) + "%");
    return CtlCboZoom(t_->ctx, true);
}

std::vector<std::int16_t> BenchEditor::Fields(bool selectedOnly) {
    std::vector<std::int16_t> list;
    std::int16_t count = 0;
    GetTrgField(ctx(), selectedOnly, list, count, true);
    // Cuts the vector to the reported count, because the callers go by its size and would
    // otherwise treat unused entries at its end as field numbers.
    list.resize(static_cast<std::size_t>(count));
    return list;
}

bool BenchEditor::SelectFields(const std::vector<std::int16_t>& fields) {
    // An empty list stands for the fields that Fields() gives. The loop stops at the first failure
    // and leaves those before it selected.
    const std::vector<std::int16_t> chosen = fields.empty() ? Fields() : fields;
    for (const std::int16_t n : chosen) {
        if (!ChangeSelectMode(ctx(), n, true)) return false;
    }
    return true;
}

bool BenchEditor::MessagesShown() const {
    // The record is not cleared here, so one message makes this and later calls return true. Only
    // the first message is printed, as the ones after it often follow from it.
    if (t_->messages->calls.empty()) return false;
    std::fprintf(stderr, "benchmark: message %d was shown\n", t_->messages->calls.front().number);
    return true;
}

// ------------------------------------------------------------ BenchWindow

namespace {

// Counts the paint events of a window's widgets.
class WindowPaintCounter final : public QObject {
public:
    explicit WindowPaintCounter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~WindowPaintCounter() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // isAncestorOf holds only within one window, so the paints of separate top-level
            // windows, such as dialogs, are not counted.
            if (widget == window_ || window_->isAncestorOf(widget)) ++paints;
        }
        return false;
    }

    std::int64_t paints = 0;

private:
    QWidget* window_;
};

}  // namespace

BenchWindow::BenchWindow(const QString& workFolder)
    : t_(std::make_unique<TestContext>()), codec_(std::make_unique<QtImageCodec>()) {
    EditorContext& c = t_->ctx;
    // An empty name means the fixture's own folder. A caller that passes another folder keeps this
    // window from calling BenchFiles::Get, and so from making all the files.
    UseProgramServices(*t_, workFolder.isEmpty() ? BenchFiles::Get().WorkFolder() : workFolder);
    c.frmMain.ledWorkArea.SetCodec(codec_.get());
    // The controls' handles, as the program gives them at start: without
    // one the work area has no scroll-bar facts, and every move over it
    // fails before it reaches the cursor choice and the pointer display.
    c.frmMain.ledWorkArea.hWnd = 2;
    c.frmMain.LedClipBoard.hWnd = 3;
    // The window is built on the context, so the services, the codec and the handles are put in
    // place before it.
    window_ = std::make_unique<FrmMain>(c);
    paintCounter_ = std::make_unique<WindowPaintCounter>(window_.get());
    window_->resize(1024, 768);
    window_->show();
    QApplication::processEvents();
    SizeGuidelineTable(c, kGuidelineCount);
    c.fields.undo.Size(kGuidelineCount);
    c.properties.ToolUpdateState = ToolUpdateCode::Idle;
}

BenchWindow::~BenchWindow() {
    // The counter points to the window and goes first; the window refers to the context and goes
    // before it.
    paintCounter_.reset();
    window_.reset();
}

EditorContext& BenchWindow::ctx() { return t_->ctx; }
TestContext& BenchWindow::test() { return *t_; }
FrmMain& BenchWindow::window() { return *window_; }

bool BenchWindow::Open(PageFormat format) { return OpenFile(BenchFiles::Get().Layout(format)); }

bool BenchWindow::OpenFile(const QString& layout) {
    EditorContext& c = ctx();
    bool ok = false;
    if (!SetLayoutFileData(c, layout, QString(), ok) || !ok) {
        std::fprintf(stderr, "benchmark: the layout could not be read\n");
        return false;
    }
    ToolbarModel& toolbar = c.frmMain.SSActiveToolBars1;
    toolbar.Tools().Item(ToolId::Ruler).SetState(1);
    toolbar.Tools().Item(ToolId::Statusbar).SetState(1);
    if (!ShowRuler(c, true) || !ShowStatusBar(c, true) || !RedrawWorkArea(c)) return false;
    PaintNow();
    return !MessagesShown() && c.fields.FieldCount == kFieldCount;
}

void BenchWindow::PaintNow() {
    auto* counter = static_cast<WindowPaintCounter*>(paintCounter_.get());
    int quiet = 0;
    // The same settling rule as in BenchEditor::PaintNow: two quiet rounds in a row, at most 12 in
    // all.
    for (int round = 0; round < 12 && quiet < 2; ++round) {
        const std::int64_t before = counter->paints;
        QApplication::processEvents();
        quiet = counter->paints == before ? quiet + 1 : 0;
    }
}

std::int64_t BenchWindow::Paints() const { return static_cast<WindowPaintCounter*>(paintCounter_.get())->paints; }

bool BenchWindow::MessagesShown() const {
    if (t_->messages->calls.empty()) return false;
    std::fprintf(stderr, "benchmark: message %d was shown\n", t_->messages->calls.front().number);
    return true;
}

}  // namespace bench

// POSIX leaves it to the program to declare this variable. It stands outside the namespace because
// inside it the declaration would name a different variable, bench::environ, and the link would
// fail.
extern char** environ;

namespace bench {

bool ZoomThroughTool(BenchWindow& window, int zoom) {
    window.ctx().frmMain.SSActiveToolBars1.UserEditText(ToolId::Zoom, QString::number(zoom) + "%");
    return CtlCboZoom(window.ctx(), true);
}

std::unique_ptr<BenchWindow> EmptyWindow(const QString& workFolder) {
    auto window = std::make_unique<BenchWindow>(workFolder);
    EditorContext& ctx = window->ctx();
    ToolbarModel& toolbar = ctx.frmMain.SSActiveToolBars1;
    toolbar.Tools().Item(ToolId::Ruler).SetState(1);
    toolbar.Tools().Item(ToolId::Statusbar).SetState(1);
    // The callers get a null pointer when a step fails and have to test for it, as RunFamily does.
    if (!ShowRuler(ctx, true) || !ShowStatusBar(ctx, true) || !RedrawWorkArea(ctx)) return nullptr;
    window->PaintNow();
    return window;
}

// Measures opening, zooming and saving one layout in a new window. Each figure is filled in only
// when its step succeeded, so after a failure the rest keep the initial values of FamilyRun. The
// save writes to `layout` itself, so a caller that wants to keep the file passes a copy, as
// ScratchCopy makes.
FamilyRun RunFamily(const QString& layout, int fields, const QString& workFolder) {
    FamilyRun run;
    const std::unique_ptr<BenchWindow> made = EmptyWindow(workFolder);
    if (!made) return run;
    BenchWindow& window = *made;
    EditorContext& ctx = window.ctx();
    window.test().fileDialog->Choose(layout);
    run.open = TimeWithPaint(window, [&] {
        mnuFileOpen_Click(ctx);
        // The command returns nothing that is used here, so its success is read from the state:
        // the expected number of fields and the path of the file chosen above.
        return ctx.fields.FieldCount == fields && ctx.layoutFile.CurrentLayoutPath == layout;
    });
    // For a layout without fields only the opening is measured.
    if (run.open <= 0 || fields == 0) return run;
    // Zooms to 75 % and back to 100 %, so that the save below starts at 100 % again. `zoom` is the
    // mean of the two ways: 0.2 s and 0.3 s give 0.25 s. It is set only when both succeeded.
    run.zoomOut = TimeWithPaint(window, [&] { return ZoomThroughTool(window, 75); });
    const double back = TimeWithPaint(window, [&] { return ZoomThroughTool(window, 100); });
    if (run.zoomOut > 0 && back > 0) run.zoom = (run.zoomOut + back) / 2;
    // Marks the layout as changed by hand, as nothing was edited. The flag also serves as the
    // proof of the save: it counts only if the flag is down again afterwards.
    ctx.editor.LayoutModified = true;
    const std::int64_t start = NowNs();
    const bool saved = SaveLayoutFile(ctx, true) && !ctx.editor.LayoutModified;
    window.PaintNow();
    if (saved && !window.MessagesShown()) run.save = SecondsSince(start);
    return run;
}

QString ScratchCopy(const QString& layout, const QString& name, const QString& workFolder) {
    const QString copy =
        (workFolder.isEmpty() ? BenchFiles::Get().WorkFolder() : workFolder) + QStringLiteral("/LAY/") + name;
    // QFile::copy does not overwrite, so the copy of an earlier run has to go first. The LAY
    // folder must exist already; when the copy fails the result is an empty string.
    QFile::remove(copy);
    return QFile::copy(layout, copy) ? copy : QString();
}

// Runs a program, returns what it printed and waits for its end. `startNs` is read just before the
// start, so times counted from it include the loading of the process. It stays unset when no pipe
// could be made.
std::string RunAndRead(const QString& program, const QStringList& arguments, bool& ok, std::int64_t& startNs) {
    ok = false;
    std::vector<std::string> words{program.toStdString()};
    for (const QString& a : arguments) words.push_back(a.toLocal8Bit().toStdString());
    std::vector<char*> argv;
    // The pointers lead into the strings themselves, so they are taken only once `words` is
    // complete: a later push_back could move the strings and leave them dangling. The null entry
    // added after the loop marks the end of the list for posix_spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the writing end of the pipe. Its error output is left
    // alone and still goes where the parent's goes.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    startNs = NowNs();
    pid_t pid = 0;
    // Does not search PATH, so `program` has to be a path to the file.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own writing end, or the read below would never see the end of
    // the output, even after the child has gone.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {};
    }
    std::string printed;
    char buffer[4096];
    // Reads to the end before waiting for the child. The other way round, a child that prints more
    // than the pipe holds would block on writing while the parent waited for it to finish.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal counts as failed, like one with a code other than 0. What it
    // printed is returned all the same, so the caller has to look at `ok`.
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return printed;
}

}  // namespace bench
