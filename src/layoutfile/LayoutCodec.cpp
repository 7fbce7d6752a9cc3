/*
 * Converts field values between their in-memory form and the text of a layout file, mostly in
 * matching pairs of a writing and a reading function that must change together. Nothing is kept
 * between calls. A number that names no state comes back as nullopt, so the caller picks the
 * outcome, while text that does not convert throws; CalcColor catches that for its callers and
 * returns false.
 */
#include "layoutfile/LayoutCodec.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace LayoutCodec {

QString FlagText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

std::optional<bool> FlagFromNumber(std::int64_t number) {
    if (number == 0) return false;
    if (number == 1) return true;
    return std::nullopt;
}

QString TruthNumberText(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// The two words are tried first, in either case; other text must be a number, and each nonzero one
// counts as true, so "1" and "-1" agree.
bool TruthFromText(const QString& text) {
    const QString word = text.trimmed();
    if (word.compare(u"True", Qt::CaseInsensitive) == 0) return true;
    if (word.compare(u"False", Qt::CaseInsensitive) == 0) return false;
    return Vb::TextToDouble(text) != 0;
}

QString FontWeightText(bool bold) {
    return bold ? QStringLiteral("700") : QStringLiteral("400");
}

std::optional<bool> BoldFromWeight(std::int64_t weight) {
    if (weight == 400) return false;
    if (weight == 700) return true;
    return std::nullopt;
}

QString BackStyleText(std::int32_t backStyle) {
    return backStyle == 1 ? QStringLiteral("0") : QStringLiteral("1");
}

// The file's number is the inverse of the model's: 1 in the file is 0 in the model.
std::optional<std::int32_t> BackStyleFromNumber(std::int64_t number) {
    if (number == 1) return 0;
    if (number == 0) return 1;
    return std::nullopt;
}

QString StartArrowText(std::int32_t arrowType) {
    return FlagText(arrowType == 1 || arrowType == 3);
}

QString EndArrowText(std::int32_t arrowType) {
    return FlagText(arrowType == 2 || arrowType == 3);
}

std::int32_t ArrowTypeFromFlags(std::int64_t start, std::int64_t end) {
    if (start == 0 && end == 0) return 0;
    if (start == 1 && end == 0) return 1;
    if (start == 0 && end == 1) return 2;
    // Both flags set, and also a pair holding another number, such as 2 and 0.
    return 3;
}

bool MarksX(std::int32_t origin) {
    return origin == 2 || origin == 3;
}

bool MarksY(std::int32_t origin) {
    return origin == 1 || origin == 3;
}

QString CornerText(std::int32_t mm, bool marked) {
    const QString number = QString::number(mm);
    // The sign marks the corner, so a marked 0 is written "-0".
    return marked ? u'-' + number : number;
}

bool HasCornerMark(const QString& text) {
    // Tested on the text because "-0" loses its mark once it is a number.
    return text.contains(u'-');
}

std::int32_t OriginFromMarks(bool xMarked, bool yMarked) {
    if (xMarked && yMarked) return 3;
    if (xMarked) return 2;
    if (yMarked) return 1;
    return 0;
}

std::int32_t CornerDistance(std::int32_t value) {
    // Widened first: -2147483648 becomes 2147483648, which ToInt32 refuses instead of wrapping.
    return Vb::ToInt32(static_cast<std::int64_t>(std::llabs(value)));
}

QString SingleText(float value) {
    if (!std::isfinite(value)) Raise(VbError::Overflow);
    if (value == 0) return QStringLiteral("0");  // also -0
    // Seven digits hide the widening noise: 0.1f gives "0.1".
    return QString::number(static_cast<double>(value), 'G', 7);
}

float SingleFromText(const QString& text) {
    const double value = Vb::TextToDouble(text);
    if (std::fabs(value) > std::numeric_limits<float>::max()) Raise(VbError::Overflow);
    return static_cast<float>(value);
}

QString GuidelineText(const GuidelineEntry& entry) {
    return QString::number(entry.direction) + u',' + QString::number(entry.position);
}

std::optional<GuidelineEntry> GuidelineFromText(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const QStringList parts = text.split(u',');
    if (parts.size() != 2) return std::nullopt;
    const double direction = Vb::TextToDouble(parts[0]);
    // Decided before the position is converted: "2,abc" is no entry, but "1,abc" throws.
    if (direction != 0 && direction != 1) return std::nullopt;
    return GuidelineEntry{static_cast<std::int32_t>(direction), Vb::TextToInt32(parts[1])};
}

QString ColorText(std::int32_t value) {
    const std::int64_t v = value;
    // Division truncates toward zero, hence the shift for negatives: -1 gives blue -1 and rest
    // 65535, so "255,255,-1", which ColorFromText turns back into -1.
    const std::int64_t blue = (v >= 0 ? v : v - 65535) / 65536;  // floor
    const std::int64_t rest = v - blue * 65536;                  // 0 .. 65535
    const std::int64_t green = rest / 256;
    const std::int64_t red = rest - green * 256;
    return QString::number(red) + u',' + QString::number(green) + u',' + QString::number(blue);
}

std::int32_t ColorFromText(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() < 3) Raise(VbError::SubscriptOutOfRange);
    const double blue = Vb::TextToDouble(parts[2]);
    const double green = Vb::TextToDouble(parts[1]);
    const double red = Vb::TextToDouble(parts[0]);
    // Red is the lowest byte: "255,128,0" gives 255 + 32768 = 33023. Parts above 255 carry into
    // the next colour unnoticed here, which is why ColorPartsInRange exists.
    return Vb::ToInt32(red + green * 256 + blue * 65536);
}

bool ColorPartsInRange(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() < 3) return false;
    for (int i = 0; i < 3; ++i) {
        const double part = Vb::TextToDouble(parts[i]);
        if (!(part >= 0 && part <= 255)) return false;
    }
    return true;
}

}  // namespace LayoutCodec

// `toLong` picks the input; the other argument is overwritten only after the conversion succeeded.
bool CalcColor(EditorContext& ctx, bool toLong, QString& text, std::int32_t& value) {
    return Guarded(ctx, "CalcColor", [&] {
        if (toLong) {
            value = LayoutCodec::ColorFromText(text);
        } else {
            text = LayoutCodec::ColorText(value);
        }
    });
}
