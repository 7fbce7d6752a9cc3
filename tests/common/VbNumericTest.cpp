#include "common/Errors.h"
#include "common/VbNumeric.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(VbNumeric, ParseNumberAcceptsTheRuntimesNumericTexts) {
    const std::pair<const char16_t*, double> accepted[] = {
        {u"0", 0},        {u"12", 12},        {u"  7  ", 7},     {u"\t-3", -3},
        {u"+4.5", 4.5},   {u".5", 0.5},       {u"5.", 5},        {u"1,000", 1000},
        {u"1,234.5", 1234.5},                 {u"1e3", 1000},    {u"1.5E-1", 0.15},
        {u"2D2", 200},    {u"&H10", 16},      {u"&hFF", 255},    {u"&HFFFF", -1},
        {u"&O17", 15},    {u"&17", 15},       {u"１２", 12},     {u"－５", -5},
        {u"&HFFFFFFFF", -1},                  {u"&H10000", 65536},
    };
    for (const auto& [text, value] : accepted) {
        const auto parsed = Vb::ParseNumber(QString::fromUtf16(text));
        ASSERT_TRUE(parsed.has_value()) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(*parsed, value) << QString::fromUtf16(text).toStdString();
    }
    const char16_t* refused[] = {u"",     u"  ",    u"abc",   u"1a",  u"--1", u"1,,0",
                                 u",1",   u"1,",    u"1e",    u"e5",  u".",   u"&H",
                                 u"&HG",  u"&O8",   u"1 2",   u"+",   u"1e999"};
    for (const char16_t* text : refused) {
        EXPECT_FALSE(Vb::ParseNumber(QString::fromUtf16(text)).has_value())
            << QString::fromUtf16(text).toStdString();
    }
}

TEST(VbNumeric, WholeNumberConversionsRoundHalfToEvenAndCheckTheirRange) {
    const std::pair<double, std::int32_t> cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.49, 0}, {1.51, 2},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(Vb::ToInt32(in), out) << in;
        EXPECT_EQ(Vb::ToInt16(in), out) << in;
    }
    EXPECT_EQ(Vb::ToInt16(32767.4), 32767);
    EXPECT_EQ(Vb::ToInt16(-32768.5), -32768);  // half to even stays in range
    const auto overflows = [](auto f) {
        try {
            f();
        } catch (const RuntimeError& e) {
            return e.number == VbError::Overflow;
        }
        return false;
    };
    EXPECT_TRUE(overflows([] { Vb::ToInt16(32767.5); }));
    EXPECT_TRUE(overflows([] { Vb::ToInt16(std::int64_t{40000}); }));
    EXPECT_TRUE(overflows([] { Vb::ToInt32(2147483648.0); }));
    EXPECT_TRUE(overflows([] { Vb::ToInt32(std::nan("")); }));
    EXPECT_TRUE(overflows([] { Vb::ToInt32(std::numeric_limits<double>::infinity()); }));
    EXPECT_TRUE(overflows([] { Vb::ToByte(-1.0); }));
}

TEST(VbNumeric, TextToNumberRaisesTypeMismatchForNonNumbers) {
    EXPECT_EQ(Vb::TextToInt32(" 2.5 "), 2);
    EXPECT_EQ(Vb::TextToInt16("-7"), -7);
    try {
        Vb::TextToInt32("abc");
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, VbError::TypeMismatch);
        EXPECT_EQ(e.description, QStringLiteral("型が一致しません。"));
    }
}

TEST(VbNumeric, NumberToTextWritesUpTo15SignificantDigits) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},          {-0.0, "0"},        {10.5, "10.5"},     {-1, "-1"},
        {294.5, "294.5"},    {0.1 + 0.2, "0.3"}, {0.0001, "0.0001"}, {0.00001, "1E-05"},
        {123456789012345, "123456789012345"},    {1e15, "1E+15"},    {-2.5e-120, "-2.5E-120"},
        {123456789012345678.0, "1.23456789012346E+17"},
    };
    const auto check = [&] {
        for (const auto& [value, text] : cases) EXPECT_EQ(Vb::NumberToText(value), text) << text;
    };
    check();
    // The GUI takes the C locale from the user's settings; a decimal comma
    // there must not reach the text.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_NUMERIC, name) == nullptr) continue;
        check();
        break;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(VbNumeric, ANumberBeyondTheDoubleRangeIsAnOverflow) {
    const auto error = [](const char16_t* text) {
        try {
            Vb::TextToDouble(QString::fromUtf16(text));
        } catch (const RuntimeError& e) {
            return e.number;
        }
        return 0;
    };
    for (const char16_t* text : {u"1E+309", u"-1e309", u"1.8E+308", u"1.79769313486233E+308",
                                 u"1e99999999999999999999"}) {
        EXPECT_EQ(error(text), VbError::Overflow) << QString::fromUtf16(text).toStdString();
        EXPECT_FALSE(Vb::IsNumeric(QString::fromUtf16(text)));
    }
    EXPECT_EQ(error(u"1E+"), VbError::TypeMismatch);
    // The text written for the largest double, which is a little above it,
    // reads back as that double.
    const double largest = std::numeric_limits<double>::max();
    for (const double value : {largest, -largest}) {
        const QString text = Vb::NumberToText(value);
        EXPECT_EQ(Vb::TextToDouble(text), value) << text.toStdString();
    }
    EXPECT_EQ(Vb::NumberToText(largest), QStringLiteral("1.79769313486232E+308"));
}

}  // namespace
