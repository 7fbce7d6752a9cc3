#include "common/Errors.h"
#include "common/VbNumeric.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <clocale>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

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
    // The same halves to even whatever rounding mode the caller runs in,
    // and the caller's mode is as it was afterwards.
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const auto& [in, out] : cases) EXPECT_EQ(Vb::ToInt32(in), out) << in << " mode " << mode;
        EXPECT_EQ(std::fegetround(), mode);
    }
    std::fesetround(FE_TONEAREST);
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
    for (const auto& [value, text] : cases) EXPECT_EQ(Vb::NumberToText(value), text) << text;
}

// The GUI takes its locales from the user's settings; a decimal comma or a
// thousands separator there must not reach the text, whichever of the C
// locale, the C++ global locale and Qt's default locale carries it. Each
// test sets one of them to a decimal-comma locale it builds itself, so the
// tests need no locale installed on the machine.
class NumberToTextInACommaLocale : public ::testing::Test {
protected:
    static void ExpectPlainTexts() {
        const std::pair<double, const char*> cases[] = {
            {10.5, "10.5"},         {-1234567.25, "-1234567.25"}, {0.125, "0.125"},
            {0.00001, "1E-05"},     {-2.5e-120, "-2.5E-120"},     {1234567890123.5, "1234567890123.5"},
            {1e15, "1E+15"},        {123456789012345678.0, "1.23456789012346E+17"},
        };
        for (const auto& [value, text] : cases) EXPECT_EQ(Vb::NumberToText(value), text) << text;
    }
};

// The C locale: a glibc locale with only a numeric category, compiled by
// localedef (part of the C library's tools) from the definition below and
// an ASCII character map of our own, so neither the locale sources nor a
// generated locale need to be installed. It is found through LOCPATH.
TEST_F(NumberToTextInACommaLocale, TheCLocale) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char* name, const char* text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("ascii.charmap",
          "<code_set_name> ANSI_X3.4-1968\n<comment_char> %\n<escape_char> /\n"
          "<mb_cur_min> 1\n<mb_cur_max> 1\nCHARMAP\n<U0000>..<U007F> /x00 ASCII\nEND CHARMAP\n");
    write("comma.def",
          "comment_char %\nescape_char /\nLC_NUMERIC\ndecimal_point \"<U002C>\"\n"
          "thousands_sep \"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n");

    const std::string charmap = dir.filePath("ascii.charmap").toStdString();
    const std::string definition = dir.filePath("comma.def").toStdString();
    const std::string output = dir.filePath("velmora_COMMA").toStdString();
    const std::string log = dir.filePath("localedef.log").toStdString();
    // -c writes the locale although the other categories are missing.
    const char* argv[] = {"localedef", "-c", "-f", charmap.c_str(), "-i", definition.c_str(),
                          output.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "localedef", &actions, nullptr,
                                     const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << "localedef cannot be started";
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    QFile logFile(QString::fromStdString(log));
    logFile.open(QIODevice::ReadOnly);
    // Exit status 1: written, with warnings about the missing categories.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << logFile.readAll().toStdString();

    const char* oldPath = std::getenv("LOCPATH");
    const std::optional<std::string> savedPath =
        oldPath ? std::optional<std::string>(oldPath) : std::nullopt;
    const std::string savedLocale = std::setlocale(LC_NUMERIC, nullptr);
    setenv("LOCPATH", dir.path().toLocal8Bit().constData(), 1);
    const bool set = std::setlocale(LC_NUMERIC, "velmora_COMMA") != nullptr;
    if (set) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        EXPECT_STREQ(text, "0,5");  // the locale is in force
        ExpectPlainTexts();
    }
    std::setlocale(LC_NUMERIC, savedLocale.c_str());
    if (savedPath) setenv("LOCPATH", savedPath->c_str(), 1);
    else unsetenv("LOCPATH");
    EXPECT_TRUE(set) << "the built locale cannot be set";
}

TEST_F(NumberToTextInACommaLocale, TheCppGlobalLocale) {
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    std::ostringstream probe;
    probe << 1234.5;
    EXPECT_EQ(probe.str(), "1.234,5");  // the locale is in force
    ExpectPlainTexts();
    std::locale::global(saved);
}

TEST_F(NumberToTextInACommaLocale, QtsDefaultLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1.234,5");  // the locale is in force
    ExpectPlainTexts();
    QLocale::setDefault(saved);
}

}  // namespace

namespace {

// Val takes the number a text starts with, as the zoom tool's "75%" holds it.
TEST(VbNumeric, ValReadsTheNumberATextStartsWith) {
    const std::pair<const char16_t*, double> cases[] = {
        {u"75%", 75},   {u"100", 100}, {u"", 0},       {u"%", 0},      {u"  12 5x", 125},
        {u"-3.5pt", -3.5}, {u"1e2%", 100}, {u"1e", 1}, {u"&H1F!", 31}, {u"&O17", 15},
        {u"abc", 0},    {u".5", 0.5},  {u"1,5", 1},   {u"+", 0},      {u"9.", 9},
        {u"2E", 2},     {u"12.5pt", 12.5},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(Vb::Val(QString::fromUtf16(text)), value) << QString::fromUtf16(text).toStdString();
    }
    EXPECT_THROW(Vb::Val(QStringLiteral("1e999")), RuntimeError);
}

// Plain whole numbers are read on a short road; the texts at its edges and
// just beyond them read as the full scan reads them.
TEST(VbNumeric, WholeNumbersReadTheSameOnEveryRoad) {
    const std::pair<const char16_t*, double> cases[] = {
        {u"0", 0},          {u"7", 7},         {u"-5", -5},        {u"+12", 12},
        {u"0012", 12},      {u"999999999", 999999999},   {u"-999999999", -999999999},
        {u"1234567890", 1234567890},   {u"-1234567890", -1234567890}, {u"12345678901", 12345678901.0}, {u"9999999999", 9999999999.0},
        {u" 12", 12},       {u"12 ", 12},      {u"1,234", 1234},   {u"１２", 12},
        {u"12.5", 12.5},    {u"1e3", 1000},    {u"-0.0", 0},
    };
    for (const auto& [text, value] : cases) {
        const QString t = QString::fromUtf16(text);
        EXPECT_EQ(Vb::TextToDouble(t), value) << t.toStdString();
        EXPECT_TRUE(Vb::IsNumeric(t)) << t.toStdString();
    }
    EXPECT_TRUE(std::signbit(Vb::TextToDouble(QStringLiteral("-0"))));
    EXPECT_FALSE(std::signbit(Vb::TextToDouble(QStringLiteral("+0"))));
    for (const char16_t* text : {u"", u"-", u"+", u"1-", u"12a", u"--1", u"+-1", u"1 2"}) {
        const QString t = QString::fromUtf16(text);
        EXPECT_FALSE(Vb::IsNumeric(t)) << t.toStdString();
        EXPECT_THROW(Vb::TextToDouble(t), RuntimeError) << t.toStdString();
    }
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
