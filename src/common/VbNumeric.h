#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Number conversions with the runtime's rules: a fraction converted to a
// whole number rounds half to even; a value outside the target range is an
// overflow (RuntimeError 6); a text that is not a number is a type mismatch
// (RuntimeError 13).
namespace Vb {

// Rounds half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value);

// Whole-number conversions of a double (rounded half to even, range checked;
// NaN and infinities are overflows).
std::int16_t ToInt16(double value);
std::int32_t ToInt32(double value);
std::uint8_t ToByte(double value);

// Range-checked narrowing of a whole number.
std::int16_t ToInt16(std::int64_t value);
std::int32_t ToInt32(std::int64_t value);

// The sum and difference of two 32-bit whole numbers, range-checked as the
// system's 32-bit arithmetic is: a result beyond the range is its overflow.
inline std::int32_t AddInt32(std::int32_t a, std::int32_t b) { return ToInt32(static_cast<std::int64_t>(a) + b); }
inline std::int32_t SubInt32(std::int32_t a, std::int32_t b) { return ToInt32(static_cast<std::int64_t>(a) - b); }

// The numeric-text grammar of the system's text-to-number conversion:
// blanks around the number, an optional sign, digits with "," as a
// thousands separator before the decimal point, an optional decimal point
// and fraction, an optional exponent (E or D, with an optional sign), or the
// hexadecimal and octal forms "&H..." and "&O..." (also "&..." for octal).
// Full-width digits and signs count as their ASCII forms. Nothing when the
// text is not a number, or a number beyond the double range.
std::optional<double> ParseNumber(const QString& text);

// True when ParseNumber accepts the text.
inline bool IsNumeric(const QString& text) {
    return ParseNumber(text).has_value();
}

// The number a text starts with, as the system's Val reads it: blanks, tabs
// and line feeds anywhere are skipped, then an optional sign, digits with an
// optional decimal point and exponent, or "&H"/"&O" digits; reading stops at
// the first other character ("75%" gives 75). 0 when no number starts the
// text.
double Val(const QString& text);

// A number as the system writes it into a text: up to 15 significant
// digits, no trailing zeros, "E+nn"/"E-nn" for very large and very small
// magnitudes ("1E+15", "1E-05"), "0" for minus zero.
QString NumberToText(double value);

// Text to number conversions; a text that is not a number is a type mismatch,
// a number beyond the range of the result an overflow. The text NumberToText
// writes for the largest double reads back as that double.
double TextToDouble(const QString& text);
std::int32_t TextToInt32(const QString& text);
std::int16_t TextToInt16(const QString& text);

}  // namespace Vb
