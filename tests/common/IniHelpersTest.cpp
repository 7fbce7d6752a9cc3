/*
 * Runs the helpers that read and write layout and settings files, read registry strings, test
 * paths and make folders. The fixture tests put their input in place through a TestContext, pass
 * its `ctx` to the helper, then compare the out-parameter, the bytes on disk or the recorded
 * messages. Two results must be kept apart: the returned bool tells whether the call ran without
 * an unexpected error, while the out-parameter carries the answer. A missing key or a read-only
 * layout file is therefore still a true return without a message, and a false return goes with a
 * message that ends in the helper's name.
 */
#include "common/IniHelpers.h"

#include "fakes/TestContext.h"
#include "platform/system/CodePage.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class IniHelpersTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for every test, so files and messages never carry
    // over from one test to the next.
    TestContext t;

    // A key of nullopt asks for the key names of a section, and nullopt for both asks for the
    // section names. The size counts bytes, closing NUL included.
    QString Read(const OptText& section, const OptText& key, const QString& file,
                 std::int16_t size = 256) {
        // Starts with a text that no test expects, so an expected "" proves that the helper itself
        // emptied the value.
        QString value = "untouched";
        EXPECT_TRUE(GetLytString(t.ctx, section, key, file, size, value));
        return value;
    }
};

TEST_F(IniHelpersTest, GetLytStringReadsValuesAndNameLists) {
    const QString file = t.WriteFile("a.lay",
                                     "[config]\r\n"
                                     "Zoom=50   \r\n"
                                     "Path=C:\\img\\a.tif\r\n"
                                     "[1]\r\n"
                                     "FieldName=名前\r\n"
                                     "[2]\r\n");
    // The three blanks before the line end are not part of the value.
    EXPECT_EQ(Read("config", "Zoom", file), "50");
    // Section and key are matched without regard to case: "CONFIG" and "path" find [config] and
    // Path.
    EXPECT_EQ(Read("CONFIG", "path", file), "C:\\img\\a.tif");
    EXPECT_EQ(Read("1", "FieldName", file), QStringLiteral("名前"));
    // Section names: "config", NUL, "1", NUL, "2" - ten characters.
    const QString sections = Read(std::nullopt, std::nullopt, file, 2048);
    // The length is passed because fromUtf16 would otherwise stop at the first NUL. The literal is
    // split after each "\0" because "\01" would be read as one octal escape.
    EXPECT_EQ(sections, QString::fromUtf16(u"config\0" u"1\0" u"2", 10));
    EXPECT_EQ(Read("config", std::nullopt, file), QString::fromUtf16(u"Zoom\0Path", 9));
    // A section that exists without keys gives the same empty text as a missing one.
    EXPECT_EQ(Read("2", std::nullopt, file), "");
}

