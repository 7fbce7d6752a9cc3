/*
 * Writes an RGB picture to a TIFF file so that the target path only ever receives a finished file.
 * WriteRgbTiff checks its input, reserves a temporary name beside the target, lets WriteTo produce
 * the file there and then renames it. WriteTo asks the caller's row filler for one row at a time,
 * from the top down, so the whole picture is never held here.
 */
#include "platform/system/TiffWriter.h"

#include "platform/system/SilentTiff.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Rows per strip: strips of about 64 KiB, as libtiff suggests.
std::uint32_t RowsPerStrip(std::int32_t width) {
    const std::int64_t rowBytes = static_cast<std::int64_t>(width) * 3;
    // A width of 1000 makes 3000 bytes a row and 65536 / 3000 = 21 rows; a width of 30000 gives 0,
    // which is raised to 1 below.
    const std::int64_t rows = (64 * 1024) / std::max<std::int64_t>(rowBytes, 1);
    return static_cast<std::uint32_t>(std::max<std::int64_t>(rows, 1));
}

// On false a partial file may remain under `fileName`; removing it is left to the caller's
// QTemporaryFile.
bool WriteTo(const QByteArray& fileName, std::int32_t width, std::int32_t height, double xDpi, double yDpi,
             const RgbRowFiller& fillRow) {
    TIFF* tiff = OpenTiffSilently(fileName, "w");
    if (!tiff) return false;

    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
              TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
              TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(xDpi)) &&
              TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(yDpi)) &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, RowsPerStrip(width));
    // One buffer serves all rows, so the filler finds the previous row's bytes in it and has to
    // set every pixel.
    std::vector<std::uint8_t> row(static_cast<size_t>(width) * 3);
    for (std::int32_t y = 0; ok && y < height; ++y) {
        fillRow(y, row.data());
        ok = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    // Closing writes the directory: a failure there is a failed file too.
    if (ok) ok = TIFFFlush(tiff) == 1;
    // Reached after a failed step too, since the handle must be released either way.
    TIFFClose(tiff);
    return ok;
}

}  // namespace

bool WriteRgbTiff(const QString& path, std::int32_t width, std::int32_t height, double xDpi, double yDpi,
                  const RgbRowFiller& fillRow) {
    // Written as !(x > 0) so that NaN is refused along with zero and negative values.
    if (width <= 0 || height <= 0 || !(xDpi > 0) || !(yDpi > 0) || !std::isfinite(xDpi) ||
        !std::isfinite(yDpi) || !fillRow) {
        return false;
    }
    const QFileInfo target(path);
    // The same folder means the same file system, which rename needs.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open()) return false;
    const QString temporaryPath = temporary.fileName();
    // Closing keeps the file and its name, so libtiff can open it by path.
    temporary.close();
    if (!WriteTo(QFile::encodeName(temporaryPath), width, height, xDpi, yDpi, fillRow)) return false;
    // rename(2) replaces the old file in one step; QFile::rename would
    // refuse an existing target.
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) != 0) {
        return false;
    }
    // The temporary name is gone after the rename, so the destructor has nothing left to remove.
    temporary.setAutoRemove(false);
    return true;
}
