#include "platform/controls/widgets/DisplayedPicture.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Where each displayed pixel's box of source pixels starts along one axis;
// entry `shown` is the source extent. Every box holds at least one pixel
// when the picture is reduced.
std::vector<int> BoxEdges(int source, int shown) {
    std::vector<int> edges(static_cast<std::size_t>(shown) + 1);
    for (int i = 0; i <= shown; ++i) {
        edges[static_cast<std::size_t>(i)] =
            static_cast<int>(static_cast<std::int64_t>(i) * source / shown);
    }
    return edges;
}

// The source pixel nearest to each displayed pixel's centre along one axis.
std::vector<int> NearestSamples(int source, int shown) {
    std::vector<int> at(static_cast<std::size_t>(shown));
    for (int i = 0; i < shown; ++i) {
        at[static_cast<std::size_t>(i)] =
            static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * source / (2 * static_cast<std::int64_t>(shown)));
    }
    return at;
}

// A fixed-point factor that turns a sum of `count` values of 0..`top` into
// their mean scaled to 0..255: (sum * factor + half) >> 32.
std::uint64_t MeanFactor(std::uint64_t count, unsigned top) {
    return ((std::uint64_t{255} << 32) + count * top / 2) / (count * top);
}

std::uint8_t Mean(std::uint64_t sum, std::uint64_t factor) {
    return static_cast<std::uint8_t>(std::min<std::uint64_t>(255, (sum * factor + (std::uint64_t{1} << 31)) >> 32));
}

// The opaque colours Qt itself gives the entries of an indexed picture's
// colour table (its default table where the picture has none).
std::vector<QRgb> IndexColours(const QImage& picture) {
    const int entries = picture.depth() == 1 ? 2 : 256;
    QImage probe(entries, 1, picture.format());
    probe.setColorTable(picture.colorTable());
    // Written straight into the line: an index beyond a short table is
    // still one Qt gives a colour.
    uchar* line = probe.scanLine(0);
    if (entries == 2) {
        line[0] = picture.format() == QImage::Format_MonoLSB ? 0x02 : 0x40;  // pixel 0 is 0, pixel 1 is 1
    } else {
        for (int i = 0; i < entries; ++i) line[i] = static_cast<uchar>(i);
    }
    const QImage colours = probe.convertToFormat(QImage::Format_RGB32);
    const auto* rgb = reinterpret_cast<const QRgb*>(colours.constScanLine(0));
    return std::vector<QRgb>(rgb, rgb + entries);
}

QRgb Blend(QRgb from, QRgb to, int level) {
    const auto mix = [level](int a, int b) { return (a * (255 - level) + b * level + 127) / 255; };
    return qRgb(mix(qRed(from), qRed(to)), mix(qGreen(from), qGreen(to)), mix(qBlue(from), qBlue(to)));
}

// For each byte of a 1-bit row, its eight pixels as eight one-byte
// counters (0 or 1) in pixel order, in one 64-bit word: adding a row's
// words to running counters counts the set pixels of eight columns at once.
using SpreadTable = std::array<std::uint64_t, 256>;

SpreadTable MakeSpreadTable(bool leastSignificantFirst) {
    SpreadTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        std::array<std::uint8_t, 8> bits{};
        for (int i = 0; i < 8; ++i) {
            bits[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((byte >> (leastSignificantFirst ? i : 7 - i)) & 1);
        }
        std::memcpy(&table[static_cast<std::size_t>(byte)], bits.data(), sizeof bits);
    }
    return table;
}

const SpreadTable& Spread(bool leastSignificantFirst) {
    static const SpreadTable msb = MakeSpreadTable(false);
    static const SpreadTable lsb = MakeSpreadTable(true);
    return leastSignificantFirst ? lsb : msb;
}

// The one-byte counters hold this many rows before they are carried into
// the wide ones.
constexpr int kByteCounterRows = 255;

// Counts, column by column, the ink pixels (those that differ from the
// paper) of one band of rows of a 1-bit picture. Scanned pages are mostly
// paper, so runs of 64 paper pixels are skipped whole and remembered, and a
// displayed pixel over paper alone needs no sum.
class InkCounter {
public:
    InkCounter(const QImage& picture, bool paperIsOne)
        : picture_(picture),
          spread_(Spread(picture.format() == QImage::Format_MonoLSB)),
          bytes_((picture.width() + 7) / 8),
          paper_(paperIsOne ? 0xFF : 0x00),
          counters_(static_cast<std::size_t>(bytes_)),
          wide_(static_cast<std::size_t>(bytes_) * 8),
          inked_(static_cast<std::size_t>(bytes_ / 8 + 1)) {}

