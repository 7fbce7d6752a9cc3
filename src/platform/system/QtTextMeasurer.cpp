#include "platform/system/QtTextMeasurer.h"

#include "common/Errors.h"
#include "platform/system/CodePage.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <bit>
#include <cstdint>

namespace {

constexpr qsizetype kMaxExtents = 65536;

}  // namespace

QString QtTextMeasurer::FontKey(const MeasuringFont& font) {
    // The size by the bits of its Single: each size has its own, and they
    // are written far faster than the number in decimal (a text is measured
    // many times over while its fitting size is searched).
    QString key = font.Name;
    key += QChar('|');
    key += QString::number(std::bit_cast<std::uint32_t>(font.Size), 16);
    key += font.Bold ? QChar('b') : QChar('-');
    key += font.Italic ? QChar('i') : QChar('-');
    return key;
}

QString QtTextMeasurer::FitKey(const FitQuestion& question) {
    QString key = question.fontName;
    key += QChar('|');
    key += QString::number(std::bit_cast<std::uint64_t>(question.limitW), 16);
    key += QChar('|');
    key += QString::number(std::bit_cast<std::uint64_t>(question.limitH), 16);
    key += question.bold ? QChar('b') : QChar('-');
    key += question.italic ? QChar('i') : QChar('-');
    key += QChar(0);
    key += question.text;
    return key;
}

std::optional<std::int32_t> QtTextMeasurer::KnownFit(const FitQuestion& question) const {
    const auto kept = fits_.constFind(FitKey(question));
    if (kept == fits_.constEnd()) return std::nullopt;
    return *kept;
}

void QtTextMeasurer::KeepFit(const FitQuestion& question, std::int32_t firstReaching) {
    if (fits_.size() >= kMaxExtents) fits_.clear();
    fits_.insert(FitKey(question), firstReaching);
}

TextExtent QtTextMeasurer::Measure(const MeasuringFont& font, const QByteArray& systemText) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        Raise(VbError::CannotCreateObject);
    }
    if (!(font.Size > 0.0f)) return {};
    const QString fontKey = FontKey(font);
    const QString extentKey = fontKey + QChar(0) + QString::fromLatin1(systemText);
    const auto kept = extents_.constFind(extentKey);
    if (kept != extents_.constEnd()) return *kept;

    const QFontMetrics metrics = fonts_.ForMeasuring(font);
    // The text as it is drawn: its code page form, read back.
    const QString text = CodePage::FromSystem(systemText);
    const TextExtent extent{metrics.horizontalAdvance(text), metrics.height()};
    if (extents_.size() >= kMaxExtents) extents_.clear();
    extents_.insert(extentKey, extent);
    return extent;
}
