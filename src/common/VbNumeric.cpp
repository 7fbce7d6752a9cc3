#include "common/VbNumeric.h"

#include "common/Errors.h"
#include "common/TextHelpers.h"

#include <cfenv>
#include <charconv>
#include <algorithm>
#include <cmath>
#include <limits>

namespace Vb {
namespace {

template <class T>
T NarrowRounded(double value) {
    if (!std::isfinite(value)) Raise(VbError::Overflow);
    const double rounded = RoundHalfEven(value);
    if (rounded < static_cast<double>(std::numeric_limits<T>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<T>::max())) {
        Raise(VbError::Overflow);
    }
    return static_cast<T>(rounded);
}

template <class T>
T NarrowWhole(std::int64_t value) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
        Raise(VbError::Overflow);
    }
    return static_cast<T>(value);
}

// Full-width digits, signs, point, comma and blank as their ASCII forms.
QString Halfwidth(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) c = QChar(static_cast<char16_t>(u - 0xFEE0));
        else if (u == 0x3000) c = QChar(u' ');
    }
    return out;
}

std::optional<double> ParseRadix(QStringView digits, int radix) {
    if (digits.isEmpty()) return std::nullopt;
    std::uint64_t value = 0;
    for (QChar c : digits) {
        const int d = c.isDigit() ? c.digitValue()
                      : (c.toUpper() >= u'A' && c.toUpper() <= u'F') ? c.toUpper().unicode() - u'A' + 10
                                                                     : 99;
        if (d >= radix) return std::nullopt;
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    // Up to four hex digits form a 16-bit value, more a 32-bit one; both
    // are read as signed, as the runtime does ("&HFFFF" is -1).
    if (digits.size() <= (radix == 16 ? 4 : 6) && value <= 0xFFFF) {
        return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
    }
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

}  // namespace

double RoundHalfEven(double value) {
    // Setting the mode costs more than the rounding: it is set only when
    // the caller runs in another one.
    const int saved = std::fegetround();
    if (saved == FE_TONEAREST) return std::nearbyint(value);
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(saved);
    return r;
}

std::int16_t ToInt16(double value) { return NarrowRounded<std::int16_t>(value); }
std::int32_t ToInt32(double value) { return NarrowRounded<std::int32_t>(value); }
std::uint8_t ToByte(double value) { return NarrowRounded<std::uint8_t>(value); }
std::int16_t ToInt16(std::int64_t value) { return NarrowWhole<std::int16_t>(value); }
std::int32_t ToInt32(std::int64_t value) { return NarrowWhole<std::int32_t>(value); }

namespace {

enum class Scan { Number, NotNumber, Overflow };

// The text of the largest double as NumberToText writes it, as significant
// digits: 0.179769313486232 x 10^309. The text is above the largest double
// itself, so it is read as that double (otherwise a value written out would
// not read back); anything larger overflows.
constexpr char16_t kLargestDigits[] = u"179769313486232";
constexpr std::int64_t kLargestExponent = 309;

// A number beyond the double range: the largest double when its decimal
// form is at most the largest text, nothing otherwise. `digits` are the
// mantissa's digits with the decimal point after `pointAt` of them.
std::optional<double> LargestOrNothing(const QString& digits, qsizetype pointAt,
                                       std::int64_t exponent, bool negative) {
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0') ++first;
    qsizetype last = digits.size();
    while (last > first && digits[last - 1] == u'0') --last;
    if (first == last) return std::nullopt;
    const std::int64_t magnitude = static_cast<std::int64_t>(pointAt - first) + exponent;
    if (magnitude != kLargestExponent) return std::nullopt;
    if (QStringView(digits).mid(first, last - first).compare(QStringView(kLargestDigits)) > 0) {
        return std::nullopt;
    }
    const double largest = std::numeric_limits<double>::max();
    return negative ? -largest : largest;
}

// A plain whole number of at most nine digits with an optional sign, as most
// numbers in layouts and settings are ("20", "-5"): its value, read straight
// from the text; nothing for any other text, which the full scan reads.
std::optional<double> PlainWhole(const QString& text) {
    const qsizetype size = text.size();
    if (size == 0 || size > 10) return std::nullopt;
    const QChar* at = text.constData();
    const bool negative = at[0] == u'-';
    const qsizetype first = negative || at[0] == u'+' ? 1 : 0;
    if (first == size || size - first > 9) return std::nullopt;
    std::int32_t whole = 0;
    for (qsizetype i = first; i < size; ++i) {
        const char16_t c = at[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        whole = whole * 10 + (c - u'0');
    }
    // "-0" is the negative zero the full scan gives.
    return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
}

Scan ScanNumber(const QString& input, double& value) {
    if (const std::optional<double> whole = PlainWhole(input)) {
        value = *whole;
        return Scan::Number;
    }
    const QString text = Halfwidth(input);
    const QStringView s = TrimBlanks(text);
    if (s.isEmpty()) return Scan::NotNumber;

    if (s[0] == u'&') {
        std::optional<double> parsed;
        if (s.size() >= 2 && (s[1] == u'H' || s[1] == u'h')) parsed = ParseRadix(s.mid(2), 16);
        else if (s.size() >= 2 && (s[1] == u'O' || s[1] == u'o')) parsed = ParseRadix(s.mid(2), 8);
        else parsed = ParseRadix(s.mid(1), 8);
        if (!parsed) return Scan::NotNumber;
        value = *parsed;
        return Scan::Number;
    }

    QString plain;   // the number in the C locale's form
    QString digits;  // the mantissa's digits, for a number beyond the range
    qsizetype pointAt = 0;
    std::int64_t exponent = 0;
    qsizetype i = 0;
    const bool negative = s[i] == u'-';
    if (s[i] == u'+' || s[i] == u'-') plain += s[i++];
    bool anyDigit = false;
    bool lastWasComma = false;
    for (; i < s.size() && (s[i].isDigit() || s[i] == u','); ++i) {
        if (s[i] == u',') {
            if (!anyDigit || lastWasComma) return Scan::NotNumber;
            lastWasComma = true;
            continue;
        }
        lastWasComma = false;
        anyDigit = true;
        plain += s[i];
        digits += s[i];
    }
    if (lastWasComma) return Scan::NotNumber;
    pointAt = digits.size();
    if (i < s.size() && s[i] == u'.') {
        plain += u'.';
        for (++i; i < s.size() && s[i].isDigit(); ++i) {
            anyDigit = true;
            plain += s[i];
            digits += s[i];
        }
    }
    if (!anyDigit) return Scan::NotNumber;
    if (i < s.size() && (s[i] == u'E' || s[i] == u'e' || s[i] == u'D' || s[i] == u'd')) {
        plain += u'e';
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
            expNegative = s[i] == u'-';
            plain += s[i++];
        }
        bool expDigits = false;
        for (; i < s.size() && s[i].isDigit(); ++i) {
            expDigits = true;
            plain += s[i];
            // Saturates far beyond any double's exponent.
            exponent = std::min<std::int64_t>(exponent * 10 + s[i].digitValue(), 1000000000);
        }
        if (!expDigits) return Scan::NotNumber;
        if (expNegative) exponent = -exponent;
    }
    if (i != s.size()) return Scan::NotNumber;
    bool ok = false;
    const double parsed = plain.toDouble(&ok);
    if (ok && std::isfinite(parsed)) {
        value = parsed;
        return Scan::Number;
    }
    if (!std::isinf(parsed)) return Scan::NotNumber;  // below the range
    if (const auto largest = LargestOrNothing(digits, pointAt, exponent, negative)) {
        value = *largest;
        return Scan::Number;
    }
    return Scan::Overflow;
}

}  // namespace

std::optional<double> ParseNumber(const QString& input) {
    double value = 0;
    if (ScanNumber(input, value) != Scan::Number) return std::nullopt;
    return value;
}

double Val(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n') s += c;
    }
    qsizetype i = 0;
    if (s.startsWith(u'&')) {
        int radix = 8;
        i = 1;
        if (i < s.size() && (s[i] == u'H' || s[i] == u'h')) {
            radix = 16;
            ++i;
        } else if (i < s.size() && (s[i] == u'O' || s[i] == u'o')) {
            ++i;
        }
        qsizetype end = i;
        while (end < s.size()) {
            const QChar c = s[end].toUpper();
            const bool digit = radix == 16 ? (c.isDigit() || (c >= u'A' && c <= u'F'))
                                           : (c >= u'0' && c <= u'7');
            if (!digit) break;
            ++end;
        }
        return ParseRadix(QStringView(s).mid(i, end - i), radix).value_or(0.0);
    }
    QString plain;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) plain += s[i++];
    bool digits = false;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        plain += s[i];
        digits = true;
    }
    if (i < s.size() && s[i] == u'.') {
        plain += u'.';
        for (++i; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            plain += s[i];
            digits = true;
        }
    }
    if (!digits) return 0.0;
    if (i < s.size() && (s[i] == u'E' || s[i] == u'e' || s[i] == u'D' || s[i] == u'd')) {
        QString exponent = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) exponent += s[j++];
        bool expDigits = false;
        for (; j < s.size() && s[j] >= u'0' && s[j] <= u'9'; ++j) {
            exponent += s[j];
            expDigits = true;
        }
        if (expDigits) plain += exponent;
    }
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value)) Raise(VbError::Overflow);
    return value;
}

QString NumberToText(double value) {
    if (value == 0.0) return QStringLiteral("0");
    // std::to_chars ignores the C locale, which the GUI sets from the user's
    // settings: a "," decimal comma would make the text no number at all.
    // Its general form writes at least two exponent digits with their sign,
    // as the system does ("1e+15", "1e-05"); only the letter's case differs.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 15);
    return QString::fromLatin1(buffer, result.ptr - buffer).toUpper();
}

double TextToDouble(const QString& text) {
    double value = 0;
    switch (ScanNumber(text, value)) {
        case Scan::Number: return value;
        case Scan::Overflow: Raise(VbError::Overflow);
        case Scan::NotNumber: break;
    }
    Raise(VbError::TypeMismatch);
}

std::int32_t TextToInt32(const QString& text) { return ToInt32(TextToDouble(text)); }
std::int16_t TextToInt16(const QString& text) { return ToInt16(TextToDouble(text)); }

}  // namespace Vb