    void CountBand(int fromRow, int toRow) {
        std::fill(counters_.begin(), counters_.end(), 0);
        std::fill(inked_.begin(), inked_.end(), std::uint8_t{0});
        wideUsed_ = false;
        int held = 0;
        for (int y = fromRow; y < toRow; ++y) {
            CountRow(picture_.constScanLine(y));
            if (++held == kByteCounterRows && y + 1 < toRow) {
                CarryIntoWide();
                held = 0;
            }
        }
        if (wideUsed_) CarryIntoWide();
    }

    // Whether columns [from, to) hold ink in the band, by runs of 64.
    bool Inked(int fromColumn, int toColumn) const {
        const int first = fromColumn >> 6, last = (toColumn - 1) >> 6;
        if (last - first <= 1) return (inked_[static_cast<std::size_t>(first)] | inked_[static_cast<std::size_t>(last)]) != 0;
        for (int word = first; word <= last; ++word) {
            if (inked_[static_cast<std::size_t>(word)]) return true;
        }
        return false;
    }

    // The ink pixels per column: one byte each, or 32 bits each after a
    // band of many rows.
    bool Wide() const { return wideUsed_; }
    const std::uint8_t* ByteCounters() const { return reinterpret_cast<const std::uint8_t*>(counters_.data()); }
    const std::uint32_t* WideCounters() const { return wide_.data(); }

private:

    void CountRow(const uchar* line) {
        const std::uint64_t paperWord = paper_ ? ~std::uint64_t{0} : 0;
        int k = 0;
        for (; k + 8 <= bytes_; k += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, line + k, 8);
            if (word == paperWord) continue;
            inked_[static_cast<std::size_t>(k / 8)] = 1;
            for (int i = k; i < k + 8; ++i) counters_[static_cast<std::size_t>(i)] += spread_[line[i] ^ paper_];
        }
        for (; k < bytes_; ++k) {
            const int ink = line[k] ^ paper_;
            if (ink == 0) continue;
            inked_[static_cast<std::size_t>(k / 8)] = 1;
            counters_[static_cast<std::size_t>(k)] += spread_[static_cast<std::size_t>(ink)];
        }
    }

    void CarryIntoWide() {
        if (!wideUsed_) std::fill(wide_.begin(), wide_.end(), 0u);
        wideUsed_ = true;
        const std::uint8_t* c = ByteCounters();
        for (std::size_t x = 0; x < wide_.size(); ++x) wide_[x] += c[x];
        std::fill(counters_.begin(), counters_.end(), 0);
    }

    const QImage& picture_;
    const SpreadTable& spread_;
    const int bytes_;
    const int paper_;                       // a byte of paper pixels
    std::vector<std::uint64_t> counters_;   // one-byte counters, eight per word
    std::vector<std::uint32_t> wide_;       // for bands of more rows
    std::vector<std::uint8_t> inked_;       // per 64 columns
    bool wideUsed_ = false;
};

// One displayed row of a 1-bit picture from its band's column counters.
// Every box is `narrowest` columns wide or one more.
template <typename Counter>
void ShadeRow(const Counter* ones, const InkCounter& counter, const std::vector<int>& xs, int narrowest,
              std::uint64_t rows, const std::array<QRgb, 256>& shade, QRgb* target, int width) {
    const std::uint64_t narrowFactor = MeanFactor(static_cast<std::uint64_t>(narrowest) * rows, 1);
    const std::uint64_t wideFactor = MeanFactor(static_cast<std::uint64_t>(narrowest + 1) * rows, 1);
    for (int i = 0; i < width; ++i) {
        const int from = xs[static_cast<std::size_t>(i)], to = xs[static_cast<std::size_t>(i) + 1];
        if (!counter.Inked(from, to)) {
            target[i] = shade[0];
            continue;
        }
        const Counter* c = ones + from;
        std::uint64_t sum = 0;
        for (int x = 0; x < narrowest; ++x) sum += c[x];
        const bool wide = to - from > narrowest;
        if (wide) sum += c[narrowest];
        target[i] = shade[Mean(sum, wide ? wideFactor : narrowFactor)];
    }
}

