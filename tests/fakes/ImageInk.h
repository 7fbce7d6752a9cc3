#pragma once

#include <QImage>

#include <cstdint>

// The share of dark pixels in a picture: how much a rendering has drawn.
inline double InkShare(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    std::int64_t dark = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) dark += line[x] < 128 ? 1 : 0;
    }
    return static_cast<double>(dark) / (static_cast<double>(gray.width()) * gray.height());
}
