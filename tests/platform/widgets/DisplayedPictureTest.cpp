#include "platform/controls/widgets/DisplayedPicture.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

// A picture drawn on white in RGB32, then stored in `format`.
QImage Picture(QSize size, QImage::Format format, const std::function<void(QPainter&)>& draw) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        draw(painter);
    }
    return image.convertToFormat(format, Qt::ThresholdDither);
}

// The same 1-bit picture with its two colour entries swapped: 0 is black.
QImage InvertedTable(QImage mono) {
    mono.invertPixels();
    mono.setColorTable({mono.color(1), mono.color(0)});
    return mono;
}

// Every fourth column of a 256 x 64 picture in `ink`, the rest white.
QImage Stripes(QImage::Format format, QColor ink) {
    return Picture(QSize(256, 64), format, [ink](QPainter& p) {
        for (int x = 0; x < 256; x += 4) p.fillRect(x, 0, 1, 64, ink);
    });
}

bool AllPixels(const QImage& image, const std::function<bool(QRgb)>& test) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!test(image.pixel(x, y))) return false;
        }
    }
    return true;
}

bool Near(int a, int b) {
    return std::abs(a - b) <= 2;
}

TEST(ScalePicture, ReducesEveryFormatByTheShareOfInkUnderEachPixel) {
    // Reduced four times, each displayed pixel covers one ink column of
    // four: smoothly a quarter of the way to the ink; by the nearest pixel
    // either paper or ink.
    struct Case {
        const char* what;
        QImage picture;
        QRgb quarter;
    };
    const QRgb grey = qRgb(191, 191, 191), pink = qRgb(255, 191, 191);
    const QImage mono = Stripes(QImage::Format_Mono, Qt::black);
    const Case cases[] = {
        {"1-bit", mono, grey},
        {"1-bit, black first", InvertedTable(mono), grey},
        {"1-bit, least significant bit first", Stripes(QImage::Format_MonoLSB, Qt::black), grey},
        {"8-bit grey", Stripes(QImage::Format_Grayscale8, Qt::black), grey},
        {"8-bit grey palette", Stripes(QImage::Format_Indexed8, Qt::black), grey},
        {"8-bit colour palette", Stripes(QImage::Format_Indexed8, Qt::red), pink},
        {"32-bit", Stripes(QImage::Format_RGB32, Qt::red), pink},
        {"24-bit", Stripes(QImage::Format_RGB888, Qt::red), pink},
    };
    for (const Case& c : cases) {
        const QImage smooth = ScalePicture(c.picture, QSize(64, 16), true);
        ASSERT_EQ(smooth.size(), QSize(64, 16)) << c.what;
        EXPECT_EQ(smooth.format(), QImage::Format_RGB32) << c.what;
        EXPECT_TRUE(AllPixels(smooth, [&](QRgb p) {
            return Near(qRed(p), qRed(c.quarter)) && Near(qGreen(p), qGreen(c.quarter)) &&
                   Near(qBlue(p), qBlue(c.quarter));
        })) << c.what;

        const QImage nearest = ScalePicture(c.picture, QSize(64, 16), false);
        const QRgb ink = c.quarter == grey ? qRgb(0, 0, 0) : qRgb(255, 0, 0);
        EXPECT_TRUE(AllPixels(nearest, [&](QRgb p) { return p == ink || p == qRgb(255, 255, 255); })) << c.what;
    }
}

TEST(ScalePicture, KeepsThinLinesAndCountsLargeBoxesWhole) {
    struct Case {
        std::string what;
        QImage picture;
        QSize size;
        QPoint at;
        int grey;  // expected grey level of the displayed pixel at `at`
    };
    const Case cases[] = {
        // A hairline of a 400-dpi page, reduced to a quarter: the row it
        // falls in is a quarter of the way to black.
        {"hairline", Picture(QSize(1000, 1000), QImage::Format_Mono, [](QPainter& p) { p.fillRect(0, 501, 1000, 1, Qt::black); }),
         QSize(250, 250), QPoint(100, 125), 191},
        // One ink column at the left edge, in either bit order.
        {"first column", Picture(QSize(16, 4), QImage::Format_Mono, [](QPainter& p) { p.fillRect(0, 0, 1, 4, Qt::black); }),
         QSize(4, 1), QPoint(0, 0), 191},
        {"first column, least significant bit first",
         Picture(QSize(16, 4), QImage::Format_MonoLSB, [](QPainter& p) { p.fillRect(0, 0, 1, 4, Qt::black); }), QSize(4, 1),
         QPoint(0, 0), 191},
        // Boxes of 4 and 5 columns: ink in the last column of the wider one.
        {"uneven boxes", Picture(QSize(9, 2), QImage::Format_Mono, [](QPainter& p) { p.fillRect(8, 0, 1, 2, Qt::black); }),
         QSize(2, 1), QPoint(1, 0), 204},
        // Bands of more rows than one-byte counters hold.
        {"tall band", Picture(QSize(16, 1200), QImage::Format_Mono, [](QPainter& p) { p.fillRect(0, 0, 16, 600, Qt::black); }),
         QSize(2, 1), QPoint(0, 0), 128},
        // Boxes wider than one run of 64 columns, with ink only inside.
        {"wide box", Picture(QSize(1000, 10), QImage::Format_Mono, [](QPainter& p) { p.fillRect(500, 0, 100, 10, Qt::black); }),
         QSize(1, 1), QPoint(0, 0), 230},
        {"wide grey box", Picture(QSize(1000, 10), QImage::Format_Grayscale8, [](QPainter& p) { p.fillRect(500, 0, 100, 10, Qt::black); }),
         QSize(1, 1), QPoint(0, 0), 230},
    };
    for (const Case& c : cases) {
        const QImage shown = ScalePicture(c.picture, c.size, true);
        ASSERT_EQ(shown.size(), c.size) << c.what;
        EXPECT_TRUE(Near(qGray(shown.pixel(c.at)), c.grey)) << c.what << ": " << qGray(shown.pixel(c.at));
    }
}