// Rows [fromRow, toRow) of `out`, the picture reduced to out's size.
void AverageMono(const QImage& picture, QImage& out, int fromRow, int toRow) {
    const QSize size = out.size();
    const int W = size.width(), H = size.height();
    const std::vector<int> xs = BoxEdges(picture.width(), W), ys = BoxEdges(picture.height(), H);
    // The paper is the lighter of the two colours; the shades run from it
    // to the ink's colour by the share of ink under a displayed pixel.
    const std::vector<QRgb> colours = IndexColours(picture);
    const bool paperIsOne = qGray(colours[1]) > qGray(colours[0]);
    const QRgb paper = colours[paperIsOne ? 1 : 0], ink = colours[paperIsOne ? 0 : 1];
    std::array<QRgb, 256> shade{};
    for (int level = 0; level < 256; ++level) shade[static_cast<std::size_t>(level)] = Blend(paper, ink, level);

    const int narrowest = picture.width() / W;
    InkCounter counter(picture, paperIsOne);
    for (int j = fromRow; j < toRow; ++j) {
        const int fromSource = ys[static_cast<std::size_t>(j)], toSource = ys[static_cast<std::size_t>(j) + 1];
        counter.CountBand(fromSource, toSource);
        const auto rows = static_cast<std::uint64_t>(toSource - fromSource);
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(j));
        if (counter.Wide()) {
            ShadeRow(counter.WideCounters(), counter, xs, narrowest, rows, shade, target, W);
        } else {
            ShadeRow(counter.ByteCounters(), counter, xs, narrowest, rows, shade, target, W);
        }
    }
}

void SampleMono(const QImage& picture, QImage& out, int fromRow, int toRow) {
    const QSize size = out.size();
    const std::vector<int> xs = NearestSamples(picture.width(), size.width());
    const std::vector<int> ys = NearestSamples(picture.height(), size.height());
    const std::vector<QRgb> colours = IndexColours(picture);
    const bool lsb = picture.format() == QImage::Format_MonoLSB;
    for (int j = fromRow; j < toRow; ++j) {
        const uchar* line = picture.constScanLine(ys[static_cast<std::size_t>(j)]);
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(j));
        for (int i = 0; i < size.width(); ++i) {
            const int x = xs[static_cast<std::size_t>(i)];
            const int bit = (line[x >> 3] >> (lsb ? (x & 7) : 7 - (x & 7))) & 1;
            target[i] = colours[static_cast<std::size_t>(bit)];
        }
    }
}

// The grey level of each value of an 8-bit picture; empty when some entry
// is not grey (a colour palette).
std::vector<std::uint8_t> GreyLevels(const QImage& picture) {
    std::vector<std::uint8_t> levels(256);
    if (picture.format() == QImage::Format_Grayscale8) {
        for (int i = 0; i < 256; ++i) levels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        return levels;
    }
    const std::vector<QRgb> colours = IndexColours(picture);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = colours[static_cast<std::size_t>(i)];
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) return {};
        levels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(qRed(c));
    }
    return levels;
}

bool IsIdentity(const std::vector<std::uint8_t>& levels) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] != i) return false;
    }
    return true;
}

QRgb Grey(int level) {
    return qRgb(level, level, level);
}

void AverageGrey(const QImage& picture, const std::vector<std::uint8_t>& levels, QImage& out, int fromRow,
                 int toRow) {
    const int w = picture.width(), W = out.width(), H = out.height();
    const std::vector<int> xs = BoxEdges(w, W), ys = BoxEdges(picture.height(), H);
    const bool identity = IsIdentity(levels);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(w));
    for (int j = fromRow; j < toRow; ++j) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = ys[static_cast<std::size_t>(j)]; y < ys[static_cast<std::size_t>(j) + 1]; ++y) {
            const uchar* line = picture.constScanLine(y);
            std::uint32_t* sum = sums.data();
            if (identity) {
                for (int x = 0; x < w; ++x) sum[x] += line[x];
            } else {
                for (int x = 0; x < w; ++x) sum[x] += levels[line[x]];
            }
        }
        const auto rows = static_cast<std::uint64_t>(ys[static_cast<std::size_t>(j) + 1] - ys[static_cast<std::size_t>(j)]);
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(j));
        std::uint64_t lastCount = 0, factor = 0;
        for (int i = 0; i < W; ++i) {
            const int from = xs[static_cast<std::size_t>(i)], to = xs[static_cast<std::size_t>(i) + 1];
            std::uint64_t sum = 0;
            for (int x = from; x < to; ++x) sum += sums[static_cast<std::size_t>(x)];
            const std::uint64_t count = static_cast<std::uint64_t>(to - from) * rows;
            if (count != lastCount) {
                lastCount = count;
                factor = MeanFactor(count, 255);
            }
            target[i] = Grey(Mean(sum, factor));
        }
    }
}

