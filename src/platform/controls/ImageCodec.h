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

// The resolutions a base image may have: the image-file check refuses a
// page below 100 or above 600 dots per inch.
inline constexpr std::int32_t kBaseImageMinDpi = 100;
inline constexpr std::int32_t kBaseImageMaxDpi = 600;

// The largest picture the codec decodes: an A3 page (297 x 420 mm) at the
// highest resolution the image-file check accepts, in colour. Qt's readers
// hold a picture of up to 32 bits per pixel in four bytes a pixel (their
// allocation check counts four bytes whatever the depth) and a deeper one in
// eight, so the bound is on those bytes. A picture whose header states more
// is refused before its pixels are read, whether it is a page or the picture
// of an image field: no field is larger than a page.
namespace DecodeLimit {
// Pixels of `mm` millimetres at the highest resolution, rounded up, so that
// a scan whose size was rounded up still fits.
constexpr std::int64_t PixelsOf(std::int64_t mm) {
    return (mm * kBaseImageMaxDpi * 10 + 253) / 254;
}
inline constexpr std::int64_t kPagePixels = PixelsOf(297) * PixelsOf(420);  // 7016 x 9922
inline constexpr std::int64_t kBytes = kPagePixels * 4;
// The same in whole megabytes, rounded up, as Qt's readers take it.
inline constexpr int kMegabytes = static_cast<int>((kBytes + (1 << 20) - 1) >> 20);

// Whether a picture of the header's size and depth is decoded at all.
constexpr bool Allows(const ImageFileInfo& header) {
    const std::int64_t bytesPerPixel = header.Bits > 32 ? 8 : 4;
    return header.Width > 0 && header.Height > 0 &&
           static_cast<std::int64_t>(header.Width) * header.Height <= kBytes / bytesPerPixel;
}
}  // namespace DecodeLimit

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
    // Nothing when the file cannot be read as an image, also when it states
    // a picture beyond DecodeLimit.
    virtual std::optional<ImageFileInfo> ReadInfo(const QString& path) = 0;
    // Nothing where ReadInfo gives nothing or the pixels cannot be decoded.
    virtual std::optional<LoadedImage> Load(const QString& path) = 0;
    // The picture on the system clipboard; nothing when there is none.
    virtual std::optional<LoadedImage> FromClipboard() = 0;
    // Writes a TIFF file with `bits` bits per pixel and the given resolution.
    virtual bool SaveTiff(const LoadedImage& image, const QString& path, int bits, double xRes,
                          double yRes) = 0;
};