TEST(ScalePicture, EnlargesAndShowsTransparentPartsOnWhite) {
    const QImage mono = Stripes(QImage::Format_Mono, Qt::black);
    const QImage larger = ScalePicture(mono, QSize(512, 128), false);
    ASSERT_EQ(larger.size(), QSize(512, 128));
    EXPECT_EQ(larger.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(larger.pixel(3, 0), qRgb(255, 255, 255));
    EXPECT_EQ(ScalePicture(mono, mono.size(), true).pixel(4, 5), qRgb(0, 0, 0));

    QImage clear(40, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_TRUE(AllPixels(ScalePicture(clear, QSize(10, 10), true), [](QRgb p) { return p == qRgb(255, 255, 255); }));
    EXPECT_TRUE(ScalePicture(QImage(), QSize(10, 10), true).isNull());
    EXPECT_TRUE(ScalePicture(mono, QSize(0, 10), true).isNull());
}

TEST(DisplayedPicture, MakesTheCopyOncePerPictureSizeAndQuality) {
    const QImage picture = Stripes(QImage::Format_Mono, Qt::black);
    DisplayedPicture shown;
    const QImage* first = shown.Reduced(7, picture, QSize(64, 16), true);
    ASSERT_NE(first, nullptr);
    const qint64 made = first->cacheKey();
    EXPECT_EQ(shown.Reduced(7, picture, QSize(64, 16), true)->cacheKey(), made);

    // Anything else makes a new copy.
    const std::pair<const char*, std::function<const QImage*()>> changes[] = {
        {"another picture", [&] { return shown.Reduced(8, picture, QSize(64, 16), true); }},
        {"another size", [&] { return shown.Reduced(8, picture, QSize(32, 16), true); }},
        {"another quality", [&] { return shown.Reduced(8, picture, QSize(32, 16), false); }},
    };
    qint64 last = made;
    for (const auto& [what, change] : changes) {
        const QImage* copy = change();
        ASSERT_NE(copy, nullptr) << what;
        EXPECT_NE(copy->cacheKey(), last) << what;
        last = copy->cacheKey();
    }

    // Not reduced on both axes, or no picture: painted straight, no copy.
    EXPECT_EQ(shown.Reduced(8, picture, QSize(256, 16), true), nullptr);
    EXPECT_EQ(shown.Reduced(8, picture, QSize(300, 80), true), nullptr);
    EXPECT_EQ(shown.Reduced(0, picture, QSize(64, 16), true), nullptr);
}

// A page is reduced row by row as its rows are shown: the rows asked for
// are made once, exactly as the whole reduction makes them, and no others;
// a colour picture is reduced whole at once.
TEST(DisplayedPicture, MakesOnlyTheRowsShownAndEachAsTheWholeReductionDoes) {
    const auto page = [](QImage::Format format) {
        return Picture(QSize(400, 600), format, [](QPainter& p) {
            p.setPen(QPen(Qt::black, 3));
            for (int y = 0; y < 600; y += 37) p.drawLine(0, y, 400, y + 90);
            p.fillRect(40, 200, 120, 50, Qt::darkGray);
        });
    };
    const QSize size(130, 190);
    for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Grayscale8, QImage::Format_Indexed8}) {
        for (const bool smooth : {true, false}) {
            const QImage picture = page(format);
            const QImage whole = ScalePicture(picture, size, smooth);
            DisplayedPicture shown;
            const std::string what = std::to_string(format) + (smooth ? " smooth" : " nearest");

            const QImage* copy = shown.Reduced(3, picture, size, smooth, 40, 60);
            ASSERT_NE(copy, nullptr) << what;
            EXPECT_EQ(shown.RowsMade(), 20) << what;
            EXPECT_EQ(copy->copy(0, 40, 130, 20), whole.copy(0, 40, 130, 20)) << what;

            shown.Reduced(3, picture, size, smooth, 50, 90);  // 30 new rows
            EXPECT_EQ(shown.RowsMade(), 50) << what;
            copy = shown.Reduced(3, picture, size, smooth);
            EXPECT_EQ(shown.RowsMade(), 190) << what;
            EXPECT_EQ(*copy, whole) << what;
        }
    }
    const QImage colour = Picture(QSize(400, 600), QImage::Format_RGB32, [](QPainter& p) {
        p.fillRect(10, 10, 200, 300, Qt::red);
    });
    DisplayedPicture shown;
    const QImage* copy = shown.Reduced(4, colour, size, true, 0, 10);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(shown.RowsMade(), 0);
    EXPECT_EQ(*copy, ScalePicture(colour, size, true));
}

}  // namespace
