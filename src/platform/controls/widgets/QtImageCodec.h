#pragma once

#include "platform/controls/ImageCodec.h"

#include <QImage>

// The program's image codec: Qt's image readers and writers (TIFF through
// the image-formats plugin, JPEG, BMP). Resolutions come from the file's
// dots per metre, rounded to whole dots per inch.
class QtImageCodec final : public ImageCodec {
public:
    std::optional<ImageFileInfo> ReadInfo(const QString& path) override;
    std::optional<LoadedImage> Load(const QString& path) override;
    std::optional<LoadedImage> FromClipboard() override;
    bool SaveTiff(const LoadedImage& image, const QString& path, int bits, double xRes,
                  double yRes) override;

    // The pixels of a picture this codec made; null for none.
    static const QImage* PixelsOf(const LoadedImage& image);
    // A picture made from pixels, with its size, depth and resolution.
    static LoadedImage FromQImage(QImage image);
};
