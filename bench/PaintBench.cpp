// Paints the work area offscreen with an A4 page at 400 dpi (3307 x 4677)
// in the three formats a base image comes in: a Group 4 TIFF, an 8-bit grey
// LZW TIFF and a colour JPEG, generated here. Each paint figure is shown
// beside its floor, the bare decode of the same page, measured in the same
// run (counter "floor_ms"; "x_floor" is the paint over the floor).
//
//   BM_Decode/<format>                     the floor: reading the file
//   BM_FirstPaint/<format>/<zoom>/<quality> the first paint after a zoom change
//                                           (with "scroll_bar_ms" where bars show)
//   BM_ScrollStep/<format>/<zoom>           one 20-pixel scroll step, painted
//                                           ("scroll_bar_ms": the bar's own repaint)
//   BM_MagnifierMove/<format>/<zoom>        one lens move, painted
//
// Zooms are those of the zoom tool (percent of the page's size on a 96-dpi
// screen); quality 0 is normal display, 2 high quality (smoothed).

#include "platform/controls/ImagingControlModel.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/QtImageCodec.h"

#include <QApplication>
#include <QFont>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>

namespace {

constexpr int kPageWidth = 3307, kPageHeight = 4677, kDpi = 400;
constexpr int kClientWidth = 1000, kClientHeight = 700;

enum Format { Group4, Grey8, Colour };
constexpr std::array<const char*, 3> kFormatNames{"g4_tiff", "lzw8_tiff", "colour_jpeg"};

// A form-like page: a frame, ruled rows and rows of Japanese text.
QImage DrawPage(bool colour) {
    QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    if (colour) {
        QLinearGradient paper(0, 0, kPageWidth, kPageHeight);
        paper.setColorAt(0, QColor(250, 245, 230));
        paper.setColorAt(1, QColor(225, 235, 250));
        p.fillRect(page.rect(), paper);
    }
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(150, 250, 3000, 4300);
    for (int i = 0; i < 40; ++i) p.drawLine(200, 300 + i * 105, 3100, 300 + i * 105);
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(48);
    p.setFont(font);
    for (int row = 0; row < 39; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (colour) p.setPen(QColor::fromHsv((row * 37 + column * 71) % 360, 200, 120));
            p.drawText(220 + column * 580, 380 + row * 105, QStringLiteral("請求書 金額 123,456円"));
        }
    }
    return page;
}

bool WriteGroup4(const QImage& page, const QString& path) {
    const QImage mono = page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tiff) return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, mono.width());
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, mono.height());
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, mono.height());
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(kDpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(kDpi));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // In the file 1 is black; in the converted page it is whichever index
    // is the darker colour.
    const bool zeroIsBlack = qGray(mono.color(0)) < qGray(mono.color(1));
    QByteArray row(mono.bytesPerLine(), '\0');
    bool ok = true;
    for (int y = 0; y < mono.height() && ok; ++y) {
        const uchar* line = mono.constScanLine(y);
        for (int i = 0; i < row.size(); ++i) row[i] = static_cast<char>(zeroIsBlack ? ~line[i] : line[i]);
        ok = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    return ok;
}

bool WriteWith(QImage page, const QString& path, const char* type, int compressionOrQuality) {
    const int dotsPerMetre = static_cast<int>(kDpi / 0.0254 + 0.5);
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
    QImageWriter writer(path, type);
    if (QByteArray(type) == "tiff") {
        writer.setCompression(compressionOrQuality);
    } else {
        writer.setQuality(compressionOrQuality);
    }
    return writer.write(page);
}

// The three test pages, written once per run.
class Pages {
public:
    static const Pages& Get() {
        static const Pages pages;
        return pages;
    }
    QString Path(Format f) const { return paths_[f]; }

private:
    Pages() {
        const QImage plain = DrawPage(false);
        paths_ = {dir_.filePath("page_g4.tif"), dir_.filePath("page_lzw8.tif"), dir_.filePath("page.jpg")};
        const bool ok = WriteGroup4(plain, paths_[Group4]) &&
                        WriteWith(plain.convertToFormat(QImage::Format_Grayscale8), paths_[Grey8], "tiff", 1) &&
                        WriteWith(DrawPage(true), paths_[Colour], "jpeg", 85);
        if (!ok) qFatal("cannot write the test pages");
    }
    QTemporaryDir dir_;
    std::array<QString, 3> paths_;
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

QImage Decode(Format f) {
    QImageReader reader(Pages::Get().Path(f));
    return reader.read();
}

// The floor: the mean of a few bare decodes of the page.
double DecodeFloorMs(Format f) {
    constexpr int kRuns = 5;
    double total = 0;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Decode(f));
        total += Seconds(std::chrono::steady_clock::now() - start);
    }
    return total / kRuns * 1000.0;
}

double PaintZoomFor(int zoom) {
    return zoom * 96.0 / kDpi;
}

