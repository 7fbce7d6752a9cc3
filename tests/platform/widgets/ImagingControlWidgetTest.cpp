#include "common/Errors.h"
#include "context/EditorContext.h"
#include "fakes/ImageFileBytes.h"
#include "fakes/TestContext.h"
#include "platform/controls/ImagingControlModel.h"
#include "platform/controls/LayoutFieldModel.h"
#include "platform/controls/Twips.h"
#include "platform/controls/widgets/DisplayedPicture.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/ElementLayer.h"
#include "platform/controls/widgets/FieldPictureCache.h"
#include "platform/controls/widgets/PanWindow.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/controls/widgets/WorkAreaOverlay.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Writes a picture of a size, format and resolution in dots per inch.
QString WriteImage(const QTemporaryDir& dir, const QString& name, QImage::Format format, int w, int h,
                   int dpi, const char* type) {
    QImage image(w, h, format);
    image.fill(0);
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, type)) << name.toStdString();
    return path;
}

std::int32_t ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number;
    }
    return 0;
}

TEST(QtImageCodec, LoadsTiffJpegAndBmpWithTheirResolution) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* type;
        QImage::Format format;
        int w, h, dpi;
        std::int16_t bits;
    };
    const Case cases[] = {
        {"base.tif", "tiff", QImage::Format_Mono, 1654, 2339, 200, 1},
        {"colour.tif", "tiff", QImage::Format_RGB32, 120, 80, 400, 24},
        {"photo.jpg", "jpeg", QImage::Format_RGB32, 300, 200, 300, 24},
        {"scan.bmp", "bmp", QImage::Format_Indexed8, 150, 100, 150, 8},
    };
    QtImageCodec codec;
    ImagingControlModel control;
    control.SetCodec(&codec);
    for (const Case& c : cases) {
        QImage::Format format = c.format;
        QString path;
        if (format == QImage::Format_Indexed8) {
            QImage image(c.w, c.h, QImage::Format_Indexed8);
            image.setColorCount(256);
            for (int i = 0; i < 256; ++i) image.setColor(i, qRgb(i, i, i));
            image.fill(0);
            image.setDotsPerMeterX(static_cast<int>(std::lround(c.dpi / 0.0254)));
            image.setDotsPerMeterY(static_cast<int>(std::lround(c.dpi / 0.0254)));
            path = dir.filePath(c.name);
            ASSERT_TRUE(image.save(path, c.type));
        } else {
            path = WriteImage(dir, c.name, format, c.w, c.h, c.dpi, c.type);
        }
        ASSERT_EQ(control.GetFileInfo(path, 0, 0), 0) << c.name;
        EXPECT_EQ(control.InfoWidth, c.w) << c.name;
        EXPECT_EQ(control.InfoHeight, c.h) << c.name;
        EXPECT_EQ(control.InfoXRes, c.dpi) << c.name;

        ASSERT_EQ(control.Load(path, 0, 0, -1), 0) << c.name;
        EXPECT_NE(control.Bitmap(), 0) << c.name;
        EXPECT_EQ(control.BitmapWidth, c.w) << c.name;
        EXPECT_EQ(control.BitmapXRes, c.dpi) << c.name;
        EXPECT_EQ(control.BitmapYRes, c.dpi) << c.name;
        EXPECT_EQ(control.BitmapBits, c.bits) << c.name;
    }
}

TEST(QtImageCodec, AnUnreadableFileIsRefused) {
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.tif"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("II*\0 this is no image");
    junk.close();
    QtImageCodec codec;
    ImagingControlModel control;
    control.SetCodec(&codec);
    EXPECT_EQ(ErrorOf([&] { control.GetFileInfo(junk.fileName(), 1, 1); }), kImagingInvalidFormat);
    EXPECT_EQ(ErrorOf([&] { control.Load(junk.fileName(), 0, 0, -1); }), kImagingInvalidFormat);
    EXPECT_EQ(control.Bitmap(), 0);
}

