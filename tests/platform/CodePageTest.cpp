#include "platform/system/CodePage.h"

#include <QStringList>

#include <iconv.h>

#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct ByteCase {
    const char16_t* text;
    qsizetype bytes;
};

TEST(CodePage, ByteLengthCountsDoubleAndSingleByteCharacters) {
    const ByteCase cases[] = {
        {u"", 0},
        {u"abc", 3},
        {u"ｱｲｳ", 3},          // half-width katakana: one byte each
        {u"あいう", 6},       // full-width: two bytes each
        {u"ＭＳ Ｐゴシック", 15},
        {u"※システム日付", 14},
        {u"A漢ｶ", 4},
    };
    for (const ByteCase& c : cases) {
        EXPECT_EQ(CodePage::ByteLength(QString::fromUtf16(c.text)), c.bytes)
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(CodePage, RoundTripsJapaneseText) {
    const QString text = QStringLiteral("文字 画像 直線 四角 円 スタンプ ﾌｨｰﾙﾄﾞ優先 ～");
    EXPECT_EQ(CodePage::FromSystem(CodePage::ToSystem(text)), text);
}

TEST(CodePage, UnrepresentableCharactersBecomeQuestionMarks) {
    // An emoji (a surrogate pair) is one character and one "?".
    EXPECT_EQ(CodePage::ToSystem(QString::fromUtf16(u"a\U0001F600b")), QByteArray("a?b"));
    EXPECT_EQ(CodePage::ToSystem(QString::fromUtf16(u"\u00e9")), QByteArray("?"));
}

// Whether a text has a place in the code page, so that a writer can refuse
// it instead of storing "?" (a real "?" is of course fine).
TEST(CodePage, EncodableTellsWhetherEveryCharacterHasAPlace) {
    EXPECT_TRUE(CodePage::Encodable(QStringLiteral("請求書 ﾃｽﾄ ABC ?")));
    EXPECT_TRUE(CodePage::Encodable(QString()));
    for (const QString& text : {QString::fromUtf16(u"caf\u00e9"), QString::fromUtf16(u"a\U0001F600"),
                                QString(QChar(0xD800))}) {
        EXPECT_FALSE(CodePage::Encodable(text)) << text.toStdString();
        bool exact = true;
        EXPECT_TRUE(CodePage::ToSystem(text, exact).contains('?'));
        EXPECT_FALSE(exact);
    }
}

TEST(CodePage, InvalidBytesDecodeToAVisibleMark) {
    // A lone lead byte at the end is cut; it must not vanish silently.
    const QString decoded = CodePage::FromSystem(QByteArray("ab\x82", 3));
    EXPECT_EQ(decoded, QString::fromUtf16(u"ab\u30FB"));
}

TEST(CodePage, DecodesToAgreesWithDecoding) {
    const QByteArray samples[] = {
        "", "abc", "\x82\xA0\x82\xA2", "a\x82", "\x82\x20", "\xFF\xFEx", "\xB1\xB2",
        "\xED\x40", "\xFA\x5C", "\x88\x9F\x82", "\x81\x45",
    };
    for (const QByteArray& bytes : samples) {
        const QString decoded = CodePage::FromSystem(bytes);
        EXPECT_TRUE(CodePage::DecodesTo(bytes, decoded)) << bytes.toHex().toStdString();
        // Another text: one unit more or less, or one unit changed.
        EXPECT_FALSE(CodePage::DecodesTo(bytes, decoded + u'x')) << bytes.toHex().toStdString();
        if (!decoded.isEmpty()) {
            EXPECT_FALSE(CodePage::DecodesTo(bytes, decoded.chopped(1))) << bytes.toHex().toStdString();
            QString changed = decoded;
            changed.back() = QChar(changed.back().unicode() ^ 1);
            EXPECT_FALSE(CodePage::DecodesTo(bytes, changed)) << bytes.toHex().toStdString();
        }
    }
}

TEST(CodePage, CharBoundaryPrefixNeverSplitsADoubleByteCharacter) {
    const QByteArray bytes = CodePage::ToSystem(QStringLiteral("aあいｱ"));  // 1+2+2+1
    EXPECT_EQ(CodePage::CharBoundaryPrefix(bytes, 0), 0);
    EXPECT_EQ(CodePage::CharBoundaryPrefix(bytes, 1), 1);
    EXPECT_EQ(CodePage::CharBoundaryPrefix(bytes, 2), 1);  // would split あ
    EXPECT_EQ(CodePage::CharBoundaryPrefix(bytes, 3), 3);
    EXPECT_EQ(CodePage::CharBoundaryPrefix(bytes, 4), 3);
    EXPECT_EQ(CodePage::CharBoundaryPrefix(bytes, 5), 5);
    EXPECT_EQ(CodePage::CharBoundaryPrefix(bytes, 6), 6);
    EXPECT_EQ(CodePage::CharBoundaryPrefix(bytes, 100), 6);
}

// Lead bytes of both ranges, 0x81-0x9F and 0xE0-0xFC: second-level kanji
// (0xE0-0xEA), the NEC-selected and IBM extensions (0xED-0xEE, 0xFA-0xFC) and
// the user-defined area (0xF0-0xF9).
TEST(CodePageLeadBytes, EveryLeadByteStartsATwoByteCharacter) {
    const struct {
        unsigned char lead;
        bool isLead;
    } bytes[] = {
        {0x00, false}, {0x40, false}, {0x7F, false}, {0x80, false}, {0x81, true},
        {0x9F, true},  {0xA0, false}, {0xA1, false}, {0xDF, false}, {0xE0, true},
        {0xEA, true},  {0xEF, true},  {0xF0, true},  {0xFA, true},  {0xFC, true},
        {0xFD, false}, {0xFF, false},
    };
    for (const auto& b : bytes) EXPECT_EQ(CodePage::IsLeadByte(b.lead), b.isLead) << int{b.lead};

    const struct {
        const char* bytes;
        char16_t character;
    } characters[] = {
        {"\x88\x9F", u'亜'},    {"\x9F\xFC", u'滌'},    {"\xE0\x40", u'漾'},
        {"\xEA\xA4", u'熙'},    {"\xED\x40", u'纊'},    {"\xEE\xEF", u'ⅰ'},
        {"\xF0\x40", u'\uE000'}, {"\xF9\xFC", u'\uE757'}, {"\xFA\x40", u'ⅰ'},
        {"\xFB\xFC", u'髙'},    {"\xFC\x4B", u'黑'},
    };
    for (const auto& c : characters) {
        SCOPED_TRACE(testing::Message() << std::hex << int{static_cast<unsigned char>(c.bytes[0])});
        const QByteArray two(c.bytes, 2);
        EXPECT_EQ(CodePage::FromSystem(two), QString(QChar(c.character)));
        // Between single-byte characters, the cut never falls inside it.
        const QByteArray text = "a" + two + "b";
        EXPECT_EQ(CodePage::CharBoundaryPrefix(text, 2), 1);
        EXPECT_EQ(CodePage::CharBoundaryPrefix(text, 3), 3);
        EXPECT_EQ(CodePage::CharBoundaryPrefix(two + two, 3), 2);
    }
    // The characters that have one code come back to it.
    EXPECT_EQ(CodePage::ToSystem(QStringLiteral("漾熙髙黑\uE000")),
              QByteArray("\xE0\x40\xEA\xA4\xFB\xFC\xFC\x4B\xF0\x40"));
}

TEST(CodePage, ALoneSurrogateIsOneQuestionMarkAndTheNextCharacterIsKept) {
    const QByteArray nichi = CodePage::ToSystem(QStringLiteral("日"));
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(QChar(0xDBFF)) + QStringLiteral("日"), "?" + nichi},  // high half, then a character
        {QString(QChar(0xDC00)) + QStringLiteral("a"), "?a"},           // low half first
        {QStringLiteral("a") + QChar(0xD800), "a?"},                    // high half at the end
        {QString(QChar(0xD800)) + QChar(0xD800) + QChar(0xDC00), "??"},  // lone half, then a pair
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodePage::ToSystem(c.text), c.bytes) << c.bytes.toHex().toStdString();
    }
}

