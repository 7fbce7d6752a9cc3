/*
 * Tests decimal rounding, the pixel to point conversion, the trimming of trailing NULs and blanks,
 * and the measuring of text. Most tests run a table of cases through one helper, which takes the
 * context and gives its result through an out-parameter. Floating-point results are compared
 * exactly, so a change in the order of the arithmetic can fail a test even if the result looks
 * equal when printed.
 */
#include "common/Rounding.h"
#include "common/TextHelpers.h"
#include "fakes/TestContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Mode 0 rounds to the nearest with halves going up, so 2.5 gives 3 and -2.5 gives -2. Mode 1 goes
// down, -12.34 to -12.4, and mode 2 goes up, -12.39 to -12.3.
struct DecCase {
    double value;
    std::uint8_t mode;
    std::int16_t digits;
    double expected;
};

TEST(CalcDecPoint, RoundsInItsThreeModesExactlyAsTheDoubleArithmeticGives) {
    const DecCase cases[] = {
        {2.5, 0, 0, 3},
        {-2.5, 0, 0, -2},
        {-2.6, 0, 0, -3},
        {12.34, 1, 1, 12.3},
        {-12.34, 1, 1, -12.4},
        {12.31, 2, 1, 12.4},
        {-12.39, 2, 1, -12.3},
        {1.005, 0, 2, 1},                   // 100 * 1.005 is 100.49999999999999
        {1.15, 0, 1, 0.1 * 12},             // 1.2000000000000002, not 1.2
        {0.125, 0, 2, 0.13},
        {0.0, 0, 0, 0},
        {123.456, 0, -1, 120},              // negative digits round to tens
        {-0.4, 0, 0, -0.0},
    };
    TestContext t;
    for (const DecCase& c : cases) {
        double result = -999;
        ASSERT_TRUE(CalcDecPoint(t.ctx, c.value, result, c.mode, c.digits));
        // Exact equality fixes the way of scaling back: 1.15 becomes 11.5, then 12, and 0.1 * 12
        // is not the double that 12 / 10 gives. Positive and negative zero compare equal here.
        EXPECT_EQ(result, c.expected) << c.value << " mode " << int(c.mode) << " digits " << c.digits;
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST(CalcDecPoint, AnotherModeScalesWithoutRounding) {
    TestContext t;
    double result = 0;
    ASSERT_TRUE(CalcDecPoint(t.ctx, 1.15, result, 5, 1));
    // Written as the same two multiplications, since scaling up and back need not return exactly
    // 1.15.
    EXPECT_EQ(result, 0.1 * (10.0 * 1.15));
}

TEST(CalcDecPoint, AFloatingPointFaultIsAnUnexpectedError) {
    TestContext t;
    double result = 7;
    // 1e300 scaled by 10 to the 10th would be 1e310, beyond the largest double of about 1.8e308.
    // In the next call the factor, 10 to the 400th, is itself too large.
    EXPECT_FALSE(CalcDecPoint(t.ctx, 1e300, result, 0, 10));
    EXPECT_FALSE(CalcDecPoint(t.ctx, 1.0, result, 0, 400));
    EXPECT_FALSE(CalcDecPoint(t.ctx, std::nan(""), result, 0, 0));
    // None of the failed calls touched the result.
    EXPECT_EQ(result, 7);
    ASSERT_EQ(t.messages->calls.size(), 3u);
    EXPECT_EQ(t.messages->Texts()[0], QStringLiteral("オーバーフローしました。 CalcDecPoint"));
}

TEST(GetStdFontSizePt, GivesPointsToTheNearestHalfPoint) {
    // One pixel is 0.75 points, and a value halfway between two steps goes up: 11 pixels are 8.25
    // points and give 8.5.
    const std::pair<std::int16_t, float> cases[] = {
        {1, 1.0f}, {10, 7.5f}, {11, 8.5f}, {13, 10.0f}, {15, 11.5f}, {16, 12.0f}, {0, 0.0f},
    };
    TestContext t;
    for (const auto& [px, expected] : cases) {
        float pt = -1;
        ASSERT_TRUE(GetStdFontSizePt(t.ctx, px, pt));
        EXPECT_EQ(pt, expected) << px;
    }
}

TEST(DeleteLastNULL, RemovesOnlyTrailingNulsAndBlanks) {
    // Trimming stops at the first other character from the end, so leading and inner NULs and
    // blanks stay. The lengths are passed because the texts contain NULs.
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {QString::fromUtf16(u"\0 \0", 3), QString()},
        {QString::fromUtf16(u"ab \0 ", 5), QStringLiteral("ab")},
        {QString::fromUtf16(u" \0ab", 4), QString::fromUtf16(u" \0ab", 4)},
        {QString::fromUtf16(u"a\0b\0\0", 5), QString::fromUtf16(u"a\0b", 3)},
        {QStringLiteral("あ　"), QStringLiteral("あ　")},  // a full-width blank stays
    };
    TestContext t;
    for (const auto& [in, expected] : cases) {
        QString out = "x";
        ASSERT_TRUE(DeleteLastNULL(t.ctx, in, out));
        EXPECT_EQ(out, expected);
    }
}

TEST(DeleteLastNULL, HasNoLengthLimit) {
    TestContext t;
    const QString longText = QString(40000, u'a') + QStringLiteral("  ");
    QString out;
    ASSERT_TRUE(DeleteLastNULL(t.ctx, longText, out));
    EXPECT_EQ(out.size(), 40000);
}

TEST(GetStringSize, CountsCharactersOrCodePageBytes) {
    // In the code page, ASCII and half-width katakana take one byte and kanji two, so "A文ｱ" has 1
    // + 2 + 1 = 4 bytes.
    struct Case {
        QString text;
        std::int32_t chars;
        std::int32_t bytes;
    } cases[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {QStringLiteral("ｱｲｳｴｵ"), 5, 5},
        {QStringLiteral("文字列"), 3, 6},
        {QStringLiteral("A文ｱ"), 3, 4},
    };
    TestContext t;
    for (const Case& c : cases) {
        std::int32_t n = -1;
        ASSERT_TRUE(GetStringSize(t.ctx, c.text, n, false));
        EXPECT_EQ(n, c.chars);
        // The last argument switches from characters to bytes.
        ASSERT_TRUE(GetStringSize(t.ctx, c.text, n, true));
        EXPECT_EQ(n, c.bytes);
    }
}

}  // namespace
