#pragma once

#include "platform/controls/ImageCodec.h"
#include "platform/system/FileStamp.h"

#include <QImage>

// The program's image codec for TIFF, JPEG and BMP files: sizes, depths and
// resolutions from the file headers (0 dots per inch where a file states
// none), pixels from Qt's image readers (TIFF through the image-formats
// plugin); TIFF files written as 24-bit RGB with their resolution.
// Sets Qt's image-reader allocation limit, which holds for the whole
// process, to DecodeLimit: every reader of the process (this codec, the
// field pictures on the work area, the print engine's pages) decodes up to
// the largest page and refuses a larger picture before allocating it. A
// program that reads pictures sets it once where it starts.
void LimitImageReadersToTheLargestPage();

// Pictures beyond DecodeLimit are refused from their headers. The header
// last read is kept with the file's stamp, so that loading a file just
// checked (a base image is checked, then loaded) reads its header once.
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

    // How many times a file's header was read.
    int HeaderReads() const { return headerReads_; }

private:
    // The header of `path`, the kept one while the file is unchanged.
    std::optional<ImageFileInfo> Header(const QString& path);

    QString headerPath_;
    FileStamp headerStamp_;
    std::optional<ImageFileInfo> header_;
    int headerReads_ = 0;
};
