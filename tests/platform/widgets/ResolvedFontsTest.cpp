#include "platform/controls/widgets/FieldPainter.h"
#include "platform/system/CodePage.h"
#include "platform/system/FontSubstitution.h"
#include "platform/system/QtTextMeasurer.h"
#include "platform/system/ResolvedFonts.h"
#include "platform/system/TextMeasurer.h"
#include "support/BenchmarkLayout.h"
#include "support/TestFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A font as the field painter made it before fonts were held.
QFont FreshDrawingFont(const QString& face, int pixelSize, bool bold, bool italic) {
    QFont font(SubstituteFontFamily(face));
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// `text` drawn in `font` as a field's picture is drawn: antialiased, on a
// transparent picture, centred in a box.
QImage DrawnText(const QFont& font, const QString& text) {
    QImage picture(220, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0x80));
    p.drawText(QRectF(3, 2, 214, 36), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return picture;
}

// The faces of both benchmark families, sizes from the smallest to a large
// zoom's, every weight and slant: a held font is the font a fresh one is, it
// measures and draws to the pixel as that one does, and asking for it again
// hands out the same font, not another one resolved anew.
TEST(ResolvedFonts, AHeldFontIsTheFreshFontAndIsHandedOutAgain) {
    ResolvedFonts fonts;
    const QString text = QStringLiteral("御請求金額 12,345円 Invoice");
    int compared = 0;
    for (const QString& face : benchlayout::VariedFaces()) {
        for (const int pixels : {0, 1, 9, 14, 18, 61}) {
            for (const bool bold : {false, true}) {
                for (const bool italic : {false, true}) {
                    const QFont held = fonts.ForDrawing(face, pixels, bold, italic);
                    const QFont fresh = FreshDrawingFont(face, pixels, bold, italic);
                    const std::string what = face.toStdString() + " " + std::to_string(pixels) + "px" +
                                             (bold ? " bold" : "") + (italic ? " italic" : "");
                    ASSERT_EQ(held, fresh) << what;
                    EXPECT_TRUE(fonts.ForDrawing(face, pixels, bold, italic).isCopyOf(held)) << what;
                    const QFontMetricsF heldMetrics(held), freshMetrics(fresh);
                    EXPECT_EQ(heldMetrics.horizontalAdvance(text), freshMetrics.horizontalAdvance(text)) << what;
                    EXPECT_EQ(heldMetrics.height(), freshMetrics.height()) << what;
                    EXPECT_EQ(heldMetrics.boundingRect(text), freshMetrics.boundingRect(text)) << what;
                    EXPECT_EQ(DrawnText(held, text), DrawnText(fresh, text)) << what;
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 4 * 6 * 4);

    // The same for measuring: a point size on a 96-dpi surface.
    QImage surface(1, 1, QImage::Format_Mono);
    surface.setDotsPerMeterX(3780);
    surface.setDotsPerMeterY(3780);
    for (const QString& face : benchlayout::VariedFaces()) {
        for (const float points : {1.05f, 10.5f, 36.0f, 144.75f}) {
            const MeasuringFont font{face, points, true, false};
            const QFontMetrics held = fonts.ForMeasuring(font);
            QFont fresh(SubstituteFontFamily(face));
            fresh.setPointSizeF(points);
            fresh.setBold(true);
            const QFontMetrics freshMetrics(fresh, &surface);
            EXPECT_EQ(held.horizontalAdvance(text), freshMetrics.horizontalAdvance(text)) << points;
            EXPECT_EQ(held.height(), freshMetrics.height()) << points;
            EXPECT_TRUE(fonts.ForMeasuring(font) == held) << points;
        }
    }
}

// The tables are bounded: past the bound the fonts used longest ago go, and
// one that is used all along stays.
TEST(ResolvedFonts, TheFontsUsedLastAreHeldUpToTheBound) {
    ResolvedFonts fonts;
    const QString face = QStringLiteral("DejaVu Sans");
    const QFont inUse = fonts.ForDrawing(face, 333, false, false);
    const QFont leftAlone = fonts.ForDrawing(face, 334, false, false);
    for (int pixels = 400; pixels < 400 + static_cast<int>(2 * ResolvedFonts::kMaxDrawing); ++pixels) {
        fonts.ForDrawing(face, pixels, false, false);
        if (pixels % 16 == 0) {
            ASSERT_TRUE(fonts.ForDrawing(face, 333, false, false).isCopyOf(inUse)) << pixels;
        }
        ASSERT_LE(fonts.DrawingHeld(), ResolvedFonts::kMaxDrawing);
    }
    EXPECT_FALSE(fonts.ForDrawing(face, 334, false, false).isCopyOf(leftAlone));

    const MeasuringFont measuredAllAlong{face, 33.25f, false, false};
    const QFontMetrics kept = fonts.ForMeasuring(measuredAllAlong);
    const QFontMetrics leftBehind = fonts.ForMeasuring({face, 33.5f, false, false});
    for (int step = 0; step < static_cast<int>(2 * ResolvedFonts::kMaxMeasuring); ++step) {
        fonts.ForMeasuring({face, 40.0f + static_cast<float>(step) * 0.25f, false, false});
        if (step % 16 == 0) {
            ASSERT_TRUE(fonts.ForMeasuring(measuredAllAlong) == kept) << step;
        }
        ASSERT_LE(fonts.MeasuringHeld(), ResolvedFonts::kMaxMeasuring);
    }
    EXPECT_FALSE(fonts.ForMeasuring({face, 33.5f, false, false}) == leftBehind);
}

// What a face comes out as by each way the program draws or measures a
// text: its pixels or its widths.
struct FaceWay {
    const char* what;
    std::function<QByteArray(ResolvedFonts&, const QString& face)> outcome;
};

QByteArray Pixels(const QImage& image) {
    return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
}

QByteArray Widths(const std::function<int(const QString&)>& width) {
    QByteArray widths;
    for (const char* text : {"Invoice 12,345", "WMiil", "Gothic"}) {
        widths += QByteArray::number(width(QString::fromLatin1(text))) + ' ';
    }
    return widths;
}

const QString kSample = QStringLiteral("Invoice 12,345 WMiil");

const FaceWay kFaceWays[] = {
    {"the field painter's font",
     [](ResolvedFonts& fonts, const QString& face) {
         return Pixels(DrawnText(DrawingFont(fonts, face, 18.0, false, false), kSample));
     }},
    {"a picture box's font",
     [](ResolvedFonts&, const QString& face) {
         return Pixels(DrawnText(ResolvedFonts::FreshDrawingFont(face, 18, false, false), kSample));
     }},
    {"a held measuring font",
     [](ResolvedFonts& fonts, const QString& face) {
         const QFontMetrics metrics = fonts.ForMeasuring({face, 13.5f, false, false});
         return Widths([&](const QString& text) { return metrics.horizontalAdvance(text); });
     }},
    {"a measuring font for one use",
     [](ResolvedFonts&, const QString& face) {
         const QFontMetrics metrics = ResolvedFonts::FreshMeasuringMetrics({face, 13.5f, false, false});
         return Widths([&](const QString& text) { return metrics.horizontalAdvance(text); });
     }},
    {"the text measurer",
     [](ResolvedFonts&, const QString& face) {
         QtTextMeasurer measurer;
         return Widths([&](const QString& text) {
             return measurer.Measure({face, 13.5f, false, false}, CodePage::ToSystem(text)).cx;
         });
     }},
};

// A face of the test's own (DejaVu Sans's glyphs) whose name holds the
// style word "Gothic" is drawn and measured as itself once it is installed,
// by every way the program resolves a face: as DejaVu Sans, not as the
// Japanese Gothic the word stands for; while it is missing the word still
// brings the Japanese Gothic, and a known Japanese face that is missing
// still has its substitute.
TEST(ResolvedFonts, AnInstalledFaceIsDrawnAsItselfWhateverItsName) {
    const QString own = QStringLiteral("Velmora Probe Gothic");
    const QString source = QStringLiteral("DejaVu Sans");
    const QString gothic = QStringLiteral("Noto Sans CJK JP");
    const QString known = QStringLiteral("ＭＳ ゴシック");
    const QString knownSubstitute = QStringLiteral("Noto Sans Mono CJK JP");
    ASSERT_FALSE(QFontDatabase::families().contains(own, Qt::CaseInsensitive));
    const auto outcomes = [&](const FaceWay& way, const QString& face) {
        ResolvedFonts fonts;
        return way.outcome(fonts, face);
    };
    for (const FaceWay& way : kFaceWays) {
        SCOPED_TRACE(way.what);
        ASSERT_FALSE(outcomes(way, source) == outcomes(way, gothic)) << "the two faces must come out apart";
        EXPECT_TRUE(outcomes(way, own) == outcomes(way, gothic)) << "missing: the style word's substitute";
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString why;
    const QString file = velmora::testsupport::DejaVuSansCalled(own, folder.path(), why);
    ASSERT_FALSE(file.isEmpty()) << why.toStdString();
    const velmora::testsupport::AddedApplicationFont face(file);
    const int added = face.Id();
    ASSERT_GE(added, 0) << file.toStdString();
    ASSERT_EQ(QFontDatabase::applicationFontFamilies(added), QStringList{own});
    EXPECT_EQ(QFontInfo(ResolvedFonts::FreshDrawingFont(own, 18, false, false)).family().toStdString(),
              own.toStdString());

    for (const FaceWay& way : kFaceWays) {
        SCOPED_TRACE(way.what);
        const QByteArray drawn = outcomes(way, own);
        EXPECT_TRUE(drawn == outcomes(way, source)) << "installed: the face's own glyphs";
        EXPECT_FALSE(drawn == outcomes(way, gothic)) << "installed: not the style word's substitute";
        EXPECT_TRUE(outcomes(way, known) == outcomes(way, knownSubstitute)) << "a known face still missing";
        EXPECT_FALSE(outcomes(way, known) == outcomes(way, source)) << "a known face still missing";
    }
}

}  // namespace