TEST(CodePage, DecodingFollowsTheConverterByteForByte) {
    // A lead byte followed by a byte that ends no character gives "・" and
    // the byte after it is read on its own; a character with two codes
    // reads the same from both.
    EXPECT_EQ(CodePage::FromSystem(QByteArray("\x82\n\x85\x40x", 5)),
              QString::fromUtf16(u"\u30FB\n\u30FB@x"));
    EXPECT_EQ(CodePage::FromSystem(QByteArray("\xED\x40\xFA\x5C")), QString::fromUtf16(u"\u7E8A\u7E8A"));
    EXPECT_EQ(CodePage::ToSystem(QString::fromUtf16(u"\u7E8A")), QByteArray("\xFA\x5C"));
    // Every ASCII text stands as it is, both ways.
    QByteArray ascii;
    for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
    EXPECT_EQ(CodePage::ToSystem(CodePage::FromSystem(ascii)), ascii);
    EXPECT_EQ(CodePage::FromSystem(ascii).size(), 0x80);
}

// What the converter makes of one byte, or of a lead byte and the byte
// after it: its character, or nothing when it makes none.
std::optional<char16_t> Converted(const char* in, size_t size) {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    char out[8];
    char* from = const_cast<char*>(in);
    char* to = out;
    size_t left = size;
    size_t room = sizeof out;
    const size_t done = iconv(cd, &from, &left, &to, &room);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1) || left != 0 || sizeof out - room != 2) return std::nullopt;
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
    // A pair never stands for NUL; the byte 0 alone does.
    if ((unit == 0 && size == 2) || (unit >= 0xD800 && unit <= 0xDFFF)) return std::nullopt;
    return unit;
}

