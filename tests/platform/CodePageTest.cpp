#include "platform/system/CodePage.h"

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

TEST(CodePage, InvalidBytesDecodeToAVisibleMark) {
    // A lone lead byte at the end is cut; it must not vanish silently.
    const QString decoded = CodePage::FromSystem(QByteArray("ab\x82", 3));
    EXPECT_EQ(decoded, QString::fromUtf16(u"ab\u30FB"));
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

}  // namespace
