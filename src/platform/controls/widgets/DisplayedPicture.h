#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <cstdint>

// The colour around a displayed page, in the work area and the pan window:
// a neutral grey against which both a white and a dark page edge show.
inline constexpr QRgb kPageSurround = 0xFF808080;

// A decoded page scaled to `size` for display, as an opaque 32-bit image.
// Smooth scaling averages the area each displayed pixel covers (so thin
// lines of a scanned page stay visible when reduced); normal scaling takes
// the nearest pixel. 1-bit and 8-bit grey pages are reduced straight from
// their own pixels, without first converting the whole page; other formats
// go through Qt's scaling. A picture with transparency is shown on white.
QImage ScalePicture(const QImage& picture, QSize size, bool smooth);

// The displayed copy of one picture at one size and quality, made once and
// kept until the picture, the size or the quality changes. A picture shown
// at its own size or larger gets no copy: it is painted straight from its
// decoded pixels, and only the exposed part is ever scaled.
class DisplayedPicture {
public:
    // The reduced copy of `picture` (the control's picture handle `bitmap`)
    // at `size`; null when the picture is not reduced on both axes.
    const QImage* Reduced(std::int32_t bitmap, const QImage& picture, QSize size, bool smooth);
    // Lets the copy go (the picture is released).
    void Clear();

private:
    std::int32_t bitmap_ = 0;
    QSize size_;
    bool smooth_ = false;
    QImage copy_;
};