// A shown work area holding the page.
struct WorkArea {
    explicit WorkArea(Format f, int zoom, int quality = 0) {
        model.SetCodec(&codec);
        model.hWnd = 1;
        model.Load(Pages::Get().Path(f), 0, 0, -1);
        model.PaintQuality = quality;
        model.PaintZoom = PaintZoomFor(zoom);
        model.events.PaintNotification = [this](std::int32_t, std::int32_t) { ++paints; };
        view = std::make_unique<ImagingControlWidget>(model);
        view->resize(kClientWidth, kClientHeight);
        view->show();
        Settle();
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Shows the model's display members and paints at once.
    void PaintNow() {
        model.ForceRepaint();
        view->viewport()->repaint();
    }

    QtImageCodec codec;
    ImagingControlModel model;
    std::unique_ptr<ImagingControlWidget> view;
    int paints = 0;
};

// Part of a scroll step, and of a zoom change that changes the scroll
// bars, is the bars' own repaint, drawn by the widget style (Fusion here):
// measured alone for comparison.
double ScrollBarRepaintMs(QScrollBar* bar) {
    constexpr int kRepaints = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRepaints; ++i) bar->repaint();
    return Seconds(std::chrono::steady_clock::now() - start) / kRepaints * 1000.0;
}

void BM_Decode(benchmark::State& state) {
    const auto f = static_cast<Format>(state.range(0));
    Pages::Get();
    for (auto _ : state) benchmark::DoNotOptimize(Decode(f));
    state.SetLabel(kFormatNames[f]);
}

void SetFloor(benchmark::State& state, double floorMs, double totalSeconds) {
    state.counters["floor_ms"] = floorMs;
    if (state.iterations() > 0) {
        state.counters["x_floor"] = totalSeconds / static_cast<double>(state.iterations()) * 1000.0 / floorMs;
    }
}

void BM_FirstPaint(benchmark::State& state) {
    const auto f = static_cast<Format>(state.range(0));
    const int zoom = static_cast<int>(state.range(1));
    WorkArea area(f, zoom, static_cast<int>(state.range(2)));
    const double floorMs = DecodeFloorMs(f);
    double total = 0;
    for (auto _ : state) {
        // Shown at a neighbouring zoom first, so that each paint follows a change.
        area.model.PaintZoom = PaintZoomFor(zoom - 1);
        area.PaintNow();
        const auto start = std::chrono::steady_clock::now();
        area.model.PaintZoom = PaintZoomFor(zoom);
        area.PaintNow();
        const double s = Seconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(s);
        total += s;
    }
    SetFloor(state, floorMs, total);
    if (area.view->verticalScrollBar()->isVisible()) {
        state.counters["scroll_bar_ms"] = ScrollBarRepaintMs(area.view->verticalScrollBar());
    }
    state.SetLabel(kFormatNames[f]);
}

void BM_ScrollStep(benchmark::State& state) {
    const auto f = static_cast<Format>(state.range(0));
    WorkArea area(f, static_cast<int>(state.range(1)));
    QScrollBar* bar = area.view->verticalScrollBar();
    if (bar->maximum() < 40) {
        state.SkipWithError("the page fits the view: nothing to scroll");
        return;
    }
    state.counters["scroll_bar_ms"] = ScrollBarRepaintMs(bar);
    int step = 20;
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
        const int before = area.paints;
        const auto start = std::chrono::steady_clock::now();
        bar->setValue(bar->value() + step);
        QCoreApplication::processEvents();
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
        WorkArea::Settle();
        if (area.paints == before) {
            state.SkipWithError("a scroll step was not painted");
            break;
        }
    }
    state.SetLabel(kFormatNames[f]);
}

void BM_MagnifierMove(benchmark::State& state) {
    const auto f = static_cast<Format>(state.range(0));
    WorkArea area(f, static_cast<int>(state.range(1)));
    // The editor's lens: 200 x 200 at 300 %, red border, grey crosshair.
    area.model.StartMagnifier(200, 200, 300, 0x0000FF, 0x808080, true, 1, false, 0, false, true);
    QWidget* client = area.view->viewport();
    // Over the middle of the page, or of the client when the page is larger.
    const int middleX = std::min(client->width(), static_cast<int>(area.model.DisplayedWidth())) / 2;
    const int middleY = std::min(client->height(), static_cast<int>(area.model.DisplayedHeight())) / 2;
    int x = middleX;
    for (auto _ : state) {
        x = x == middleX ? middleX + 16 : middleX;
        const int before = area.paints;
        const auto start = std::chrono::steady_clock::now();
        QMouseEvent move(QEvent::MouseMove, QPointF(x, middleY), client->mapToGlobal(QPointF(x, middleY)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &move);
        QCoreApplication::processEvents();
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
        WorkArea::Settle();
        if (area.paints == before) {
            state.SkipWithError("a lens move was not painted");
            break;
        }
    }
    state.SetLabel(kFormatNames[f]);
}

void Formats(benchmark::internal::Benchmark* b) {
    for (int f : {Group4, Grey8, Colour}) b->Args({f});
}

void FormatsAndZooms(benchmark::internal::Benchmark* b) {
    for (int f : {Group4, Grey8, Colour}) {
        for (int zoom : {10, 25, 50, 100}) b->Args({f, zoom});
    }
}

void FormatsZoomsAndQualities(benchmark::internal::Benchmark* b) {
    for (int f : {Group4, Grey8, Colour}) {
        for (int zoom : {10, 25, 50, 100}) {
            for (int quality : {0, 2}) b->Args({f, zoom, quality});
        }
    }
}

BENCHMARK(BM_Decode)->Apply(Formats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaint)->Apply(FormatsZoomsAndQualities)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStep)->Apply(FormatsAndZooms)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagnifierMove)->Apply(FormatsAndZooms)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