TEST(QtImageCodec, AFileThatStatesNoResolutionReportsNone) {
    // Qt's decoder would put the screen's 96 dots per inch in its place.
    QTemporaryDir dir;
    const QString path = dir.filePath("nores.tif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ImageFileBytes::Tiff(64, 32, 8, 1, std::nullopt));
    file.close();
    QtImageCodec codec;
    ImagingControlModel control;
    control.SetCodec(&codec);
    ASSERT_EQ(control.GetFileInfo(path, 0, 0), 0);
    EXPECT_EQ(control.InfoWidth, 64);
    EXPECT_EQ(control.InfoXRes, 0);
    ASSERT_EQ(control.Load(path, 0, 0, -1), 0);
    EXPECT_EQ(control.BitmapWidth, 64);
    EXPECT_EQ(control.BitmapBits, 8);
    EXPECT_EQ(control.BitmapXRes, 0);
    EXPECT_EQ(control.BitmapYRes, 0);
}

// A base image is checked (its header) and then loaded: the header is read
// once, unless the file changed in between.
TEST(QtImageCodec, AFileCheckedThenLoadedHasItsHeaderReadOnce) {
    QTemporaryDir dir;
    const QString path = WriteImage(dir, "page.tif", QImage::Format_Mono, 800, 1100, 200, "tiff");
    QtImageCodec codec;
    ImagingControlModel control;
    control.SetCodec(&codec);
    ASSERT_EQ(control.GetFileInfo(path, 0, 0), 0);
    ASSERT_EQ(control.Load(path, 0, 0, -1), 0);
    EXPECT_EQ(codec.HeaderReads(), 1);
    EXPECT_EQ(control.BitmapXRes, 200);

    // Rewritten at another resolution: read again, and right.
    const QString again = WriteImage(dir, "page.tif", QImage::Format_Mono, 800, 1100, 300, "tiff");
    ASSERT_EQ(again, path);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(control.Load(path, 0, 0, -1), 0);
    EXPECT_EQ(codec.HeaderReads(), 2);
    EXPECT_EQ(control.BitmapXRes, 300);
}

TEST(QtImageCodec, GetFileInfoReadsTheHeaderAndOnlyLoadDecodes) {
    // A header of an A3 page at 600 dpi whose pixels are missing.
    QTemporaryDir dir;
    const QString path = dir.filePath("header.tif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ImageFileBytes::Tiff(7016, 9922, 1, 1, ImageFileBytes::TiffResolution{2, 600, 600, 1}, false));
    file.close();
    QtImageCodec codec;
    ImagingControlModel control;
    control.SetCodec(&codec);
    ASSERT_EQ(control.GetFileInfo(path, 1, 1), 0);
    EXPECT_EQ(control.InfoWidth, 7016);
    EXPECT_EQ(control.InfoXRes, 600);
    EXPECT_EQ(ErrorOf([&] { control.Load(path, 0, 0, -1); }), kImagingInvalidFormat);
    EXPECT_EQ(control.Bitmap(), 0);
}

// The largest picture decoded is an A3 page at 600 dpi, 7016 x 9922 pixels
// either way round, in four bytes a pixel, or in eight for more than 32 bits
// a pixel: one row more and the header alone refuses it, and so does Qt's
// reader beyond the codec.
TEST(QtImageCodec, PicturesBeyondTheLargestPageAreRefusedFromTheirHeaders) {
    using namespace ImageFileBytes;
    struct Case {
        const char* name;
        quint32 w, h;
        quint16 bits, samples;
        bool read;
    };
    const Case cases[] = {
        {"A3 portrait, colour", 7016, 9922, 8, 3, true},
        {"A3 landscape, fax", 9922, 7016, 1, 1, true},
        {"one row more", 7016, 9923, 1, 1, false},
        {"100,000 square", 100000, 100000, 1, 1, false},
        {"deep colour, A4", 4961, 7016, 16, 3, true},
        {"deep colour, A3", 7016, 9922, 16, 3, false},
    };
    QTemporaryDir dir;
    QtImageCodec codec;
    for (const Case& c : cases) {
        const QString path = dir.filePath("page.tif");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Tiff(c.w, c.h, c.bits, c.samples, TiffResolution{2, 600, 600, 1}, false));
        file.close();
        EXPECT_EQ(codec.ReadInfo(path).has_value(), c.read) << c.name;
    }
}

// The pictures of image fields are decoded by Qt's reader under the same
// limit, which the program sets for the whole process at its start (as the
// tests' main does; in whole megabytes, so it ends within a megabyte beyond
// the codec's): a photograph
// of 36 million pixels (beyond Qt's own default of 128 MB) is drawn, a B3
// page at 600 dpi is not decoded.
TEST(QtImageCodec, FieldPicturesShareTheLimit) {
    using namespace ImageFileBytes;
    const QtImageCodec codec;
    QTemporaryDir dir;
    const auto write = [&dir](const QString& name, quint32 w, quint32 h) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Tiff(w, h, 8, 3, TiffResolution{2, 300, 300, 1}, PackBitsRows(w * 3, h, 0x80)));
        return path;
    };
    const QString photo = write("photo.tif", 6000, 6000);
    const QString beyond = write("b3.tif", 8339, 11811);
    FieldPictureCache cache;
    EXPECT_EQ(cache.Decoded(photo, FieldPictureCache::StampOf(photo)).size(), QSize(6000, 6000));
    EXPECT_TRUE(cache.Decoded(beyond, FieldPictureCache::StampOf(beyond)).isNull());
}

// A picture's stamp is its size and modification time as the file system
// tells them; what is no regular file has the empty stamp; a rewrite with a
// new time gives a new stamp.
TEST(FieldPictureCache, AStampIsTheFilesSizeAndModificationTime) {
    QTemporaryDir dir;
    const QString path = dir.filePath("seal.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(123, 'x'));
    file.close();
    const QDateTime when(QDate(2025, 4, 1), QTime(10, 20, 30, 456), Qt::UTC);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();
    const FieldPictureCache::FileStamp stamp = FieldPictureCache::StampOf(path);
    EXPECT_EQ(stamp.size, 123);
    EXPECT_EQ(stamp.changedMs, when.toMSecsSinceEpoch());
    EXPECT_EQ(stamp.changedMs, QFileInfo(path).lastModified().toMSecsSinceEpoch());

    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when.addSecs(1), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_NE(FieldPictureCache::StampOf(path), stamp);

    for (const QString& none : {QString(), dir.filePath("missing.png"), dir.path()}) {
        EXPECT_EQ(FieldPictureCache::StampOf(none), FieldPictureCache::FileStamp{}) << none.toStdString();
    }
}

TEST(QtImageCodec, SavesA24BitTiffAtTheGivenResolution) {
    QTemporaryDir dir;
    QtImageCodec codec;
    ImagingControlModel clip;
    clip.SetCodec(&codec);
    ASSERT_EQ(clip.Load(WriteImage(dir, "rgba.tif", QImage::Format_ARGB32, 64, 48, 96, "tiff"), 0, 0, -1), 0);
    ASSERT_EQ(clip.BitmapBits, 32);
    clip.BitmapXRes = 300;
    clip.BitmapYRes = 300;
    const QString out = dir.filePath("page.tif");
    ASSERT_EQ(clip.Save(out, 87, 24, 2, 0), 0);

    QImageReader reader(out);
    EXPECT_EQ(reader.format(), "tiff");
    const QImage saved = reader.read();
    ASSERT_FALSE(saved.isNull());
    EXPECT_FALSE(saved.hasAlphaChannel());
    EXPECT_EQ(saved.size(), QSize(64, 48));
    EXPECT_EQ(std::lround(saved.dotsPerMeterX() * 0.0254), 300);
    EXPECT_EQ(codec.ReadInfo(out)->Bits, 24);
}

// A shown work area on a picture larger than its client.
class WorkAreaWidget : public ::testing::Test {
protected:
    WorkAreaWidget() {
        model.SetCodec(&codec);
        model.hWnd = 2;
        path = WriteImage(dir, "base.tif", QImage::Format_Mono, 1654, 2339, 200, "tiff");
        model.Load(path, 0, 0, -1);
        model.PaintZoom = 100.0 * 96 / 200;  // 794 x 1123 on the display
        view = std::make_unique<ImagingControlWidget>(model);
        view->resize(500, 400);
        view->show();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    QString path;
    QtImageCodec codec;
    ImagingControlModel model;
    std::unique_ptr<ImagingControlWidget> view;
};

TEST_F(WorkAreaWidget, ClientSizeAndScrollBarsFollowTheZoom) {
    EXPECT_TRUE(model.HScrollShown);
    EXPECT_TRUE(model.VScrollShown);
    EXPECT_EQ(model.ClientWidth, static_cast<float>(view->width() - 2 * view->frameWidth()));
    EXPECT_EQ(view->viewport()->width(), model.ClientWidth - model.ScrollBarExtent);

    model.PaintZoom = 10;  // 165 x 234: fits
    model.ForceRepaint();
    EXPECT_FALSE(model.HScrollShown);
    EXPECT_FALSE(model.VScrollShown);
}

TEST_F(WorkAreaWidget, UserScrollingMovesTheDisplayOffsetAndRaisesTheScrollEvents) {
    std::vector<std::string> events;
    model.events.BeginScroll = [&] { events.push_back("begin"); };
    model.events.Scroll = [&] { events.push_back("scroll"); };
    model.events.PaintNotification = [&](std::int32_t, std::int32_t) {
        if (events.empty() || events.back() != "paint") events.push_back("paint");
    };
    model.events.EndScroll = [&] { events.push_back("end"); };

    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(model.ImageDisplayTop, -static_cast<float>(view->verticalScrollBar()->value()));
    EXPECT_LT(model.ImageDisplayTop, 0);
    EXPECT_EQ(model.ImageDisplayLeft, 0);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), "begin");
    EXPECT_EQ(events[1], "scroll");
    EXPECT_EQ(events[2], "paint");
    EXPECT_EQ(events.back(), "end");

    // The program puts the picture back at the corner.
    model.ImageDisplayTop = 0;
    model.ForceRepaint();
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
}

