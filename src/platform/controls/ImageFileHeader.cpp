#include "platform/controls/ImageFileHeader.h"

#include "platform/system/SilentTiff.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>
#include <tiffio.h>

namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kMetresPerInch = 0.0254;

// Dots per inch from a density in dots per some unit; 0 when the density
// says nothing.
std::int32_t DotsPerInch(double dotsPerUnit, double unitsPerInch) {
    const double dpi = dotsPerUnit * unitsPerInch;
    if (!std::isfinite(dpi) || dpi <= 0) return 0;
    return static_cast<std::int32_t>(
        std::lround(std::min(dpi, static_cast<double>(std::numeric_limits<std::int32_t>::max()))));
}

// The header's size and depth, when they make a picture.
std::optional<ImageFileInfo> Picture(std::int64_t width, std::int64_t height, std::int64_t bits) {
    constexpr std::int64_t kMaxSide = std::numeric_limits<std::int32_t>::max();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || bits <= 0 ||
        bits > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    ImageFileInfo info;
    info.Width = static_cast<std::int32_t>(width);
    info.Height = static_cast<std::int32_t>(height);
    info.Bits = static_cast<std::int16_t>(bits);
    return info;
}

// ---- TIFF: the first directory, through libtiff ----

std::optional<ImageFileInfo> ReadTiff(const QByteArray& fileName) {
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(OpenTiffSilently(fileName, "r"), TIFFClose);
    if (!tiff) return std::nullopt;

    std::uint32_t width = 0, height = 0;
    std::uint16_t bitsPerSample = 1, samplesPerPixel = 1;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height)) {
        return std::nullopt;
    }
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    std::optional<ImageFileInfo> info =
        Picture(width, height, static_cast<std::int64_t>(bitsPerSample) * samplesPerPixel);
    if (!info) return std::nullopt;

    // Without the tags, or with the unit "none", the file gives no
    // resolution.
    std::uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    const double unitsPerInch = unit == RESUNIT_INCH ? 1.0 : unit == RESUNIT_CENTIMETER ? kCentimetresPerInch : 0.0;
    float xRes = 0, yRes = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &xRes)) info->XRes = DotsPerInch(xRes, unitsPerInch);
    if (TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &yRes)) info->YRes = DotsPerInch(yRes, unitsPerInch);
    return info;
}

// ---- JPEG: the markers up to the first scan, through libjpeg ----

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

[[noreturn]] void EscapeJpegError(j_common_ptr jpeg) {
    std::longjmp(reinterpret_cast<JpegErrors*>(jpeg->err)->escape, 1);
}

void IgnoreJpegMessage(j_common_ptr, int) {}

// Only plain C data lives in this frame, so the jump back from an error
// skips no destructor.
std::optional<ImageFileInfo> ReadJpeg(std::FILE* file) {
    jpeg_decompress_struct jpeg;
    JpegErrors errors;
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = EscapeJpegError;
    errors.manager.emit_message = IgnoreJpegMessage;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&jpeg);
        return std::nullopt;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_stdio_src(&jpeg, file);
    jpeg_read_header(&jpeg, TRUE);
    std::optional<ImageFileInfo> info = Picture(jpeg.image_width, jpeg.image_height,
                                                static_cast<std::int64_t>(jpeg.data_precision) * jpeg.num_components);
    // The JFIF density: unit 1 dots per inch, 2 per centimetre, 0 only an
    // aspect ratio (also when there is no JFIF marker).
    const double unitsPerInch = jpeg.density_unit == 1 ? 1.0 : jpeg.density_unit == 2 ? kCentimetresPerInch : 0.0;
    if (info) {
        info->XRes = DotsPerInch(jpeg.X_density, unitsPerInch);
        info->YRes = DotsPerInch(jpeg.Y_density, unitsPerInch);
    }
    jpeg_destroy_decompress(&jpeg);
    return info;
}

std::optional<ImageFileInfo> ReadJpeg(const QByteArray& fileName) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.constData(), "rb"),
                                                               std::fclose);
    if (!file) return std::nullopt;
    return ReadJpeg(file.get());
}

// ---- BMP: the file header and the bitmap header ----

std::optional<ImageFileInfo> ReadBmp(QFile& file) {
    constexpr int kFileHeader = 14;
    const QByteArray h = file.read(kFileHeader + 40);
    const auto u16 = [&h](int at) { return qFromLittleEndian<quint16>(h.constData() + at); };
    const auto i32 = [&h](int at) { return qFromLittleEndian<qint32>(h.constData() + at); };
    if (h.size() < kFileHeader + 12) return std::nullopt;
    const std::int64_t headerSize = qFromLittleEndian<quint32>(h.constData() + kFileHeader);
    std::int64_t width = 0, height = 0;
    std::int32_t bits = 0;
    std::int32_t xPerMetre = 0, yPerMetre = 0;
    if (headerSize == 12) {
        // The old core header: 16-bit sizes and no resolution.
        width = u16(18);
        height = u16(20);
        bits = u16(24);
    } else if (headerSize >= 40 && h.size() >= kFileHeader + 40) {
        width = i32(18);
        height = std::abs(static_cast<std::int64_t>(i32(22)));  // negative: stored top-down
        bits = u16(28);
        xPerMetre = i32(38);
        yPerMetre = i32(42);
    } else {
        return std::nullopt;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    std::optional<ImageFileInfo> info = Picture(width, height, bits);
    if (!info) return std::nullopt;
    info->XRes = DotsPerInch(xPerMetre, kMetresPerInch);
    info->YRes = DotsPerInch(yPerMetre, kMetresPerInch);
    return info;
}

}  // namespace

std::optional<ImageFileInfo> ReadImageFileHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray magic = file.peek(4);
    const QByteArray fileName = QFile::encodeName(path);
    if (magic == QByteArray("II*\0", 4) || magic == QByteArray("MM\0*", 4) ||
        magic == QByteArray("II+\0", 4) || magic == QByteArray("MM\0+", 4)) {
        return ReadTiff(fileName);
    }
    if (magic.startsWith("\xFF\xD8\xFF")) return ReadJpeg(fileName);
    if (magic.startsWith("BM")) return ReadBmp(file);
    return std::nullopt;
}