// Every pair of a lead byte and another byte decodes as the converter makes
// it: its character, or "・" and the second byte read on its own. The pairs
// are decoded by several threads at once, each from another lead byte on.
TEST(CodePageLeadBytes, EveryPairDecodesAsTheConverterMakesItFromAnyThread) {
    std::vector<int> leads;
    for (int b = 0x81; b <= 0xFC; ++b) {
        if (CodePage::IsLeadByte(static_cast<unsigned char>(b))) leads.push_back(b);
    }
    QStringList expected;
    for (const int lead : leads) {
        for (int second = 0; second < 256; ++second) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(second)};
            if (const std::optional<char16_t> c = Converted(pair, 2)) {
                expected << QString(QChar(*c));
                continue;
            }
            const char alone[1] = {static_cast<char>(second)};
            const std::optional<char16_t> c = Converted(alone, 1);
            expected << QString::fromUtf16(u"\u30FB") + (c ? QString(QChar(*c)) : QString::fromUtf16(u"\u30FB"));
        }
    }
    constexpr int kThreads = 4;
    std::vector<QStringList> decoded(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            QStringList& mine = decoded[static_cast<size_t>(t)];
            for (qsizetype i = 0; i < expected.size(); ++i) mine << QString();
            const size_t start = leads.size() * static_cast<size_t>(t) / kThreads;
            for (size_t k = 0; k < leads.size(); ++k) {
                const size_t l = (start + k) % leads.size();
                for (int second = 0; second < 256; ++second) {
                    const char pair[2] = {static_cast<char>(leads[l]), static_cast<char>(second)};
                    mine[static_cast<qsizetype>(l * 256 + static_cast<size_t>(second))] =
                        CodePage::FromSystem(QByteArrayView(pair, 2));
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (qsizetype i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(decoded[static_cast<size_t>(t)][i], expected[i])
                << "thread " << t << ", bytes " << std::hex << leads[static_cast<size_t>(i / 256)] << " " << i % 256;
        }
    }
}

}  // namespace