TEST_F(WorkAreaWidget, AScrollEndsAfterItsPaintOrWithoutOne) {
    // A drag of the slider, and a scroll of a view that is not shown (which
    // paints nothing): each ends once, after any paint it asked for.
    for (const bool shown : {true, false}) {
        view->setVisible(shown);
        std::vector<std::string> events;
        model.events.BeginScroll = [&] { events.push_back("begin"); };
        model.events.PaintNotification = [&](std::int32_t, std::int32_t) {
            if (events.empty() || events.back() != "paint") events.push_back("paint");
        };
        model.events.EndScroll = [&] { events.push_back("end"); };
        QScrollBar* bar = view->verticalScrollBar();
        emit bar->sliderPressed();
        bar->setValue(bar->value() + 30);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        bar->setValue(bar->value() + 30);
        emit bar->sliderReleased();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        ASSERT_FALSE(events.empty()) << shown;
        EXPECT_EQ(events.front(), "begin") << shown;
        EXPECT_EQ(events.back(), "end") << shown;
        EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 1) << shown;
        EXPECT_EQ(std::count(events.begin(), events.end(), "paint") > 0, shown) << shown;
    }
}

// Steps in quick succession (a held arrow key): each step's end waits for
// its own paint; the wait left by an earlier step does not end a later one
// before that paint (the program would lay every field out again).
TEST_F(WorkAreaWidget, AnEarlierStepsWaitDoesNotEndALaterStepBeforeItsPaint) {
    class HoldPaints : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* event) override { return holding && event->type() == QEvent::Paint; }
        bool holding = false;
    } hold;
    view->viewport()->installEventFilter(&hold);
    std::vector<std::string> events;
    model.events.BeginScroll = [&] { events.push_back("begin"); };
    model.events.PaintNotification = [&](std::int32_t, std::int32_t) { events.push_back("paint"); };
    model.events.EndScroll = [&] { events.push_back("end"); };
    const auto runFor = [](int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->value() + 20);
    runFor(150);
    ASSERT_GE(events.size(), 3u);
    ASSERT_EQ(events[1], "paint");
    ASSERT_EQ(events.back(), "end");
    events.clear();
    // The next step's paint is held past the end of the first step's wait.
    hold.holding = true;
    bar->setValue(bar->value() + 20);
    runFor(100);
    EXPECT_EQ(events, (std::vector<std::string>{"begin"})) << "ended before its paint";
    hold.holding = false;
    view->viewport()->update();
    runFor(100);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[1], "paint");
    EXPECT_EQ(events.back(), "end");
    EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 1);
    view->viewport()->removeEventFilter(&hold);
}

TEST_F(WorkAreaWidget, NoScrollingWhileAutoScrollIsOff) {
    int events = 0;
    model.events.BeginScroll = [&] { ++events; };
    model.events.Scroll = [&] { ++events; };
    model.events.EndScroll = [&] { ++events; };
    model.AutoScroll = false;
    for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()}) {
        emit bar->sliderPressed();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        emit bar->sliderReleased();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), 0);
    }
    EXPECT_EQ(model.ImageDisplayLeft, 0);
    EXPECT_EQ(model.ImageDisplayTop, 0);
    EXPECT_EQ(events, 0);

    model.AutoScroll = true;
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_LT(model.ImageDisplayTop, 0);
}

TEST_F(WorkAreaWidget, MousePositionsAreReportedInTwips) {
    float x = 0, y = 0;
    std::int16_t button = 0;
    model.events.MouseDown = [&](std::int16_t b, std::int16_t, float px, float py) {
        button = b;
        x = px;
        y = py;
    };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), view->viewport()->mapToGlobal(QPointF(10, 20)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &press);
    EXPECT_EQ(button, 2);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 300);
}

// A 200-dpi A4 page drawn in black on white, stored as a 1-bit TIFF.
QString WritePage(const QTemporaryDir& dir, const QString& name, const std::function<void(QPainter&)>& draw) {
    QImage page(1654, 2339, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        draw(painter);
    }
    QImage mono = page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    mono.setDotsPerMeterX(static_cast<int>(std::lround(200 / 0.0254)));
    mono.setDotsPerMeterY(static_cast<int>(std::lround(200 / 0.0254)));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(mono.save(path, "tiff"));
    return path;
}

// A shown work area on a page of ruled lines and blocks, at 48 % (the page
// at zoom 100 on a 96-dpi screen): 794 x 1123, larger than the client.
class WorkAreaPainting : public ::testing::Test {
protected:
    WorkAreaPainting() {
        model.SetCodec(&codec);
        model.hWnd = 2;
        model.Load(WritePage(dir, "form.tif",
                             [](QPainter& p) {
                                 p.setPen(QPen(Qt::black, 3));
                                 for (int y = 40; y < 2339; y += 97) p.drawLine(30, y, 1620, y + 40);
                                 for (int x = 60; x < 1654; x += 211) p.drawLine(x, 0, x - 50, 2339);
                                 for (int i = 0; i < 60; ++i) p.fillRect((i * 397) % 1600, (i * 661) % 2300, 23, 31, Qt::black);
                             }),
                   0, 0, -1);
        model.PaintZoom = 48;
        view = std::make_unique<ImagingControlWidget>(model);
        view->resize(500, 400);
        view->show();
        Settle();
    }

