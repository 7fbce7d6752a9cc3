#pragma once

// Image files written byte by byte, so that a test can choose every size,
// depth, tag and density, and leave any of them out.

#include <QByteArray>
#include <QtEndian>

#include <algorithm>

#include <iterator>
#include <map>
#include <optional>

namespace ImageFileBytes {

inline QByteArray Le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray Le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray Be16(quint16 v) {
    QByteArray b(2, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// A resolution as a TIFF states it: a unit (0: no unit tag, 1 none, 2 inch,
// 3 centimetre) and the two densities as rationals.
struct TiffResolution {
    quint16 unit;
    quint32 xNum, yNum, den;
};

// The one strip of a TIFF: its compression code and its bytes.
struct TiffStrip {
    quint16 compression;
    QByteArray bytes;
};

// A bilevel Group 4 strip of `h` blank rows: every row is coded as the same
// as the one above it (vertical mode 0, one bit), so a small file holds a
// page of any size.
inline TiffStrip BlankGroup4(quint32 h) {
    const quint64 bits = quint64(h) + 24;  // the rows, then two end-of-line codes
    QByteArray b(static_cast<qsizetype>((bits + 7) / 8), '\0');
    const auto set = [&b](quint64 bit) { b[static_cast<qsizetype>(bit / 8)] |= static_cast<char>(0x80 >> (bit % 8)); };
    for (quint64 row = 0; row < h; ++row) set(row);
    set(h + 11);
    set(h + 23);
    return {4, b};
}

// A PackBits strip of `h` rows of `rowBytes` bytes, all `value`.
inline TiffStrip PackBitsRows(quint32 rowBytes, quint32 h, quint8 value) {
    QByteArray row;
    for (quint32 left = rowBytes; left > 0;) {
        const quint32 run = std::min<quint32>(left, 128);
        row += static_cast<char>(run == 1 ? 0 : 257 - run);  // a literal byte, or a repeat
        row += static_cast<char>(value);
        left -= run;
    }
    return {32773, row.repeated(static_cast<qsizetype>(h))};
}

namespace detail {

// A little-endian one-strip TIFF; `strip` null: the strip lies beyond the
// end of the file, and only the header can be read.
inline QByteArray TiffFile(quint32 w, quint32 h, quint16 bits, quint16 samples, std::optional<TiffResolution> res,
                           quint16 compression, quint32 stripBytes, const QByteArray* strip) {
    constexpr quint16 kShort = 3, kLong = 4, kRational = 5;
    struct Entry {
        quint16 type;
        quint32 count;
        QByteArray payload;
    };
    std::map<quint16, Entry> tags;
    QByteArray bitsPayload;
    for (int i = 0; i < samples; ++i) bitsPayload += Le16(bits);
    tags[256] = {kLong, 1, Le32(w)};
    tags[257] = {kLong, 1, Le32(h)};
    tags[258] = {kShort, samples, bitsPayload};
    tags[259] = {kShort, 1, Le16(compression)};
    // RGB, or grey: black is 0, or for a fax page 1.
    tags[262] = {kShort, 1, Le16(samples == 3 ? 2 : compression == 4 ? 0 : 1)};
    tags[273] = {kLong, 1, Le32(0)};                         // strip offset, set below
    tags[277] = {kShort, 1, Le16(samples)};
    tags[278] = {kLong, 1, Le32(h)};
    tags[279] = {kLong, 1, Le32(stripBytes)};
    if (res) {
        tags[282] = {kRational, 1, Le32(res->xNum) + Le32(res->den)};
        tags[283] = {kRational, 1, Le32(res->yNum) + Le32(res->den)};
        if (res->unit != 0) tags[296] = {kShort, 1, Le16(res->unit)};
    }
    const quint32 ifdEnd = 8 + 2 + 12 * static_cast<quint32>(tags.size()) + 4;
    QByteArray ifd = Le16(static_cast<quint16>(tags.size()));
    QByteArray data;
    for (auto& [tag, e] : tags) {
        ifd += Le16(tag) + Le16(e.type) + Le32(e.count);
        if (e.payload.size() <= 4) {
            ifd += e.payload.leftJustified(4, '\0');
        } else {
            ifd += Le32(ifdEnd + static_cast<quint32>(data.size()));
            data += e.payload;
        }
    }
    ifd += Le32(0);  // no further directory
    QByteArray file = QByteArray("II*\0", 4) + Le32(8) + ifd + data;
    // The strip offset's value is the first of its entry's four bytes.
    const qsizetype stripEntry = 8 + 2 + 12 * std::distance(tags.begin(), tags.find(273));
    qToLittleEndian(static_cast<quint32>(file.size()), file.data() + stripEntry + 8);
    if (strip) file += *strip;
    return file;
}

}  // namespace detail

// A little-endian, uncompressed, one-strip TIFF. Without `withPixels` the
// strip lies beyond the end of the file: only the header can be read.
inline QByteArray Tiff(quint32 w, quint32 h, quint16 bits, quint16 samples, std::optional<TiffResolution> res,
                       bool withPixels = true) {
    const quint32 stripBytes = (w * bits * samples + 7) / 8 * h;
    const QByteArray pixels = withPixels ? QByteArray(static_cast<qsizetype>(stripBytes), '\0') : QByteArray();
    return detail::TiffFile(w, h, bits, samples, res, 1, stripBytes, withPixels ? &pixels : nullptr);
}

// A one-strip TIFF whose strip is given.
inline QByteArray Tiff(quint32 w, quint32 h, quint16 bits, quint16 samples, std::optional<TiffResolution> res,
                       const TiffStrip& strip) {
    return detail::TiffFile(w, h, bits, samples, res, strip.compression, static_cast<quint32>(strip.bytes.size()),
                            &strip.bytes);
}

// The markers of a baseline JPEG up to its first scan: JFIF density (unit 0
// aspect ratio, 1 per inch, 2 per centimetre; no JFIF marker when
// `jfif` is false) and the frame.
inline QByteArray JpegHeader(quint16 w, quint16 h, quint8 components, bool jfif, quint8 unit, quint16 xd,
                      quint16 yd) {
    QByteArray b("\xFF\xD8", 2);
    if (jfif) {
        b += QByteArray("\xFF\xE0", 2) + Be16(16) + QByteArray("JFIF\0\x01\x01", 7) + char(unit) + Be16(xd) +
             Be16(yd) + QByteArray(2, '\0');
    }
    b += QByteArray("\xFF\xC0", 2) + Be16(static_cast<quint16>(8 + 3 * components)) + char(8) + Be16(h) +
         Be16(w) + char(components);
    for (int c = 1; c <= components; ++c) b += QByteArray() + char(c) + char(0x11) + char(0);
    b += QByteArray("\xFF\xDA", 2) + Be16(static_cast<quint16>(6 + 2 * components)) + char(components);
    for (int c = 1; c <= components; ++c) b += QByteArray() + char(c) + char(0);
    b += QByteArray("\x00\x3F\x00", 3);
    return b;
}

// A BMP with a 40-byte bitmap header (a negative height is stored top-down).
inline QByteArray Bmp(qint32 w, qint32 h, quint16 bits, qint32 xPerMetre, qint32 yPerMetre) {
    QByteArray info = Le32(40) + Le32(static_cast<quint32>(w)) + Le32(static_cast<quint32>(h)) + Le16(1) +
                      Le16(bits) + Le32(0) + Le32(0) + Le32(static_cast<quint32>(xPerMetre)) +
                      Le32(static_cast<quint32>(yPerMetre)) + Le32(0) + Le32(0);
    return QByteArray("BM", 2) + Le32(14 + 40) + Le32(0) + Le32(14 + 40) + info;
}

}  // namespace ImageFileBytes
