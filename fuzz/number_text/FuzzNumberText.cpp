// The number texts on any text and any double: the parser and the
// converters agree on what is a number, and every number written reads back.

#include "../AsanOptions.h"
#include "common/Errors.h"
#include "common/VbNumeric.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// A broken promise: says where, and stops for the fuzzer.
void Check(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}

// The error number a conversion raises, 0 when it raises none.
template <class Convert>
std::int32_t ErrorOf(Convert convert) {
    try {
        convert();
    } catch (const RuntimeError& e) {
        return e.number;
    }
    return 0;
}

void CheckText(const QString& text) {
    const auto parsed = Vb::ParseNumber(text);
    double value = 0;
    const std::int32_t error = ErrorOf([&] { value = Vb::TextToDouble(text); });
    Check(error == 0 || error == VbError::TypeMismatch || error == VbError::Overflow);
    Check(parsed.has_value() == (error == 0));
    if (parsed) Check(std::isfinite(value) && (value == *parsed));
    const std::int32_t wholeError = ErrorOf([&] { Vb::TextToInt32(text); });
    Check(wholeError == 0 || wholeError == VbError::TypeMismatch || wholeError == VbError::Overflow);
    if (error != 0) Check(wholeError == error);
    ErrorOf([&] { Vb::TextToInt16(text); });
}

void CheckDouble(double value) {
    if (!std::isfinite(value)) {
        Check(ErrorOf([&] { Vb::ToInt32(value); }) == VbError::Overflow);
        return;
    }
    const QString text = Vb::NumberToText(value);
    const auto back = Vb::ParseNumber(text);
    Check(back.has_value());
    // Fifteen significant digits.
    Check(*back == value || std::fabs(*back - value) <= 1e-14 * std::fabs(value));
    ErrorOf([&] { Vb::ToInt32(value); });
    ErrorOf([&] { Vb::ToInt16(value); });
    ErrorOf([&] { Vb::ToByte(value); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    CheckText(QString::fromUtf8(bytes, static_cast<qsizetype>(size)));
    CheckText(QString(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2)));
    for (std::size_t at = 0; at + sizeof(double) <= size; at += sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data + at, sizeof value);
        CheckDouble(value);
    }
    return 0;
}
