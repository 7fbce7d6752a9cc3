/*
 * Brings pictures from files, the clipboard and QImages into LoadedImage records, and writes such
 * records out as TIFF. Loading checks the header before it decodes, so a refused file costs no
 * pixel work. The pixels travel inside a DecodedImage and are reached again through PixelsOf().
 * ReadInfo() and Load() share one remembered header, so asking for the information and then
 * loading reads an unchanged file's header once.
 */
#include "platform/controls/widgets/QtImageCodec.h"

#include "platform/controls/ImageFileHeader.h"
#include "platform/system/TiffWriter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>

#include <cmath>
#include <cstring>

namespace {

constexpr double kMetresPerInch = 0.0254;

// Wraps a QImage as the pixel holder of a LoadedImage; PixelsOf() recognises it by its dynamic
// type.
class QtDecodedImage final : public DecodedImage {
public:
    explicit QtDecodedImage(QImage i) : image(std::move(i)) {}
    QImage image;
};

// Counts the bits that carry colour, not those stored: Format_RGB32 takes 32 bits per pixel but
// gives 24, while a format with alpha that is not listed gives 32.
std::int16_t BitsPerPixel(const QImage& image) {
    switch (image.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB: return 1;
        case QImage::Format_Indexed8:
        case QImage::Format_Grayscale8:
        case QImage::Format_Alpha8: return 8;
        case QImage::Format_RGB16:
        case QImage::Format_RGB555:
        case QImage::Format_RGB444:
        case QImage::Format_Grayscale16: return 16;
        case QImage::Format_RGB32:
        case QImage::Format_RGB888:
        case QImage::Format_BGR888:
        case QImage::Format_RGBX8888: return 24;
        default: return static_cast<std::int16_t>(image.hasAlphaChannel() ? 32 : image.depth());
    }
}

// 11811 dots per metre come to 299.9994 and so 300; 0 stands for an unknown resolution.
std::int32_t DotsPerInch(int dotsPerMetre) {
    return dotsPerMetre > 0 ? static_cast<std::int32_t>(std::lround(dotsPerMetre * kMetresPerInch)) : 0;
}

QImage Read(const QString& path) {
    QImageReader reader(path);
    // Keeps rows and columns as the file stores them, without turning the picture by its
    // orientation tag.
    reader.setAutoTransform(false);
    return reader.read();
}

// The header of a picture this codec decodes.
std::optional<ImageFileInfo> DecodableHeader(const QString& path) {
    std::optional<ImageFileInfo> header = ReadImageFileHeader(path);
    // Too large and unreadable look alike to the callers, which test only for an empty result.
    if (header && !DecodeLimit::Allows(*header)) return std::nullopt;
    return header;
}

}  // namespace

void LimitImageReadersToTheLargestPage() {
    // The limit is static in Qt and holds for every QImageReader in the process; it comes from the
    // same DecodeLimit that judges headers.
    QImageReader::setAllocationLimit(DecodeLimit::kMegabytes);
}

LoadedImage QtImageCodec::FromQImage(QImage image) {
    LoadedImage loaded;
    loaded.info.Width = image.width();
    loaded.info.Height = image.height();
    loaded.info.Bits = BitsPerPixel(image);
    loaded.info.XRes = DotsPerInch(image.dotsPerMeterX());
    loaded.info.YRes = DotsPerInch(image.dotsPerMeterY());
    // Has to come last: the move empties `image`, which the lines above still read.
    loaded.pixels = std::make_shared<QtDecodedImage>(std::move(image));
    return loaded;
}

std::optional<ImageFileInfo> QtImageCodec::Header(const QString& path) {
    // The stamp is taken before the header is read, so a file that changes in between is stored
    // with its old stamp and read again next time. An empty result is remembered too, and a
    // refused file is not reopened until it changes; a file that does not exist never matches.
    const FileStamp stamp = StampOfFile(path);
    if (stamp.exists && path == headerPath_ && stamp == headerStamp_) return header_;
    header_ = DecodableHeader(path);
    ++headerReads_;
    headerPath_ = path;
    headerStamp_ = stamp;
    return header_;
}

std::optional<ImageFileInfo> QtImageCodec::ReadInfo(const QString& path) {
    return Header(path);
}

std::optional<LoadedImage> QtImageCodec::Load(const QString& path) {
    // The header gives the depth and the resolution as the file states them
    // (Qt puts its screen default in place of a missing resolution), and
    // refuses a picture too large to decode before any pixel is read; the
    // decoder gives the pixels.
    const std::optional<ImageFileInfo> header = Header(path);
    if (!header) return std::nullopt;
    QImage image = Read(path);
    if (image.isNull()) return std::nullopt;
    LoadedImage loaded;
    loaded.info = *header;
    // The size comes from the decoded pixels, so that it agrees with them whatever the header
    // stated; depth and resolution stay the header's.
    loaded.info.Width = image.width();
    loaded.info.Height = image.height();
    loaded.pixels = std::make_shared<QtDecodedImage>(std::move(image));
    return loaded;
}

std::optional<LoadedImage> QtImageCodec::FromClipboard() {
    // The clipboard belongs to the GUI application and cannot be asked for without one.
    if (!qGuiApp) return std::nullopt;
    QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) return std::nullopt;
    return FromQImage(std::move(image));
}

bool QtImageCodec::SaveTiff(const LoadedImage& image, const QString& path, int bits, double xRes,
                            double yRes) {
    const QImage* pixels = PixelsOf(image);
    // Only 24-bit output with a positive resolution is accepted; anything else fails before the
    // file is touched.
    if (!pixels || pixels->isNull() || bits != 24 || xRes <= 0 || yRes <= 0) return false;
    // Pages rendered in 32-bit RGB are written row by row without a
    // converted copy of the whole picture; other formats are converted once.
    const bool rgb32 = pixels->format() == QImage::Format_RGB32 || pixels->format() == QImage::Format_ARGB32;
    // Assigning a QImage shares its pixels, so the 32-bit case copies nothing here.
    const QImage source = rgb32 ? *pixels : pixels->convertToFormat(QImage::Format_RGB888);
    const std::int32_t width = source.width();
    return WriteRgbTiff(path, width, source.height(), xRes, yRes, [&](std::int32_t row, std::uint8_t* rgb) {
        if (!rgb32) {
            // Copies width * 3 bytes, not the whole scan line, because QImage pads rows to four
            // bytes: a row 5 pixels wide has 15 bytes of colour in 16.
            std::memcpy(rgb, source.constScanLine(row), static_cast<size_t>(width) * 3);
            return;
        }
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(row));
        for (std::int32_t x = 0; x < width; ++x) {
            *rgb++ = static_cast<std::uint8_t>(qRed(line[x]));
            *rgb++ = static_cast<std::uint8_t>(qGreen(line[x]));
            *rgb++ = static_cast<std::uint8_t>(qBlue(line[x]));
        }
    });
}

// Null when there are no pixels or another kind of DecodedImage holds them. The pointer leads into
// the shared holder and is valid only while something keeps that alive.
const QImage* QtImageCodec::PixelsOf(const LoadedImage& image) {
    const auto* decoded = dynamic_cast<const QtDecodedImage*>(image.pixels.get());
    return decoded ? &decoded->image : nullptr;
}
