#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// What an image file says of itself.
struct ImageFileInfo {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int16_t Bits = 0;   // bits per pixel
    std::int32_t XRes = 0;   // dots per inch
    std::int32_t YRes = 0;
};

// A decoded picture; only the codec that made it knows its pixels.
class DecodedImage {
public:
    virtual ~DecodedImage() = default;
};

struct LoadedImage {
    ImageFileInfo info;
    std::shared_ptr<const DecodedImage> pixels;
};

// Reads and writes image files (TIFF with its resolution, JPEG, BMP) for the
// imaging control. The program's codec decodes with Qt's image readers; the
// control itself stays free of pixel formats.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    // Nothing when the file cannot be read as an image.
    virtual std::optional<ImageFileInfo> ReadInfo(const QString& path) = 0;
    virtual std::optional<LoadedImage> Load(const QString& path) = 0;
    // The picture on the system clipboard; nothing when there is none.
    virtual std::optional<LoadedImage> FromClipboard() = 0;
    // Writes a TIFF file with `bits` bits per pixel and the given resolution.
    virtual bool SaveTiff(const LoadedImage& image, const QString& path, int bits, double xRes,
                          double yRes) = 0;
};