// File, section, key and name list are each missing in turn. All give a true return, an empty text
// and no message, so a caller cannot tell "missing" from "empty" by the result.
TEST_F(IniHelpersTest, GetLytStringReadsMissingThingsAsEmpty) {
    const QString file = t.WriteFile("a.lay", "[s]\r\nk=v\r\n");
    EXPECT_EQ(Read("s", "k", t.Path("missing.lay")), "");
    EXPECT_EQ(Read("x", "k", file), "");
    EXPECT_EQ(Read("s", "x", file), "");
    EXPECT_EQ(Read(std::nullopt, std::nullopt, t.Path("missing.lay")), "");
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(IniHelpersTest, GetLytStringCutsAtTheSizeOnACharacterBoundary) {
    // Both values take 40 bytes in the code page, as each あ needs two, so both exceed the 31 bytes
    // that a size of 32 leaves.
    const QString file = t.WriteFile("a.lay", QStringLiteral("[s]\r\nascii=%1\r\nwide=%2\r\n")
                                                  .arg(QString(40, u'x'), QString(20, u'あ')));
    EXPECT_EQ(Read("s", "ascii", file, 32), QString(31, u'x'));  // at most 31 bytes
    // 31 bytes of two-byte characters: 15 characters, never half of one.
    EXPECT_EQ(Read("s", "wide", file, 32), QString(15, u'あ'));
    // A size of 1 holds the closing NUL and no text.
    EXPECT_EQ(Read("s", "wide", file, 1), "");
    // A list cut short leaves room for its two closing NULs; the last name
    // is cut, and the result ends without NULs.
    const QString many = t.WriteFile("b.lay", "[aaaa]\r\n[bbbb]\r\n[cccc]\r\n");
    // Size 9 less two NULs leaves 7 characters: "aaaa", a NUL and "bb".
    EXPECT_EQ(Read(std::nullopt, std::nullopt, many, 9), QString::fromUtf16(u"aaaa\0bb", 7));
    // Size 7 leaves 5: "aaaa" and its NUL, and that trailing NUL is then dropped.
    EXPECT_EQ(Read(std::nullopt, std::nullopt, many, 7), "aaaa");
}

// The whole read has no buffer to fill: a value of 40,000 bytes (and one
// of 40,000 plus trailing blanks) and a list of 5,000 section names come
// back whole, without what the end of a value holds of blanks.
TEST_F(IniHelpersTest, GetLytWholeStringReadsValuesAndNameListsOfAnyLength) {
    // 20,000 two-byte characters make 40,000 bytes, more than the 32,767 that the 16-bit size of
    // Read can express.
    const QString wide(20000, u'字');
    QString text = QStringLiteral("[s]\r\nwide=%1\r\nblanks=%2   \r\n").arg(wide, QString(40000, u'x'));
    QStringList names;
    for (int i = 0; i < 5000; ++i) {
        names << QString::number(i);
        text += QStringLiteral("[%1]\r\n").arg(i);
    }
    const QString file = t.WriteFile("long.lay", text);
    const auto whole = [&](const OptText& section, const OptText& key) {
        QString value = "untouched";
        EXPECT_TRUE(GetLytWholeString(t.ctx, section, key, file, value));
        return value;
    };
    EXPECT_EQ(whole("s", "wide"), wide);
    EXPECT_EQ(whole("s", "blanks"), QString(40000, u'x'));
    EXPECT_EQ(whole("s", "missing"), "");
    // Names come back in file order, so "s" stands before the 5,000 numbers, with one NUL between
    // neighbours and none at the end.
    EXPECT_EQ(whole(std::nullopt, std::nullopt), QStringLiteral("s") + QChar(0) + names.join(QChar(0)));
    EXPECT_EQ(whole("s", std::nullopt), QString::fromUtf16(u"wide\0blanks", 11));
    // The sized read still fills its buffer only.
    EXPECT_EQ(Read("s", "wide", file, 2048), QString(1023, u'字'));
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(IniHelpersTest, WriteLayoutPropertyWritesEmptyValuesAndNeverDeletes) {
    const QString file = t.Path("w.lay");
    bool ok = false;
    ASSERT_TRUE(WriteLayoutProperty(t.ctx, "config", "A", "1", file, ok));
    EXPECT_TRUE(ok);
    // An empty text, and the null QString below, are values to store and not requests to remove
    // the key.
    ASSERT_TRUE(WriteLayoutProperty(t.ctx, "config", "A", "", file, ok));
    ASSERT_TRUE(WriteLayoutProperty(t.ctx, "config", "B", QString(), file, ok));
    EXPECT_TRUE(ok);
    // The second write of A replaced its line instead of adding another, and B went after it in
    // the same section.
    EXPECT_EQ(t.ReadBytes("w.lay"), QByteArray("[config]\r\nA=\r\nB=\r\n"));
}

TEST_F(IniHelpersTest, WriteLayoutPropertyIntoAReadOnlyFileGivesOkFalse) {
    const QString file = t.WriteFile("ro.lay", "[s]\r\nk=v\r\n");
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    // Starts true so that the false below must come from the helper. A refused write is reported
    // through `ok` alone, so callers have to check it as well as the return value.
    bool ok = true;
    EXPECT_TRUE(WriteLayoutProperty(t.ctx, "s", "k", "new", file, ok));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_EQ(t.ReadBytes("ro.lay"), QByteArray("[s]\r\nk=v\r\n"));
}

TEST(MakeNullTermBytes, GivesUtf16LowByteFirstAndOneZeroByte) {
    QByteArray bytes;
    ASSERT_TRUE(MakeNullTermBytes(QStringLiteral("Aあ"), bytes));
    // "A" is U+0041 and gives 41 00, あ is U+3042 and gives 42 30, and one zero byte closes the
    // text: five bytes, with the length passed because zeros stand among them.
    EXPECT_EQ(bytes, QByteArray("A\0\x42\x30\0", 5));
    // `bytes` still holds the previous result, so this also shows that old content is replaced. No
    // text and a null text both give the closing byte alone.
    ASSERT_TRUE(MakeNullTermBytes(std::nullopt, bytes));
    EXPECT_EQ(bytes, QByteArray("\0", 1));
    ASSERT_TRUE(MakeNullTermBytes(QString(), bytes));
    EXPECT_EQ(bytes, QByteArray("\0", 1));
}

TEST_F(IniHelpersTest, GetIniValueReadsTextsAndWholeNumbers) {
    const QString file = t.WriteFile("e.ini",
                                     "[Editor]\r\n"
                                     "Empty=\r\n"
                                     "Twelve=12\r\n"
                                     "Padded=  7  \r\n"
                                     "Half=2.5\r\n"
                                     "HalfOdd=3.5\r\n"
                                     "Letters=abc\r\n"
                                     "Huge=3000000000\r\n");
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Blanks around a number are
    // ignored, and an empty or missing value counts as 0.
    struct Case {
        const char* key;
        std::int32_t number;
    } cases[] = {{"Empty", 0}, {"Twelve", 12}, {"Padded", 7}, {"Half", 2}, {"HalfOdd", 4}, {"Missing", 0}};
    for (const Case& c : cases) {
        std::int32_t number = -1;
        QString text = "untouched";
        ASSERT_TRUE(GetIniValue(t.ctx, file, "Editor", c.key, IniKind::Number, number, text)) << c.key;
        EXPECT_EQ(number, c.number) << c.key;
        // The kind selects which out-parameter is written; the other keeps its content, as
        // `number` does in the Text read below.
        EXPECT_EQ(text, "untouched");
    }
    std::int32_t number = 99;
    QString text;
    ASSERT_TRUE(GetIniValue(t.ctx, file, "Editor", "Letters", IniKind::Text, number, text));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(number, 99);
    EXPECT_TRUE(t.messages->calls.empty());

    // "abc" is no number, and 3000000000 exceeds the 32-bit maximum of 2147483647. Both calls fail
    // with a message of their own and leave `number` at 99.
    EXPECT_FALSE(GetIniValue(t.ctx, file, "Editor", "Letters", IniKind::Number, number, text));
    EXPECT_FALSE(GetIniValue(t.ctx, file, "Editor", "Huge", IniKind::Number, number, text));
    EXPECT_EQ(number, 99);
    EXPECT_EQ(t.messages->Texts(),
              QStringList({QStringLiteral("型が一致しません。 GetIniValue"),
                           QStringLiteral("オーバーフローしました。 GetIniValue")}));
}

TEST_F(IniHelpersTest, SetCurDirRemembersTheFolderInTheEditorSettings) {
    ASSERT_TRUE(SetCurDir(t.ctx, "/data/images"));
    EXPECT_EQ(t.ReadBytes("EditorInfo.ini"), QByteArray("[Editor]\r\nCurrentPath=/data/images\r\n"));
}

TEST_F(IniHelpersTest, GetRegStringCutsAtTheFirstNulAndGivesEmptyForMissing) {
    // The C++ escape "\\0" puts a backslash and a zero into the registry text, which the quoted
    // value then yields as a NUL, so "Cut" reads as "abc".
    t.SetRegistry(
        "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\n"
        "DataPath=/srv/ワーク\r\n"
        "Cut=\"abc\\0def\"\r\n");
    const QString key = "SOFTWARE\\ORVIK\\PelmaSolution\\Velmora";
    EXPECT_EQ(GetRegString(t.ctx, HKEY_LOCAL_MACHINE, key, "DataPath"), QStringLiteral("/srv/ワーク"));
    EXPECT_EQ(GetRegString(t.ctx, HKEY_LOCAL_MACHINE, key, "Cut"), "abc");
    EXPECT_EQ(GetRegString(t.ctx, HKEY_LOCAL_MACHINE, key, "Missing"), "");
    EXPECT_EQ(GetRegString(t.ctx, HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing", "DataPath"), "");
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(IniHelpersTest, CheckFileExistIsTrueOnlyForFiles) {
    const QString file = t.WriteFile("f.txt", "x");
    const std::pair<QString, bool> cases[] = {
        {file, true}, {t.dir.path(), false}, {"", false}, {t.Path("none.txt"), false}};
    for (const auto& [path, expected] : cases) {
        // Starting from the opposite answer makes the check fail if the helper leaves `exists`
        // alone.
        bool exists = !expected;
        ASSERT_TRUE(CheckFileExist(t.ctx, path, exists));
        EXPECT_EQ(exists, expected) << path.toStdString();
    }
}

TEST_F(IniHelpersTest, MakeDefaultFolderCreatesOnlyTheLastLevel) {
    ASSERT_TRUE(MakeDefaultFolder(t.ctx, "TEMP"));
    EXPECT_TRUE(QDir(t.Path("TEMP")).exists());
    ASSERT_TRUE(MakeDefaultFolder(t.ctx, "TEMP"));  // exists: nothing to do
    // Works only because TEMP was made above; the parent has to exist before its subfolder.
    ASSERT_TRUE(MakeDefaultFolder(t.ctx, "TEMP\\sub"));  // the system's separator
    EXPECT_TRUE(QDir(t.Path("TEMP/sub")).exists());
    // Must come before the failing call, since messages accumulate over the test.
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_FALSE(MakeDefaultFolder(t.ctx, "LAY/missing/leaf"));
    EXPECT_EQ(t.messages->Texts(), QStringList({QStringLiteral("パスが見つかりません。 MakeDefaultFolder")}));
}

// The last dot is searched in the whole path, so a dot in a folder name counts when the file name
// has none: "/work/a.b/file" gives "b/file".
TEST(GetFileExt, TakesTheTextAfterTheLastDotInLowerCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\img\\page.TIF", "tif"},
        {"/work/a.b/file", "b/file"},
        {"name.", ""},
        {"name", ""},
        {"a.tar.GZ", "gz"},
    };
    for (const auto& [path, ext] : cases) EXPECT_EQ(GetFileExt(path), ext) << path;
}

}  // namespace
