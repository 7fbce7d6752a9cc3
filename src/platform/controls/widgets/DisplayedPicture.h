#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <limits>
#include <vector>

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

// The displayed copy of one picture at one size and quality, kept until the
// picture, the size or the quality changes. A 1-bit or grey page is reduced
// row by row as its rows are first shown, so that the first paint after a
// new page or zoom reduces only what the client shows, and a scroll the
// rows it uncovers; other pictures are reduced whole at once. A picture
// shown at its own size or larger gets no copy: it is painted straight from
// its decoded pixels, and only the exposed part is ever scaled.
class DisplayedPicture {
public:
    // The reduced copy of `picture` (the control's picture handle `bitmap`)
    // at `size`, with at least its rows [fromRow, toRow) made (all of them
    // unless said); null when the picture is not reduced on both axes.
    const QImage* Reduced(std::int32_t bitmap, const QImage& picture, QSize size, bool smooth, int fromRow = 0,
                          int toRow = std::numeric_limits<int>::max());
    // Lets the copy go (the picture is released).
    void Clear();
    // How many rows were reduced row by row so far.
    std::int64_t RowsMade() const { return rowsMade_; }

private:
    std::int32_t bitmap_ = 0;
    QSize size_;
    bool smooth_ = false;
    QImage copy_;
    std::vector<bool> made_;  // per row of the copy
    std::int64_t rowsMade_ = 0;
};