    static void Settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // What the client shows now, as the window holds it.
    QImage Shown() const {
        QWidget* client = view->viewport();
        const QPoint at = client->mapTo(client->window(), QPoint(0, 0));
        return client->screen()
            ->grabWindow(client->window()->winId(), at.x(), at.y(), client->width(), client->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The client painted afresh, whole.
    QImage Fresh() const { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    void MovePointer(QPoint at) {
        QWidget* client = view->viewport();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), client->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(client, &move);
        Settle();
    }

    void StartEditorLens() {
        // The editor's lens: 200 x 200 at 300 %, a red border of 1.
        model.StartMagnifier(200, 200, 300, 0x0000FF, 0x808080, true, 1, false, 0, false, true);
        Settle();
    }

    QTemporaryDir dir;
    QtImageCodec codec;
    ImagingControlModel model;
    std::unique_ptr<ImagingControlWidget> view;
};

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) differ += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return differ;
}

// The page is reduced as far as it is shown: the first paint reduces the
// rows in view, a scroll the rows it uncovers, a new zoom the rows in view
// at that zoom; what is shown is what a full paint draws.
TEST_F(WorkAreaPainting, OnlyTheRowsInViewAreReducedAndEachOnce) {
    const int inView = view->viewport()->height();
    ASSERT_LT(inView, 1123);  // the page is 1123 rows high at 48 %
    EXPECT_EQ(view->ShownCopy().RowsMade(), inView);
    view->verticalScrollBar()->setValue(100);
    Settle();
    EXPECT_EQ(view->ShownCopy().RowsMade(), inView + 100);
    view->verticalScrollBar()->setValue(40);
    Settle();
    EXPECT_EQ(view->ShownCopy().RowsMade(), inView + 100);
    EXPECT_EQ(DifferingPixels(Shown(), Fresh()), 0);

    model.PaintZoom = 40;
    model.ImageDisplayTop = 0;
    model.ForceRepaint();
    Settle();
    EXPECT_EQ(view->ShownCopy().RowsMade(), 2 * inView + 100);
    EXPECT_EQ(DifferingPixels(Shown(), Fresh()), 0);
}

