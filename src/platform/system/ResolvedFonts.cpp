#include "platform/system/ResolvedFonts.h"

#include "platform/system/FontSubstitution.h"
#include "platform/system/TextMeasurer.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <vector>

// The tables' types are members of ResolvedFonts::Tables, a type of the
// whole program, so they are named, not file-local.
namespace resolvedfonts {

// A font as the tables know it: the stored face, the size (whole pixels for
// drawing, the bits of the Single of points for measuring), bold and italic.
struct HeldFontKey {
    QString face;
    std::uint32_t size = 0;
    bool bold = false;
    bool italic = false;

    bool operator==(const HeldFontKey&) const = default;
};

size_t qHash(const HeldFontKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.face, key.size, key.bold, key.italic);
}

// The fonts used last, up to `max`; when it is passed, the older half is
// let go (their engines then go the way of any unused engine in Qt's cache).
template <class Font>
class HeldFontTable {
public:
    explicit HeldFontTable(std::size_t max) : max_(max) {}

    template <class Make>
    Font Get(const HeldFontKey& key, Make make) {
        ++clock_;
        const auto held = entries_.find(key);
        if (held != entries_.end()) {
            held->lastUse = clock_;
            return held->font;
        }
        if (static_cast<std::size_t>(entries_.size()) >= max_) LetOlderHalfGo();
        const Font font = make();
        entries_.insert(key, Entry{font, clock_});
        return font;
    }

    std::size_t Size() const { return static_cast<std::size_t>(entries_.size()); }

private:
    struct Entry {
        Font font;
        std::uint64_t lastUse = 0;
    };

    void LetOlderHalfGo() {
        std::vector<std::uint64_t> uses;
        uses.reserve(static_cast<std::size_t>(entries_.size()));
        for (const Entry& e : entries_) uses.push_back(e.lastUse);
        const auto middle = uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2);
        std::nth_element(uses.begin(), middle, uses.end());
        const std::uint64_t keepFrom = *middle;
        entries_.removeIf([keepFrom](const auto& e) { return e.value().lastUse < keepFrom; });
    }

    std::size_t max_;
    std::uint64_t clock_ = 0;
    QHash<HeldFontKey, Entry> entries_;
};

}  // namespace resolvedfonts

namespace {

// Qt's font cache is per thread: fonts are held for the application's
// thread only.
bool OnApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// The holders alive now (ResolvedFonts::Holders).
std::atomic<std::size_t> liveFontHolders{0};

// A surface of 96 pixels per inch, whatever the screen.
const QImage& MeasuringSurface() {
    static const QImage surface = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return surface;
}

// A font of `family` at `pixelSize` pixels, resolved now: the font then
// refers to its engine for as long as it is held.
QFont MadeDrawingFont(const QString& family, int pixelSize, bool bold, bool italic) {
    QFont font(family);
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    font.setItalic(italic);
    QFontMetricsF(font).height();
    return font;
}

// The metrics of a font of `family` at `points` on the measuring surface,
// resolved now.
QFontMetrics MadeMeasuringMetrics(const QString& family, float points, bool bold, bool italic) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    QFontMetrics metrics(font, &MeasuringSurface());
    metrics.height();
    return metrics;
}

}  // namespace

struct ResolvedFonts::Tables {
    resolvedfonts::HeldFontTable<QFont> drawing{kMaxDrawing};
    resolvedfonts::HeldFontTable<QFontMetrics> measuring{kMaxMeasuring};
    // The family that stands for each face, asked of the installed fonts
    // once per face rather than for each of its sizes and styles.
    QHash<QString, QString> families;

    const QString& FamilyFor(const QString& face) {
        auto known = families.constFind(face);
        if (known == families.constEnd()) {
            if (static_cast<std::size_t>(families.size()) >= kMaxDrawing) families.clear();
            known = families.insert(face, SubstituteFontFamily(face));
        }
        return *known;
    }
};

ResolvedFonts::ResolvedFonts() : tables_(std::make_unique<Tables>()) { ++liveFontHolders; }

ResolvedFonts::~ResolvedFonts() { --liveFontHolders; }

std::size_t ResolvedFonts::Holders() { return liveFontHolders; }

QFont ResolvedFonts::FreshDrawingFont(const QString& face, int pixelSize, bool bold, bool italic) {
    return MadeDrawingFont(SubstituteFontFamily(face), pixelSize, bold, italic);
}

QFontMetrics ResolvedFonts::FreshMeasuringMetrics(const MeasuringFont& font) {
    return MadeMeasuringMetrics(SubstituteFontFamily(font.Name), font.Size, font.Bold, font.Italic);
}

QFont ResolvedFonts::ForDrawing(const QString& face, int pixelSize, bool bold, bool italic) {
    pixelSize = std::max(1, pixelSize);
    if (!OnApplicationThread()) return FreshDrawingFont(face, pixelSize, bold, italic);
    const resolvedfonts::HeldFontKey key{face, static_cast<std::uint32_t>(pixelSize), bold, italic};
    return tables_->drawing.Get(
        key, [&] { return MadeDrawingFont(tables_->FamilyFor(face), pixelSize, bold, italic); });
}

QFontMetrics ResolvedFonts::ForMeasuring(const MeasuringFont& font) {
    if (!OnApplicationThread()) return FreshMeasuringMetrics(font);
    const resolvedfonts::HeldFontKey key{font.Name, std::bit_cast<std::uint32_t>(font.Size), font.Bold, font.Italic};
    return tables_->measuring.Get(key, [&] {
        return MadeMeasuringMetrics(tables_->FamilyFor(font.Name), font.Size, font.Bold, font.Italic);
    });
}

std::size_t ResolvedFonts::DrawingHeld() const { return tables_->drawing.Size(); }
std::size_t ResolvedFonts::MeasuringHeld() const { return tables_->measuring.Size(); }