void SampleGrey(const QImage& picture, const std::vector<std::uint8_t>& levels, QImage& out, int fromRow,
                int toRow) {
    const std::vector<int> xs = NearestSamples(picture.width(), out.width());
    const std::vector<int> ys = NearestSamples(picture.height(), out.height());
    for (int j = fromRow; j < toRow; ++j) {
        const uchar* line = picture.constScanLine(ys[static_cast<std::size_t>(j)]);
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(j));
        for (int i = 0; i < out.width(); ++i) target[i] = Grey(levels[line[xs[static_cast<std::size_t>(i)]]]);
    }
}

// The picture as opaque 32-bit pixels; transparent parts become white.
QImage Opaque(const QImage& picture) {
    if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB32);
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}

// Whether the picture is reduced to `size` row by row (a 1-bit or grey page
// made smaller on both axes).
bool ReducedRowByRow(const QImage& picture, QSize size) {
    if (picture.isNull() || size.isEmpty()) return false;
    if (size.width() >= picture.width() || size.height() >= picture.height()) return false;
    switch (picture.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB: return true;
        case QImage::Format_Grayscale8:
        case QImage::Format_Indexed8: return !GreyLevels(picture).empty();
        default: return false;
    }
}

// Rows [fromRow, toRow) of `out`: a picture ReducedRowByRow to out's size.
void ReduceRows(const QImage& picture, QImage& out, bool smooth, int fromRow, int toRow) {
    fromRow = std::max(fromRow, 0);
    toRow = std::min(toRow, out.height());
    if (fromRow >= toRow) return;
    if (picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB) {
        if (smooth) {
            AverageMono(picture, out, fromRow, toRow);
        } else {
            SampleMono(picture, out, fromRow, toRow);
        }
        return;
    }
    const std::vector<std::uint8_t> levels = GreyLevels(picture);
    if (smooth) {
        AverageGrey(picture, levels, out, fromRow, toRow);
    } else {
        SampleGrey(picture, levels, out, fromRow, toRow);
    }
}

}  // namespace

QImage ScalePicture(const QImage& picture, QSize size, bool smooth) {
    if (picture.isNull() || size.isEmpty()) return {};
    if (ReducedRowByRow(picture, size)) {
        QImage out(size, QImage::Format_RGB32);
        ReduceRows(picture, out, smooth, 0, size.height());
        return out;
    }
    const QImage opaque = Opaque(picture);
    if (opaque.size() == size) return opaque;
    return opaque.scaled(size, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
}

const QImage* DisplayedPicture::Reduced(std::int32_t bitmap, const QImage& picture, QSize size, bool smooth,
                                        int fromRow, int toRow) {
    if (bitmap == 0 || size.width() >= picture.width() || size.height() >= picture.height() || size.isEmpty()) {
        Clear();
        return nullptr;
    }
    if (bitmap != bitmap_ || size != size_ || smooth != smooth_ || copy_.isNull()) {
        bitmap_ = bitmap;
        size_ = size;
        smooth_ = smooth;
        if (ReducedRowByRow(picture, size)) {
            copy_ = QImage(size, QImage::Format_RGB32);
            made_.assign(static_cast<std::size_t>(size.height()), false);
        } else {
            copy_ = ScalePicture(picture, size, smooth);
            made_.assign(static_cast<std::size_t>(size.height()), true);
        }
    }
    // The rows asked for that are not made yet, run by run.
    const int last = std::min(toRow, size.height());
    for (int row = std::max(fromRow, 0); row < last;) {
        if (made_[static_cast<std::size_t>(row)]) {
            ++row;
            continue;
        }
        int end = row;
        while (end < last && !made_[static_cast<std::size_t>(end)]) made_[static_cast<std::size_t>(end++)] = true;
        ReduceRows(picture, copy_, smooth, row, end);
        rowsMade_ += end - row;
        row = end;
    }
    return &copy_;
}

void DisplayedPicture::Clear() {
    copy_ = QImage();
    made_.clear();
    bitmap_ = 0;
    size_ = QSize();
}