TEST_F(WorkAreaPainting, AScrolledZoomedAndMagnifiedViewShowsWhatAFullPaintDraws) {
    // Fields of every look on the element layer, placed by the program as it
    // places them after every scroll: at the display offset plus their place
    // on the page.
    ControlArray<LayoutFieldModel> fields{300, [](std::int16_t i) {
        return std::make_unique<LayoutFieldModel>(i, FieldControlType::LayoutField);
    }};
    ControlArray<LayoutFieldModel> areas{1, [](std::int16_t i) {
        return std::make_unique<LayoutFieldModel>(i, FieldControlType::VagueArea);
    }};
    const std::unique_ptr<ElementLayer> layer(new ElementLayer(fields, areas, model, view->viewport()));
    const QString picture = dir.filePath("pic.png");
    {
        QImage pixels(60, 30, QImage::Format_RGB32);
        pixels.fill(Qt::darkGreen);
        ASSERT_TRUE(pixels.save(picture));
    }
    struct Spec {
        std::int32_t kind;
        FieldRect mm;
        std::int16_t rotation;
    };
    const Spec specs[] = {
        {FieldKindCode::Rectangle, {40, 40, 50, 30}, 0},  {FieldKindCode::String, {20, 90, 60, 12}, 0},
        {FieldKindCode::String, {100, 60, 40, 10}, 90},   {FieldKindCode::Stamp, {60, 150, 24, 24}, 0},
        {FieldKindCode::Image, {120, 120, 40, 20}, 0},    {FieldKindCode::Line, {10, 200, 180, 230}, 0},
        {FieldKindCode::Circle, {30, 110, 60, 60}, 0},
    };
    struct Placed {
        LayoutFieldModel* element;
        FieldMargin margin;
        FieldRect shown;
    };
    std::vector<Placed> placed;
    for (const Spec& spec : specs) {
        LayoutFieldModel& field = fields.Load(static_cast<int>(placed.size()) + 1);
        field.FieldKind = spec.kind;
        field.RotationAngle = spec.rotation;
        field.LineColor = 0x0000FF;
        field.ForeColor = 0x800000;
        field.LineWidth = 3;
        field.FontSize = 24;
        field.DispString = "文字 ABC";
        field.TopString = "上段";
        field.CenterString = "2024/5/1";
        field.BottomString = "下段";
        field.DispImage = picture;
        placed.push_back(Placed{&field, {}, {}});
    }
    const BaseImageInfo page{1, 210, 297, 200};
    // Laid out at the zoom shown: field pixels are display pixels.
    const auto layOut = [&] {
        for (std::size_t i = 0; i < placed.size(); ++i) {
            Placed& p = placed[i];
            p.element->Zoom = static_cast<std::int16_t>(std::lround(model.PaintZoom * 200 / 96.0));
            const bool figure = specs[i].kind == FieldKindCode::Rectangle || specs[i].kind == FieldKindCode::Line ||
                                specs[i].kind == FieldKindCode::Circle;
            ASSERT_TRUE(figure ? p.element->CalcShowRectFigure(p.margin, specs[i].mm, p.shown, page)
                               : p.element->CalcShowRect(p.margin, specs[i].mm, p.shown, page, StringLimitPx{9000, 9000}));
            p.element->Width = static_cast<float>(p.shown.Width + p.margin.Left + p.margin.Right) * kTwipsPerPixelX;
            p.element->Height = static_cast<float>(p.shown.Height + p.margin.Top + p.margin.Bottom) * kTwipsPerPixelY;
            p.element->Redraw();
        }
    };
    const auto place = [&] {
        for (Placed& p : placed) {
            p.element->SetVisible(false);
            p.element->Left = (model.ImageDisplayLeft + static_cast<float>(p.shown.Left - p.margin.Left)) * kTwipsPerPixelX;
            p.element->Top = (model.ImageDisplayTop + static_cast<float>(p.shown.Top - p.margin.Top)) * kTwipsPerPixelY;
            p.element->SetVisible(true);
        }
    };
    placed[1].element->SetSelectMode(true);
    layOut();
    place();
    QPointF placedAt(model.ImageDisplayLeft, model.ImageDisplayTop);
    model.events.PaintNotification = [&](std::int32_t, std::int32_t) {
        if (QPointF(model.ImageDisplayLeft, model.ImageDisplayTop) == placedAt) return;
        placedAt = QPointF(model.ImageDisplayLeft, model.ImageDisplayTop);
        place();
    };

    // A zoom change, smoothed.
    model.PaintZoom = 30;
    model.ForceRepaint();
    Settle();
    model.PaintZoom = 48;
    model.PaintQuality = 2;
    model.ForceRepaint();
    layOut();
    place();
    Settle();

    const auto step = [&](QScrollBar* bar, QAbstractSlider::SliderAction action) {
        bar->triggerAction(action);
        Settle();
    };
    QScrollBar* down = view->verticalScrollBar();
    QScrollBar* across = view->horizontalScrollBar();
    for (int i = 0; i < 4; ++i) step(down, QAbstractSlider::SliderSingleStepAdd);
    for (int i = 0; i < 3; ++i) step(across, QAbstractSlider::SliderSingleStepAdd);
    step(down, QAbstractSlider::SliderPageStepAdd);
    step(across, QAbstractSlider::SliderSingleStepSub);
    ASSERT_LT(model.ImageDisplayTop, -100);
    ASSERT_LT(model.ImageDisplayLeft, -10);
    EXPECT_EQ(DifferingPixels(Shown(), Fresh()), 0) << "after scrolling";

    // The lens moves, and the page scrolls under it.
    StartEditorLens();
    for (const QPoint at : {QPoint(150, 120), QPoint(165, 131), QPoint(320, 260), QPoint(40, 30)}) MovePointer(at);
    step(down, QAbstractSlider::SliderSingleStepAdd);
    step(across, QAbstractSlider::SliderSingleStepSub);
    MovePointer(QPoint(200, 180));
    step(down, QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(DifferingPixels(Shown(), Fresh()), 0) << "with the lens";

    // The lens goes; so does the picture it left.
    model.StopMagnifier();
    Settle();
    EXPECT_EQ(DifferingPixels(Shown(), Fresh()), 0) << "after the lens";
}

TEST_F(WorkAreaPainting, ScrollingLeavesTheChildrenWhereTheProgramPutThem) {
    QWidget child(view->viewport());
    child.setGeometry(30, 40, 50, 20);
    child.show();
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Settle();
    ASSERT_LT(model.ImageDisplayTop, 0);
    EXPECT_EQ(child.pos(), QPoint(30, 40));
}

// A drag frame stays where the program put it in the client while the page
// scrolls under it, as the lens stays under the pointer; so do a frame step
// and a lens move made just before the scroll, not painted yet.
TEST_F(WorkAreaPainting, AScrollLeavesTheDragFrameAndTheLensWhereTheyAre) {
    TestContext t;
    const auto overlay = std::make_unique<WorkAreaOverlay>(t.ctx.frmMain.Guideline, t.ctx.frmMain.GuidelineSelect,
                                                           t.ctx.frmMain.WorkFrameArea, t.ctx.frmMain.GuidelineWorkFrame,
                                                           view->viewport());
    // The lens lies in front of the drag frames made after it.
    const QObjectList& stacking = view->viewport()->children();
    for (const ClientLayer* layer : view->viewport()->findChildren<ClientLayer*>(Qt::FindDirectChildrenOnly)) {
        if (layer->LayerLevel() == ClientLayer::Level::Magnifier) {
            EXPECT_GT(stacking.indexOf(layer), stacking.indexOf(overlay->DragFrameLayer()));
        }
    }
    WorkFrameAreaModel& frame = t.ctx.frmMain.WorkFrameArea;
    frame.SetFrameKind(FrameKindCode::Band);
    frame.ZOrder(0);
    frame.SetLeft(60 * 15.0f);
    frame.SetTop(50 * 15.0f);
    frame.SetWidth(150 * 15.0f);
    frame.SetHeight(90 * 15.0f);
    frame.SetVisible(true);
    StartEditorLens();
    MovePointer(QPoint(300, 200));
    QScrollBar* down = view->verticalScrollBar();
    down->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Settle();
    ASSERT_LT(model.ImageDisplayTop, 0);
    EXPECT_EQ(DifferingPixels(Shown(), Fresh()), 0) << "after a scroll";

    frame.SetLeft(80 * 15.0f);
    QMouseEvent move(QEvent::MouseMove, QPointF(320, 230), view->viewport()->mapToGlobal(QPointF(320, 230)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    down->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Settle();
    EXPECT_EQ(DifferingPixels(Shown(), Fresh()), 0) << "after changes not painted before the scroll";
}

TEST_F(WorkAreaPainting, TheAreaAroundThePageIsGreyAtEveryZoom) {
    for (const std::int32_t quality : {0, 2}) {
        for (const double zoom : {4.8, 9.6, 12.5, 16.0}) {
            model.PaintZoom = zoom;
            model.PaintQuality = quality;
            model.ForceRepaint();
            Settle();
            const QImage shown = Shown();
            const int right = static_cast<int>(std::lround(model.DisplayedWidth()));
            const int bottom = static_cast<int>(std::lround(model.DisplayedHeight()));
            ASSERT_LT(right, shown.width());
            ASSERT_LT(bottom, shown.height());
            // The page's edge is paper, the pixel past it the surround.
            EXPECT_EQ(shown.pixel(right, 3), kPageSurround) << zoom;
            EXPECT_EQ(shown.pixel(3, bottom), kPageSurround) << zoom;
            EXPECT_EQ(shown.pixel(right - 1, 3), qRgb(255, 255, 255)) << zoom;
            EXPECT_EQ(shown.pixel(3, bottom - 1), qRgb(255, 255, 255)) << zoom;
        }
    }
}

// The work area of WorkAreaPainting with two dozen fields of every look on
// its element layer, placed as the program places them (again after each
// scroll, when the paint is told); records every region painted on the
// client and on each of its layers.
class WorkAreaRepaints : public WorkAreaPainting, public QObject {
protected:
    WorkAreaRepaints() {
        layer.reset(new ElementLayer(fields, areas, model, view->viewport()));
        const std::int32_t kinds[] = {FieldKindCode::String, FieldKindCode::Stamp, FieldKindCode::Rectangle,
                                      FieldKindCode::Line, FieldKindCode::Circle};
        for (int i = 0; i < 24; ++i) {
            const std::int32_t kind = kinds[i % 5];
            LayoutFieldModel& e = fields.Load(i + 1);
            e.FieldKind = kind;
            e.LineColor = 0x0000FF;
            e.ForeColor = 0x800000;
            e.LineWidth = 2;
            e.FontSize = 16;
            e.DispString = QString("項目 %1").arg(i);
            e.TopString = "上段";
            e.CenterString = "2024/5/1";
            e.BottomString = "下段";
            e.Zoom = static_cast<std::int16_t>(std::lround(model.PaintZoom * 200 / 96.0));
            const int x = 5 + (i % 4) * 30, y = 5 + (i / 4) * 30;
            const BaseImageInfo page{1, 210, 297, 200};
            Placed p{&e, {}, {}};
            const bool ok = kind == FieldKindCode::String || kind == FieldKindCode::Stamp
                                ? e.CalcShowRect(p.margin, FieldRect{x, y, 25, 15}, p.shown, page, StringLimitPx{9000, 9000})
                                : e.CalcShowRectFigure(p.margin,
                                                       kind == FieldKindCode::Line ? FieldRect{x, y, x + 25, y + 15}
                                                                                   : FieldRect{x, y, 25, 15},
                                                       p.shown, page);
            EXPECT_TRUE(ok) << i;
            e.Width = static_cast<float>(p.shown.Width + p.margin.Left + p.margin.Right) * kTwipsPerPixelX;
            e.Height = static_cast<float>(p.shown.Height + p.margin.Top + p.margin.Bottom) * kTwipsPerPixelY;
            e.Redraw();
            e.SetFocus();
            placed.push_back(p);
        }
        Place();
        placedAt = Offset();
        model.events.PaintNotification = [this](std::int32_t, std::int32_t) {
            ++notifications;
            if (Offset() == placedAt) return;
            placedAt = Offset();
            Place();
        };
        view->viewport()->installEventFilter(this);
        for (QWidget* child : view->viewport()->findChildren<WorkAreaLayer*>(Qt::FindDirectChildrenOnly)) {
            child->installEventFilter(this);
        }
        Settle();
        painted = QRegion();
        notifications = 0;
    }
    ~WorkAreaRepaints() override { model.events.PaintNotification = nullptr; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QPoint at = static_cast<QWidget*>(watched)->mapTo(view->viewport(), QPoint(0, 0));
            painted += static_cast<QPaintEvent*>(event)->region().translated(at);
        }
        return false;
    }

    QPoint Offset() const {
        return QPoint(static_cast<int>(model.ImageDisplayLeft), static_cast<int>(model.ImageDisplayTop));
    }
    // As ScrollField does: each field hidden, placed for the display offset
    // and shown again.
    void Place() {
        for (const Placed& p : placed) {
            p.element->SetVisible(false);
            p.element->Left = (model.ImageDisplayLeft + static_cast<float>(p.shown.Left - p.margin.Left)) * kTwipsPerPixelX;
            p.element->Top = (model.ImageDisplayTop + static_cast<float>(p.shown.Top - p.margin.Top)) * kTwipsPerPixelY;
            p.element->SetVisible(true);
        }
    }
    // The client's pixels that a shift by `by` leaves without a picture.
    QRegion Uncovered(QPoint by) const {
        const QRect client = view->viewport()->rect();
        return QRegion(client) - client.translated(by);
    }
    QRect Client() const { return view->viewport()->rect(); }

    struct Placed {
        LayoutFieldModel* element;
        FieldMargin margin;
        FieldRect shown;
    };
    ControlArray<LayoutFieldModel> fields{300, [](std::int16_t i) {
        return std::make_unique<LayoutFieldModel>(i, FieldControlType::LayoutField);
    }};
    ControlArray<LayoutFieldModel> areas{1, [](std::int16_t i) {
        return std::make_unique<LayoutFieldModel>(i, FieldControlType::VagueArea);
    }};
    std::unique_ptr<ElementLayer> layer;  // goes before the arrays it follows
    std::vector<Placed> placed;
    QPoint placedAt;
    QRegion painted;
    int notifications = 0;
};

// A scroll step shifts what is drawn (page, fields, everything) and paints
// the strip that comes into view, and nothing else, also once the program
// has placed the fields again for the new offset.
TEST_F(WorkAreaRepaints, AScrollStepPaintsOnlyTheStripThatComesIntoView) {
    struct Step {
        const char* name;
        bool vertical;
        QAbstractSlider::SliderAction action;
    };
    const Step steps[] = {
        {"down", true, QAbstractSlider::SliderSingleStepAdd},
        {"right", false, QAbstractSlider::SliderSingleStepAdd},
        {"a page down", true, QAbstractSlider::SliderPageStepAdd},
        {"up", true, QAbstractSlider::SliderSingleStepSub},
        {"left", false, QAbstractSlider::SliderSingleStepSub},
    };
    for (const Step& step : steps) {
        const QPoint before = Offset();
        painted = QRegion();
        (step.vertical ? view->verticalScrollBar() : view->horizontalScrollBar())->triggerAction(step.action);
        Settle();
        const QPoint shift = Offset() - before;
        ASSERT_NE(shift, QPoint()) << step.name;
        EXPECT_EQ(placedAt, Offset()) << step.name << ": the fields were placed again";
        EXPECT_EQ(painted, Uncovered(shift)) << step.name;
        EXPECT_EQ(DifferingPixels(Shown(), Fresh()), 0) << step.name;
    }
}

// A display offset the program sets is shown the same way as the user's
// scroll: shifted, with the uncovered strip painted.
TEST_F(WorkAreaRepaints, AnOffsetSetByTheProgramShiftsTheViewAndPaintsTheStrip) {
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    Settle();
    ASSERT_LT(model.ImageDisplayTop, -100);
    painted = QRegion();
    model.ImageDisplayTop += 30;
    model.ImageDisplayLeft = -15;
    model.ForceRepaint();
    Settle();
    EXPECT_EQ(Offset(), placedAt);
    EXPECT_EQ(painted, Uncovered(QPoint(-15, 30)));
    EXPECT_EQ(DifferingPixels(Shown(), Fresh()), 0);
}

// The lens repaints where it was and where it is, over the bare page and
// over the fields alike.
TEST_F(WorkAreaRepaints, ALensMoveRepaintsTheOldAndTheNewLensOnly) {
    StartEditorLens();
    // 200 x 200 around the pointer and its border's reach.
    const auto lens = [](QPoint at) { return QRect(at - QPoint(102, 102), QSize(204, 204)); };
    const auto moveTo = [&](QPoint at) {
        QWidget* client = view->viewport();
        QWidget* under = client->childAt(at);
        if (!under) under = client;
        const QPointF local = under->mapFrom(client, QPointF(at));
        QMouseEvent move(QEvent::MouseMove, local, under->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(under, &move);
        Settle();
    };
    QPoint from(150, 120);
    moveTo(from);
    ASSERT_NE(layer->ElementAt(QPoint(40, 40)), nullptr) << "the fields lie under the lens's path";
    for (const QPoint to : {QPoint(160, 126), QPoint(300, 250), QPoint(40, 40), QPoint(420, 60)}) {
        painted = QRegion();
        moveTo(to);
        EXPECT_EQ(painted, (QRegion(lens(from)) + lens(to)) & Client()) << to.x() << "," << to.y();
        from = to;
    }
    EXPECT_EQ(DifferingPixels(Shown(), Fresh()), 0);
}

// A changed member of one field repaints that field's rectangle on the
// client, not the client.
TEST_F(WorkAreaRepaints, AChangedMemberRepaintsThatFieldsRectangleOnly) {
    struct Change {
        const char* name;
        int field;
        std::function<void(LayoutFieldModel&)> apply;
    };
    const Change changes[] = {
        {"text", 0, [](LayoutFieldModel& e) { e.DispString = "変更後"; }},
        {"colour", 2, [](LayoutFieldModel& e) { e.LineColor = 0x00FF00; }},
        {"selection", 1, [](LayoutFieldModel& e) { e.SetSelectMode(true); }},
        {"line width", 4, [](LayoutFieldModel& e) { e.LineWidth = 4; }},
    };
    for (const Change& change : changes) {
        LayoutFieldModel& e = *placed[static_cast<std::size_t>(change.field)].element;
        const QRect place = layer->PlaceOf(e);
        ASSERT_FALSE(place.isEmpty()) << change.name;
        ASSERT_TRUE(Client().contains(place)) << change.name;
        painted = QRegion();
        change.apply(e);
        e.Redraw();
        Settle();
        EXPECT_EQ(painted, QRegion(place)) << change.name;
        EXPECT_EQ(DifferingPixels(Shown(), Fresh()), 0) << change.name;
    }
}

// Only a new picture or a new look of it (zoom, scaling) repaints the whole
// client; a repaint asked for with nothing changed paints nothing, and the
// program is still told of it.
TEST_F(WorkAreaRepaints, OnlyANewPictureZoomOrScalingRepaintsTheWholeClient) {
    const QString other = WritePage(dir, "other.tif", [](QPainter& p) { p.fillRect(100, 100, 600, 400, Qt::black); });
    struct Change {
        const char* name;
        std::function<void()> apply;
        bool whole;
    };
    const Change changes[] = {
        {"nothing", [] {}, false},
        {"zoom", [&] { model.PaintZoom = 30; }, true},
        {"the same zoom again", [] {}, false},
        {"scaling", [&] { model.PaintQuality = 2; }, true},
        {"page", [&] { model.Load(other, 0, 0, -1); }, true},
    };
    for (const Change& change : changes) {
        Settle();  // the grab of the last comparison is told too
        painted = QRegion();
        notifications = 0;
        change.apply();
        model.ForceRepaint();
        Settle();
        if (change.whole) {
            EXPECT_EQ(painted, QRegion(Client())) << change.name;
        } else {
            EXPECT_TRUE(painted.isEmpty()) << change.name << ": " << painted.boundingRect().width() << "x"
                                           << painted.boundingRect().height();
        }
        EXPECT_EQ(notifications, 1) << change.name;
        EXPECT_EQ(DifferingPixels(Shown(), Fresh()), 0) << change.name;
    }
}

// A white page with one black square of 40 x 40 picture pixels at
// (800, 800), shown at 25 %: on the display a 10 x 10 square at (200, 200).
class Magnifier : public WorkAreaPainting {
protected:
    Magnifier() {
        model.Load(WritePage(dir, "square.tif", [](QPainter& p) { p.fillRect(800, 800, 40, 40, Qt::black); }), 0, 0, -1);
        model.PaintZoom = 25;
        model.ForceRepaint();
        Settle();
    }
    static bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
};

TEST_F(Magnifier, TheLensShowsThePictureUnderThePointerEnlargedInsideItsBorder) {
    const QPoint at(205, 205);  // the square's middle
    EXPECT_EQ(Shown().pixel(at + QPoint(12, 0)), qRgb(255, 255, 255));
    StartEditorLens();
    MovePointer(at);
    const QImage shown = Shown();
    // At 300 % the square covers 30 x 30 pixels around the pointer.
    EXPECT_EQ(shown.pixel(at), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(at + QPoint(12, 0)), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(at + QPoint(0, -12)), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(at + QPoint(18, 0)), qRgb(255, 255, 255));
    // A red border of one pixel on the lens's edge, 100 pixels from the pointer.
    int border = 0;
    for (int x = at.x() - 103; x <= at.x() - 97; ++x) border += Red(shown.pixel(x, at.y())) ? 1 : 0;
    EXPECT_EQ(border, 1);
    EXPECT_FALSE(Red(shown.pixel(at.x() - 90, at.y())));

    // Moved away, the lens takes its picture with it.
    MovePointer(QPoint(120, 330));
    EXPECT_EQ(DifferingPixels(Shown().copy(150, 150, 110, 110), Fresh().copy(150, 150, 110, 110)), 0);
    EXPECT_EQ(Shown().pixel(at + QPoint(12, 0)), qRgb(255, 255, 255));
}

// With its crosshair on, the lens draws two lines of the crosshair colour
// through the pointer, over the enlarged picture.
TEST_F(Magnifier, TheCrosshairCrossesTheLensAtThePointer) {
    const QPoint at(205, 205);
    model.StartMagnifier(200, 200, 300, 0x0000FF, 0x808080, true, 1, false, 1, false, true);
    Settle();
    MovePointer(at);
    const QImage shown = Shown();
    const QRgb grey = qRgb(0x80, 0x80, 0x80);
    // Over the white page beyond the enlarged square, on and beside each line.
    EXPECT_EQ(shown.pixel(at + QPoint(60, 0)), grey);
    EXPECT_EQ(shown.pixel(at + QPoint(0, 60)), grey);
    EXPECT_EQ(shown.pixel(at + QPoint(-60, 0)), grey);
    EXPECT_EQ(shown.pixel(at + QPoint(60, 4)), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(at + QPoint(4, 60)), qRgb(255, 255, 255));
}

TEST_F(Magnifier, AnEllipticLensLeavesItsCornersToTheView) {
    // Near the page's right edge (413 pixels wide on the display) the
    // lens's lower right corner lies over the surround.
    const QPoint at(380, 205), corner = at + QPoint(95, 95);
    model.StartMagnifier(200, 200, 300, 0x0000FF, 0x808080, false, 1, false, 0, false, true);
    MovePointer(at);
    EXPECT_EQ(Shown().pixel(corner), qRgb(255, 255, 255));  // the page, enlarged
    model.StartMagnifier(200, 200, 300, 0x0000FF, 0x808080, false, 1, true, 0, false, true);
    MovePointer(at);
    EXPECT_EQ(Shown().pixel(corner), kPageSurround);
}

// An opaque element in the client that takes its own mouse moves, as a
// field element does.
TEST_F(Magnifier, TheLensLiesOverTheElementsAndFollowsThePointerOverThem) {
    const QPoint at(205, 205);  // the square's middle, under the element
    // An opaque green string field without text over the square, about
    // (100, 100) to (400, 360) in the client.
    ControlArray<LayoutFieldModel> fields{2, [](std::int16_t i) {
        return std::make_unique<LayoutFieldModel>(i, FieldControlType::LayoutField);
    }};
    ControlArray<LayoutFieldModel> areas{1, [](std::int16_t i) {
        return std::make_unique<LayoutFieldModel>(i, FieldControlType::VagueArea);
    }};
    const std::unique_ptr<ElementLayer> layer(new ElementLayer(fields, areas, model, view->viewport()));
    LayoutFieldModel& element = fields.Load(1);
    element.FieldKind = FieldKindCode::String;
    element.BackStyle = 1;
    element.BackColor = 0x00FF00;
    FieldMargin margin;
    FieldRect shown;
    ASSERT_TRUE(element.CalcShowRect(margin, FieldRect{26, 26, 79, 69}, shown, BaseImageInfo{1, 210, 297, 200},
                                     StringLimitPx{9000, 9000}));
    element.Left = static_cast<float>(shown.Left - margin.Left) * kTwipsPerPixelX;
    element.Top = static_cast<float>(shown.Top - margin.Top) * kTwipsPerPixelY;
    element.Width = static_cast<float>(shown.Width + margin.Left + margin.Right) * kTwipsPerPixelX;
    element.Height = static_cast<float>(shown.Height + margin.Top + margin.Bottom) * kTwipsPerPixelY;
    element.Redraw();
    element.SetVisible(true);
    element.SetFocus();
    int moves = 0;
    element.events.MouseMoveUserControl = [&moves](std::int16_t, std::int16_t, float, float, std::int16_t) { ++moves; };
    Settle();
    EXPECT_EQ(Shown().pixel(at), qRgb(0, 255, 0));
    StartEditorLens();
    const auto moveOverElement = [&](QPoint to) {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), layer->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(layer.get(), &move);
        Settle();
    };
    moveOverElement(at);
    EXPECT_EQ(moves, 1) << "the move stays the element's own";
    QImage image = Shown();
    EXPECT_EQ(image.pixel(at), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(at + QPoint(12, 0)), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(at + QPoint(30, 0)), qRgb(255, 255, 255));  // the page, not the element
    EXPECT_EQ(image.pixel(350, 330), qRgb(0, 255, 0));                // beyond the lens

    // Another move over the element takes the lens along; the element
    // brought to the front stays under it.
    const QPoint next(230, 225);
    moveOverElement(next);
    element.SetFocus();
    element.Redraw();
    Settle();
    EXPECT_EQ(moves, 2);
    image = Shown();
    int border = 0;
    for (int x = next.x() - 103; x <= next.x() - 97; ++x) border += Red(image.pixel(x, next.y())) ? 1 : 0;
    EXPECT_EQ(border, 1);
    EXPECT_EQ(image.pixel(next), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(155, 165), qRgb(0, 0, 0));    // the square, seen from the new centre
    EXPECT_EQ(image.pixel(110, 110), qRgb(0, 255, 0));  // where the lens was
    EXPECT_EQ(DifferingPixels(image, Fresh()), 0);
}

// A page whose left half is black, shown at 48 % and scrolled.
class PanWindowDrawing : public WorkAreaPainting {
protected:
    PanWindowDrawing() {
        model.Load(WritePage(dir, "halves.tif", [](QPainter& p) { p.fillRect(0, 0, 827, 2339, Qt::black); }), 0, 0, -1);
        model.PaintZoom = 48;
        model.ForceRepaint();
        model.PanWinWidth = 250;
        model.PanWinHeight = 250;
        model.ShowPanWin(true);
        pan = view->findChild<PanWindow*>();
        Settle();
    }
    static bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
    QImage PanShown() const { return pan->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The red pixels of one row of the pan window.
    std::vector<int> RedColumns(const QImage& image, int y) const {
        std::vector<int> columns;
        for (int x = 0; x < image.width(); ++x) {
            if (Red(image.pixel(x, y))) columns.push_back(x);
        }
        return columns;
    }

    PanWindow* pan = nullptr;
};

TEST_F(PanWindowDrawing, ShowsTheWholePageAndFramesThePartInView) {
    ASSERT_NE(pan, nullptr);
    ASSERT_EQ(pan->size(), QSize(250, 250));
    view->ScrollTo(-200, -300);
    Settle();
    ASSERT_EQ(model.ImageDisplayLeft, -200);
    ASSERT_EQ(model.ImageDisplayTop, -300);
    const QImage shown = PanShown();
    // The page, 1654 x 2339, as large as fits: 177 x 250, centred.
    const double scale = 250.0 / 2339;
    const int left = (250 - static_cast<int>(std::lround(1654 * scale))) / 2;
    EXPECT_EQ(shown.pixel(left - 3, 10), kPageSurround);
    EXPECT_LT(qGray(shown.pixel(left + 10, 10)), 60);    // the black half
    EXPECT_GT(qGray(shown.pixel(left + 170, 10)), 200);  // the white half

    // The frame: the client's part of the page, 200 and 300 display pixels
    // from its corner, in the pan window's scale.
    const double perDisplayPixel = scale / 0.48;
    const int frameLeft = left + static_cast<int>(std::lround(200 * perDisplayPixel));
    const int frameTop = static_cast<int>(std::lround(300 * perDisplayPixel));
    const int middle = frameTop + static_cast<int>(model.ViewHeight() * perDisplayPixel / 2);
    const std::vector<int> red = RedColumns(shown, middle);
    ASSERT_EQ(red.size(), 4u);  // two edges of two pixels
    EXPECT_NEAR(red.front(), frameLeft, 1);
    EXPECT_NEAR(red.back(), frameLeft + model.ViewWidth() * perDisplayPixel, 2);
    EXPECT_TRUE(RedColumns(shown, frameTop - 4).empty());

    // Scrolled back to the corner, the frame follows.
    view->ScrollTo(0, 0);
    Settle();
    const std::vector<int> moved = RedColumns(PanShown(), middle - frameTop);
    ASSERT_FALSE(moved.empty());
    EXPECT_NEAR(moved.front(), left, 1);
}

TEST_F(PanWindowDrawing, ClosingItTellsTheProgram) {
    std::vector<std::int32_t> flags;
    model.events.PanWin = [&](std::int32_t, std::int32_t flag) { flags.push_back(flag); };
    ASSERT_NE(pan, nullptr);
    pan->close();
    EXPECT_EQ(flags, std::vector<std::int32_t>{kPanWinClosed});
}

}  // namespace
