#include "platform/system/IniStore.h"

#include "fakes/TestContext.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/CodePage.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr uid_t kNobody = 65534;

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Runs `scenario` in a child process without privileges (a privileged test
// run becomes "nobody" there, so that permission bits bind it); true when
// the scenario returned true.
bool RunUnprivileged(const std::function<bool()>& scenario) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(2);
        }
        ::_exit(scenario() ? 0 : 1);
    }
    const int status = WaitFor(pid);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class IniStoreTest : public ::testing::Test {
protected:
    TestContext t;
    IniStore store;

    QString Value(const QString& file, const QString& section, const QString& key) {
        QString v;
        store.Read(file, section, key, v);
        return v;
    }
};

TEST_F(IniStoreTest, ReadsWithCaseInsensitiveNamesTrimmedValuesAndFirstDuplicate) {
    const QString file = t.WriteFile("a.ini",
                                     "[Config]\r\n"
                                     "  Zoom =  50  \r\n"
                                     "zoom=99\r\n"
                                     "Name=ＭＳ 明朝\r\n"
                                     "[config]\r\n"
                                     "Other=1\r\n");
    EXPECT_EQ(Value(file, "CONFIG", "ZOOM"), "50");
    EXPECT_EQ(Value(file, "config", "name"), QStringLiteral("ＭＳ 明朝"));
    // The second [config] section is not looked at: the first one wins.
    QString v;
    EXPECT_FALSE(store.Read(file, "config", "Other", v));
    EXPECT_EQ(store.SectionNames(file), QStringList({"Config"}));
    EXPECT_EQ(store.KeyNames(file, "config"), QStringList({"Zoom", "Name"}));
    // It is named among the sections no read reaches, as it is written.
    EXPECT_EQ(store.RepeatedSectionNames(file), QStringList({"config"}));
}

// A value is the text before its first NUL, without blanks at its ends, so
// that a value read and written back reads back the same.
TEST_F(IniStoreTest, AValueEndsAtItsFirstNulAndReadsBackAsWritten) {
    struct Case {
        QByteArray line;
        QString value;
    };
    const Case cases[] = {
        {QByteArray("Font=\0\t\0", 8), ""},
        {QByteArray("Font=ab \0cd", 11), "ab"},
        {QByteArray("Font=  a\0", 9), "a"},
        {QByteArray("Font=a b\t", 9), "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toHex().constData());
        const QString file = t.WriteBytes("nul.ini", "[S]\r\n" + c.line + "\r\nNext=1\r\n");
        store.Invalidate();
        EXPECT_EQ(Value(file, "S", "Font"), c.value);
        EXPECT_EQ(Value(file, "S", "Next"), "1");
        ASSERT_TRUE(store.Write(file, "S", "Font", Value(file, "S", "Font")));
        store.Invalidate();
        EXPECT_EQ(Value(file, "S", "Font"), c.value);
    }
}

TEST_F(IniStoreTest, FindsTheFirstOfEachKeyInAnyOrderOfReading) {
    const QString file = t.WriteFile("order.ini",
                                     "[one]\r\n"
                                     "a=1\r\n"
                                     "b=2\r\n"
                                     "A=dup\r\n"
                                     "empty=\r\n"
                                     "位置X=jp\r\n"
                                     "[two]\r\n"
                                     "a=21\r\n"
                                     "c=23\r\n");
    const struct {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;  // nullptr: not found
    } reads[] = {
        {u"one", u"a", u"1"},    {u"one", u"b", u"2"},      {u"one", u"a", u"1"},
        {u"one", u"A", u"1"},    {u"one", u"empty", u""},   {u"one", u"位置X", u"jp"},
        {u"one", u"位置x", u"jp"}, {u"two", u"a", u"21"},    {u"one", u"c", nullptr},
        {u"two", u"C", u"23"},   {u"two", u"b", nullptr},   {u"ONE", u"B", u"2"},
        {u"one", u"a ", nullptr},
    };
    QString value = QStringLiteral("a text of the caller's");
    const QString shared = value;
    for (const auto& r : reads) {
        const QString where = QString::fromUtf16(r.section) + "/" + QString::fromUtf16(r.key);
        EXPECT_EQ(store.Read(file, QString::fromUtf16(r.section), QString::fromUtf16(r.key), value),
                  r.value != nullptr)
            << where.toStdString();
        EXPECT_EQ(value, r.value ? QString::fromUtf16(r.value) : QString()) << where.toStdString();
        EXPECT_EQ(value.isNull(), r.value == nullptr) << where.toStdString();
    }
    EXPECT_EQ(shared, "a text of the caller's");
}

// A reader that asks for every line's own name in the order of the file
// gets the first line of each key, also where a later line names the key
// with other letter case, other full-width letter case or the other code of
// a character the code page holds twice (0xED40 and 0xFA5C are both "纊").
TEST_F(IniStoreTest, ALaterLineOfAKeyNeverAnswersAReaderInFileOrder) {
    const QByteArray bytes = CodePage::ToSystem(QStringLiteral(
                                 "[s]\r\n"
                                 "a=1\r\n"
                                 "b=2\r\n"
                                 "A=3\r\n"
                                 "Ｋ=4\r\n"
                                 "ｋ=5\r\n")) +
                             "\xED\x40=6\r\n\xFA\x5C=7\r\n[t]\r\na=8\r\na=9\r\n";
    const QString file = t.WriteBytes("dup.ini", bytes);
    const struct {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
    } reads[] = {
        {u"s", u"a", u"1"}, {u"s", u"b", u"2"},  {u"s", u"A", u"1"}, {u"s", u"Ｋ", u"4"},
        {u"s", u"ｋ", u"4"}, {u"s", u"纊", u"6"}, {u"s", u"纊", u"6"}, {u"t", u"a", u"8"},
        {u"t", u"a", u"8"},
    };
    for (int pass = 0; pass < 2; ++pass) {  // a fresh store, and one that has searched
        IniStore fresh;
        IniStore& reader = pass == 0 ? fresh : store;
        if (pass == 1) Value(file, "t", "a");
        for (const auto& r : reads) {
            QString value;
            reader.Read(file, QString::fromUtf16(r.section), QString::fromUtf16(r.key), value);
            EXPECT_EQ(value, QString::fromUtf16(r.value)) << pass << " " << QString::fromUtf16(r.key).toStdString();
        }
    }
    EXPECT_EQ(store.KeyNames(file, "s"), QStringList({"a", "b", "Ｋ", QStringLiteral("纊")}));
    EXPECT_EQ(store.KeyNames(file, "t"), QStringList({"a"}));
    // A write goes to the first line; the later ones stay as they were.
    ASSERT_TRUE(store.Write(file, "s", QStringLiteral("ｋ"), "40"));
    EXPECT_EQ(Value(file, "s", QStringLiteral("Ｋ")), "40");
    EXPECT_TRUE(CodePage::FromSystem(t.ReadBytes("dup.ini")).contains(QStringLiteral("\r\nｋ=40\r\nｋ=5\r\n")));
}

// Sections that hold the same keys, in the same order or in another, with
// blanks around a name or a repeat of it: each key is found by any letter
// case in any order of reading, and only where its section has it.
TEST_F(IniStoreTest, SectionsOfTheSameKeysKeepEachKeyApart) {
    const QString file = t.WriteBytes("same.ini", CodePage::ToSystem(QStringLiteral(
                                                      "[p]\r\na=1\r\n位置X=2\r\nc=3\r\n"
                                                      "[q]\r\na=11\r\n位置X=12\r\nc=13\r\n"
                                                      "[r]\r\nc=23\r\na=21\r\n位置X=22\r\n"
                                                      "[s]\r\n a =31\r\na=32\r\n位置x=33\r\nc=34\r\n"
                                                      "[t]\r\n位置X=42\r\nc\t=43\r\n")));
    const struct {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;  // nullptr: not found
    } reads[] = {
        {u"t", u"c", u"43"},    {u"t", u"a", nullptr},  {u"t", u"位置x", u"42"}, {u"s", u"位置X", u"33"},
        {u"s", u"C", u"34"},    {u"s", u"a", u"31"},    {u"r", u"位置X", u"22"}, {u"r", u"c", u"23"},
        {u"r", u"A", u"21"},    {u"q", u"c", u"13"},    {u"q", u"a", u"11"},    {u"q", u"位置X", u"12"},
        {u"p", u"位置X", u"2"}, {u"p", u"c", u"3"},     {u"p", u"a", u"1"},
    };
    IniStore reader;
    for (const auto& r : reads) {
        const QString where = QString::fromUtf16(r.section) + "/" + QString::fromUtf16(r.key);
        QString value;
        EXPECT_EQ(reader.Read(file, QString::fromUtf16(r.section), QString::fromUtf16(r.key), value),
                  r.value != nullptr)
            << where.toStdString();
        EXPECT_EQ(value, r.value ? QString::fromUtf16(r.value) : QString()) << where.toStdString();
    }
    EXPECT_EQ(reader.KeyNames(file, "s"), QStringList({"a", QStringLiteral("位置x"), "c"}));
}

// Among many keys of a section a repeated key is found wherever it stands,
// the first of it answers, and KeyNames lists each key once.
TEST_F(IniStoreTest, ARepeatedKeyAmongManyIsDroppedWhereverItStands) {
    QByteArray bytes = "[many]\r\n";
    for (int k = 0; k < 600; ++k) bytes += "Key" + QByteArray::number(k) + "=" + QByteArray::number(k) + "\r\n";
    for (const int k : {599, 0, 300}) bytes += "KEY" + QByteArray::number(k) + "=again\r\n";
    bytes += "Key0=third\r\nLast=end\r\n";
    const QString file = t.WriteBytes("many.ini", bytes);
    const QStringList names = store.KeyNames(file, "many");
    ASSERT_EQ(names.size(), 601);
    EXPECT_EQ(names.back(), "Last");
    EXPECT_EQ(names.count("Key300"), 1);
    for (const int k : {0, 300, 599}) EXPECT_EQ(Value(file, "many", "key" + QString::number(k)), QString::number(k));
    EXPECT_EQ(Value(file, "many", "Last"), "end");
}

// A file written anew through the same store (as the save flow writes its
// buffer file, deleted first) holds only what the new writes put there, in
// their order, whatever the earlier content of the store's copy was: lines
// of every length, one longer than the blocks lines are kept in, keys
// written over many times.
TEST_F(IniStoreTest, AFileWrittenAgainHoldsOnlyItsNewLines) {
    const QString file = t.Path("again.ini");
    const auto writeAll = [&](int sections, int keys, const QString& tag) {
        QByteArray expected;
        IniStore::Batch batch(store);
        for (int s = 0; s < sections; ++s) {
            expected += "[" + QByteArray::number(s) + "]\r\n";
            for (int k = 0; k < keys; ++k) {
                const QString value = k == 3 && s == 1 ? QString(100000, u'字')
                                                       : tag + QString::number(s * 1000 + k);
                // Written over on the way: only the last value counts.
                for (int over = 0; over < (k == 0 ? 50 : 1); ++over) {
                    EXPECT_TRUE(store.Write(file, QString::number(s), QStringLiteral("キー%1").arg(k),
                                            over == 49 || k != 0 ? value : QString(2000, u'x')));
                }
                expected += CodePage::ToSystem(QStringLiteral("キー%1=").arg(k) + value) + "\r\n";
            }
        }
        EXPECT_TRUE(batch.End());
        return expected;
    };
    // Each file is written before it is read: the order in which the
    // arguments of a call are evaluated is the compiler's.
    const QByteArray first = writeAll(40, 60, "first");
    EXPECT_EQ(t.ReadBytes("again.ini"), first);
    QFile::remove(file);
    const QByteArray second = writeAll(3, 5, "second");
    EXPECT_EQ(t.ReadBytes("again.ini"), second);
    QFile::remove(file);
    const QByteArray third = writeAll(50, 80, "third");
    EXPECT_EQ(t.ReadBytes("again.ini"), third);
    EXPECT_EQ(IniStore().KeyNames(file, "49").size(), 80);
}

TEST_F(IniStoreTest, MissingFileSectionOrKeyReadAsNotFound) {
    const QString file = t.WriteFile("a.ini", "[s]\r\nk=v\r\n");
    QString v = "x";
    EXPECT_FALSE(store.Read(t.Path("missing.ini"), "s", "k", v));
    EXPECT_TRUE(v.isEmpty());
    EXPECT_FALSE(store.Read(file, "t", "k", v));
    EXPECT_FALSE(store.Read(file, "s", "j", v));
    EXPECT_TRUE(store.SectionNames(t.Path("missing.ini")).isEmpty());
}

TEST_F(IniStoreTest, RewritesInPlaceAppendsKeysToTheirSectionAndSectionsToTheFile) {
    const QString file = t.WriteFile("a.ini",
                                     "; comment\r\n"
                                     "[one]\r\n"
                                     "a=1\r\n"
                                     "b=2\r\n"
                                     "\r\n"
                                     "[two]\r\n"
                                     "c=3\r\n");
    ASSERT_TRUE(store.Write(file, "ONE", "A", "10"));
    ASSERT_TRUE(store.Write(file, "one", "new", "x"));
    ASSERT_TRUE(store.Write(file, "three", "d", ""));
    EXPECT_EQ(t.ReadBytes("a.ini"),
              QByteArray("; comment\r\n"
                         "[one]\r\n"
                         "A=10\r\n"
                         "b=2\r\n"
                         "new=x\r\n"
                         "\r\n"
                         "[two]\r\n"
                         "c=3\r\n"
                         "[three]\r\n"
                         "d=\r\n"));
}

TEST_F(IniStoreTest, WritesCodePage932) {
    const QString file = t.Path("j.ini");
    ASSERT_TRUE(store.Write(file, QStringLiteral("1"), QStringLiteral("FieldKind"), QStringLiteral("文字")));
    EXPECT_EQ(t.ReadBytes("j.ini"), QByteArray("[1]\r\nFieldKind=") +
                                        CodePage::ToSystem(QStringLiteral("文字")) + "\r\n");
}

TEST_F(IniStoreTest, RefusesWritesThatCannotOrMustNotHappen) {
    const QString file = t.WriteFile("ro.ini", "[s]\r\nk=v\r\n");
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(store.Write(file, "s", "k", "w"));
    EXPECT_EQ(Value(file, "s", "k"), "v");
    EXPECT_FALSE(store.Write(t.Path("no/such/folder.ini"), "s", "k", "v"));
    EXPECT_FALSE(store.Write(t.dir.path(), "s", "k", "v"));  // a folder
    const QString ok = t.Path("ok.ini");
    EXPECT_FALSE(store.Write(ok, "s", "k", "line\r\nbreak"));
    EXPECT_FALSE(store.Write(ok, "s", "k\n", "v"));
    EXPECT_FALSE(QFile::exists(ok));
}

TEST_F(IniStoreTest, SeesChangesMadeByOtherWriters) {
    const QString file = t.WriteFile("a.ini", "[s]\r\nk=1\r\n");
    EXPECT_EQ(Value(file, "s", "k"), "1");
    t.WriteFile("a.ini", "[s]\r\nk=22\r\n");  // another size
    EXPECT_EQ(Value(file, "s", "k"), "22");
    QFile::remove(file);
    EXPECT_EQ(Value(file, "s", "k"), "");
}

TEST_F(IniStoreTest, BatchWritesOnceAtTheEnd) {
    const QString file = t.Path("batch.ini");
    {
        IniStore::Batch batch(store);
        for (int i = 0; i < 50; ++i) ASSERT_TRUE(store.Write(file, QString::number(i), "k", "v"));
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(Value(file, "49", "k"), "v");  // reads see the pending writes
        EXPECT_TRUE(batch.End());
    }
    EXPECT_TRUE(QFile::exists(file));
    IniStore other;
    QString v;
    EXPECT_TRUE(other.Read(file, "49", "k", v));
    EXPECT_EQ(v, "v");
}

// A write that leaves the bytes as they are replaces no file; one that
// changes them does, in a batch and alone.
TEST_F(IniStoreTest, ValuesWrittenBackUnchangedReplaceNothing) {
    const QString file = t.Path("same.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Editor]\r\nPosX=10\r\nPosY=20\r\n");
    }
    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t original = inode();
    ASSERT_NE(original, ino_t(0));
    {
        IniStore::Batch batch(store);
        ASSERT_TRUE(store.Write(file, "Editor", "PosX", "10"));
        ASSERT_TRUE(store.Write(file, "Editor", "PosY", "20"));
        EXPECT_TRUE(batch.End());
    }
    ASSERT_TRUE(store.Write(file, "Editor", "PosX", "10"));
    EXPECT_EQ(inode(), original);

    // Changed and changed back within one batch: the same bytes again.
    {
        IniStore::Batch batch(store);
        ASSERT_TRUE(store.Write(file, "Editor", "PosX", "11"));
        ASSERT_TRUE(store.Write(file, "Editor", "PosX", "10"));
        EXPECT_TRUE(batch.End());
    }
    EXPECT_EQ(inode(), original);

    ASSERT_TRUE(store.Write(file, "Editor", "PosX", "11"));
    EXPECT_NE(inode(), original);
    IniStore other;
    QString v;
    EXPECT_TRUE(other.Read(file, "Editor", "PosX", v));
    EXPECT_EQ(v, "11");
    // And back: written, since the file holds 11 now.
    ASSERT_TRUE(store.Write(file, "Editor", "PosX", "10"));
    EXPECT_TRUE(IniStore().Read(file, "Editor", "PosX", v));
    EXPECT_EQ(v, "10");

    // A file changed by another program since it was read is written, even
    // with the value it held before.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Editor]\r\nPosX=99\r\n");
    }
    ASSERT_TRUE(store.Write(file, "Editor", "PosY", "20"));
    EXPECT_TRUE(IniStore().Read(file, "Editor", "PosX", v));
    EXPECT_EQ(v, "99");
    EXPECT_TRUE(IniStore().Read(file, "Editor", "PosY", v));
    EXPECT_EQ(v, "20");
}

TEST_F(IniStoreTest, NoTemporaryFileIsLeftBehind) {
    const QString file = t.Path("a.ini");
    ASSERT_TRUE(store.Write(file, "s", "k", "v"));
    EXPECT_EQ(FilesIn(t.dir.path()), QStringList({"a.ini"}));
}

TEST_F(IniStoreTest, AFileThatCannotBeReadRefusesWritesAndLosesNothing) {
    const QByteArray original("[s]\r\nk=v\r\nother=1\r\n");
    const QString file = t.WriteBytes("w.ini", original);
    ASSERT_EQ(::chmod(QFile::encodeName(t.dir.path()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0200), 0);  // write permission only
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kNobody, kNobody), 0);
    }
    EXPECT_TRUE(RunUnprivileged([&] {
        IniStore other;
        QString v;
        return !other.Read(file, "s", "k", v) && !other.Write(file, "s", "new", "x") &&
               !other.Write(file, "s", "k", "w") && FilesIn(t.dir.path()) == QStringList({"w.ini"});
    }));
    ::chmod(QFile::encodeName(file).constData(), 0600);
    EXPECT_EQ(t.ReadBytes("w.ini"), original);

    // A file beyond what the store loads is treated alike (sparse: no disk used).
    const QString huge = t.WriteBytes("huge.ini", "[s]\r\nk=v\r\n");
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), IniStore::kMaxFileBytes + 1), 0);
    QString v;
    EXPECT_FALSE(store.Read(huge, "s", "k", v));
    EXPECT_FALSE(store.Write(huge, "s", "k", "w"));
    EXPECT_EQ(QFileInfo(huge).size(), IniStore::kMaxFileBytes + 1);
}

TEST_F(IniStoreTest, LinesAWriteDoesNotChangeStayByteForByte) {
    // A UTF-8 byte-order mark, a pair the code page does not define, stray
    // bytes, and a character with two codes (0xED40 is written 0xFA5C when
    // encoded anew).
    const QByteArray head("\xEF\xBB\xBF[Config]\r\n"
                          "Name=\x82\xA0\x85\x40\r\n");
    const QByteArray tail("\xFF\xFE stray bytes\n"
                          "[two]\r\n"
                          "k=\xED\x40\r\n");
    const QString file = t.WriteBytes("bom.ini", head + "Other=1\r\n" + tail);
    EXPECT_EQ(Value(file, "config", "other"), "1");  // the mark is not part of the name
    EXPECT_EQ(store.SectionNames(file), QStringList({"Config", "two"}));
    ASSERT_TRUE(store.Write(file, "Config", "Other", "2"));
    ASSERT_TRUE(store.Write(file, "two", "added", "3"));
    // Only LF ends a line; each unchanged line keeps its own line end.
    EXPECT_EQ(t.ReadBytes("bom.ini"), head + "Other=2\r\n" +
                                          "\xFF\xFE stray bytes\n"
                                          "[two]\r\n"
                                          "k=\xED\x40\r\n"
                                          "added=3\r\n");
}

TEST_F(IniStoreTest, AWriteReusesTheTemporaryFileAKilledWriterLeft) {
    const QString file = t.WriteFile("a.ini", "[s]\r\nk=1\r\n");
    QFile leftover(TemporaryPathFor(file));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("[s]\r\nk=ha");  // cut off where its writer died
    leftover.close();
    ASSERT_TRUE(store.Write(file, "s", "k", "2"));
    EXPECT_EQ(t.ReadBytes("a.ini"), QByteArray("[s]\r\nk=2\r\n"));
    EXPECT_EQ(FilesIn(t.dir.path()), QStringList({"a.ini"}));
}

TEST_F(IniStoreTest, AWriteRemovesALeftTemporaryFileItMayNotWrite) {
    // Another user's killed writer left it: readable (its lock is looked
    // at), or not even readable and untouched for a minute.
    const struct {
        const char* name;
        mode_t mode;
    } cases[] = {{"readable", 0444}, {"unreadable", 0000}};
    ASSERT_EQ(::chmod(QFile::encodeName(t.dir.path()).constData(), 0777), 0);
    for (const auto& c : cases) {
        const QString file = t.WriteFile("a.ini", "[s]\r\nk=1\r\n");
        const QByteArray leftover = QFile::encodeName(TemporaryPathFor(file));
        QFile left(TemporaryPathFor(file));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly)) << c.name;
        left.write("[s]\r\nk=ha");
        left.close();
        ASSERT_EQ(::chmod(leftover.constData(), c.mode), 0) << c.name;
        struct timespec aMinuteAgo {};
        ::clock_gettime(CLOCK_REALTIME, &aMinuteAgo);
        aMinuteAgo.tv_sec -= 60;
        const struct timespec times[2] = {aMinuteAgo, aMinuteAgo};
        ASSERT_EQ(::utimensat(AT_FDCWD, leftover.constData(), times, 0), 0) << c.name;
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kNobody, kNobody), 0);
        }
        EXPECT_TRUE(RunUnprivileged([&] {
            IniStore other;
            return other.Write(file, "s", "k", "2");
        })) << c.name;
        EXPECT_EQ(t.ReadBytes("a.ini"), QByteArray("[s]\r\nk=2\r\n")) << c.name;
        EXPECT_EQ(FilesIn(t.dir.path()), QStringList({"a.ini"})) << c.name;
    }
}

TEST_F(IniStoreTest, AKilledWriterLeavesTheOldFileOrTheNewOne) {
    const QString file = t.Path("a.ini");
    const QString values[2] = {QString(30000, u'a'), QString(30001, u'b')};
    for (int round = 0; round < 20; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            IniStore writer;
            for (int i = 0;; ++i) writer.Write(file, "s", "k", values[i % 2]);
        }
        ::usleep(static_cast<useconds_t>(1000 + round * 250));  // kill at varying points
        ::kill(pid, SIGKILL);
        WaitFor(pid);
        if (!QFile::exists(file)) continue;  // killed before its first rename
        const QByteArray bytes = t.ReadBytes("a.ini");
        EXPECT_TRUE(bytes == "[s]\r\nk=" + values[0].toLatin1() + "\r\n" ||
                    bytes == "[s]\r\nk=" + values[1].toLatin1() + "\r\n")
            << "round " << round << ": " << bytes.size() << " bytes";
    }
    IniStore next;
    ASSERT_TRUE(next.Write(file, "s", "k", "last"));
    EXPECT_EQ(FilesIn(t.dir.path()), QStringList({"a.ini"}));
}

TEST_F(IniStoreTest, ARewrittenFileKeepsItsOwnerAndMode) {
    const QString file = t.WriteFile("o.ini", "[s]\r\nk=1\r\n");
    const QByteArray name = QFile::encodeName(file);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    const bool privileged = ::geteuid() == 0;  // only then can the owner be another user
    if (privileged) {
        ASSERT_EQ(::chown(name.constData(), kNobody, kNobody), 0);
    }
    ASSERT_TRUE(store.Write(file, "s", "k", "2"));
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (privileged) {
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_gid, kNobody);
    }
    EXPECT_EQ(Value(file, "s", "k"), "2");
}

// The content of a private file is never readable by others on its way:
// the temporary file is the writer's alone while the bytes go in, and takes
// its mode only then: the file's own, or that of the file it is made from
// (a working copy of a private file); a new file gets the mode the creation
// mask gives.
TEST_F(IniStoreTest, APrivateFileIsPrivateInItsTemporaryFileToo) {
    const QString file = t.WriteFile("private.ini", "[s]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    const mode_t mask = ::umask(022);
    struct Case {
        const char* name;
        QString written;
        QString modeOf;
    };
    const Case cases[] = {{"its own mode", file, QString()}, {"a copy", t.Path("copy.ini"), file}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray temporary = QFile::encodeName(TemporaryPathFor(c.written));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            IniStore writer;
            if (!c.modeOf.isEmpty()) writer.SetWorkingFile(c.written, c.modeOf);
            const QString values[2] = {QString(4 << 20, u'a'), QString(4 << 20, u'b')};
            for (int i = 0;; ++i) writer.Write(c.written, "s", "k", values[i % 2]);
        }
        int seen = 0;
        int open = 0;
        // Watched for a second and a half at least, and on until the writer
        // has been seen at work and has put one file in place: a loaded
        // machine may give the writer little of that time. Bounded as a whole.
        const auto start = std::chrono::steady_clock::now();
        const auto watched = [&](std::chrono::milliseconds span) {
            return std::chrono::steady_clock::now() - start >= span;
        };
        while (!watched(std::chrono::milliseconds(60000))) {
            struct stat st {};
            if (::lstat(temporary.constData(), &st) == 0) {
                ++seen;
                if ((st.st_mode & 077) != 0) ++open;
            }
            if (watched(std::chrono::milliseconds(1500)) && seen > 0 &&
                ::stat(QFile::encodeName(c.written).constData(), &st) == 0) {
                break;
            }
        }
        ::kill(pid, SIGKILL);
        WaitFor(pid);
        EXPECT_GT(seen, 0) << "the writer's temporary file was never seen";
        EXPECT_EQ(open, 0) << "of " << seen;
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(c.written).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }

    const QString fresh = t.Path("fresh.ini");
    ASSERT_TRUE(store.Write(fresh, "s", "k", "v"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ::umask(mask);
}

TEST_F(IniStoreTest, ABatchChecksAFileOnceAndTheNextBatchReadsAnotherProgramsChange) {
    const QString file = t.WriteFile("a.ini", "[s]\r\nk=1\r\n");
    {
        IniStore::Batch batch(store);
        EXPECT_EQ(Value(file, "s", "k"), "1");
        t.WriteFile("a.ini", "[s]\r\nk=22\r\n");  // another program
        EXPECT_EQ(Value(file, "s", "k"), "1");     // not looked at again in this batch
    }
    {
        IniStore::Batch batch(store);
        EXPECT_EQ(Value(file, "s", "k"), "22");
    }
    // Seen even when the other program keeps the size and the modification
    // time. (Where file times have a coarse clock, the change must come a
    // tick later than the read to be told apart.)
    const QByteArray name = QFile::encodeName(file);
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    ::usleep(20000);
    t.WriteFile("a.ini", "[s]\r\nk=33\r\n");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    {
        IniStore::Batch batch(store);
        EXPECT_EQ(Value(file, "s", "k"), "33");
        EXPECT_EQ(store.KeyNames(file, "s"), QStringList({"k"}));
    }
}

// A file read again after another program changed it lists the sections
// it repeats now, not those of the read before: through the store, which
// reads the changed file into the document it kept, and through a document
// read again.
TEST_F(IniStoreTest, AFileReadAgainListsTheSectionsItRepeatsNow) {
    const struct {
        const char* name;
        QByteArray before;
        QByteArray after;
        QStringList repeated;  // after the change
    } cases[] = {
        {"repeat removed", "[a]\r\nk=1\r\n[b]\r\n[A]\r\nk=2\r\n", "[a]\r\nk=1\r\n[b]\r\n", {}},
        {"repeat added", "[a]\r\n[b]\r\n", "[a]\r\n[b]\r\n[B]\r\n", {"B"}},
        {"another repeat", "[a]\r\n[a]\r\n[c]\r\n", "[a]\r\n[c]\r\n[C]\r\n[c]\r\n", {"C", "c"}},
        {"same names, one repeat fewer", "[7]\r\n[7]\r\n[7]\r\n", "[7]\r\n[7]\r\n", {"7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = t.WriteBytes("again.ini", c.before);
        store.RepeatedSectionNames(file);
        t.WriteBytes("again.ini", c.after);
        EXPECT_EQ(store.RepeatedSectionNames(file), c.repeated);

        IniDocument doc = IniDocument::Parse(c.before);
        doc.Reload(c.after);
        EXPECT_EQ(doc.RepeatedSectionNames(), c.repeated);
        EXPECT_EQ(doc.SectionCount(), IniDocument::Parse(c.after).SectionCount());
    }
}

// Memory the allocator has handed out.
size_t AllocatedBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(IniDocument, HoldsAFileInASmallMultipleOfItsSize) {
    struct Case {
        const char* name;
        QByteArray (*line)(int section, int key);
        double limit;  // memory beyond the file's bytes, per byte of the file
    };
    const Case cases[] = {
        {"settings", [](int s, int k) { return "Key" + QByteArray::number(k) + "=Value " + QByteArray::number(s * 100 + k) + "\r\n"; }, 3},
        {"short keys", [](int, int k) { return "k" + QByteArray::number(k) + "=\n"; }, 10},
        {"blank lines", [](int, int) { return QByteArray("\n"); }, 1},
        {"equal signs", [](int, int) { return QByteArray("==========\n"); }, 3},
    };
    for (const Case& c : cases) {
        QByteArray bytes;
        for (int s = 0; s < 1000; ++s) {
            bytes += "[Section " + QByteArray::number(s) + "]\r\n";
            for (int k = 0; k < 100; ++k) bytes += c.line(s, k);
        }
        const size_t before = AllocatedBytes();
        const IniDocument doc = IniDocument::Parse(bytes);  // shares the bytes
        const double extra = static_cast<double>(AllocatedBytes() - before) / bytes.size();
        EXPECT_LE(extra, c.limit) << c.name;
        EXPECT_EQ(doc.SectionNames().size(), 1000) << c.name;
    }
}

// The processor time of this thread, in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The keys of a section are read in time in proportion to their number,
// however many one section holds: 40,000 keys in one section parse in
// about the time of the same keys spread over 40 sections (each key's name
// is its own, so that no section takes the hashes of the one before). Each key is
// there twice, the second time in capitals, and only the first counts;
// a small section after the large one keeps its keys apart from it.
TEST(IniDocument, ASectionOfManyKeysIsReadInTimeInProportionToThem) {
    constexpr int kKeys = 40000;
    const auto file = [](int sections) {
        QByteArray bytes;
        const int perSection = kKeys / sections;
        for (int s = 0; s < sections; ++s) {
            bytes += "[S" + QByteArray::number(s) + "]\r\n";
            const int first = s * perSection;
            for (int k = first; k < first + perSection; ++k) {
                bytes += "Key" + QByteArray::number(k) + "=" + QByteArray::number(k) + "\r\n";
            }
            for (int k = first; k < first + perSection; ++k) bytes += "KEY" + QByteArray::number(k) + "=again\r\n";
        }
        return bytes + "[after]\r\nKey1=a\r\nkey1=b\r\nKey2=c\r\n";
    };
    const QByteArray one = file(1);
    const QByteArray spread = file(40);
    // The fastest of three parses of each, so that another process's load
    // on the machine counts as little as it can.
    double oneSeconds = 1e9;
    double spreadSeconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        double start = ThreadSeconds();
        const IniDocument doc = IniDocument::Parse(one);
        oneSeconds = std::min(oneSeconds, ThreadSeconds() - start);
        start = ThreadSeconds();
        const std::uint32_t sections = IniDocument::Parse(spread).SectionCount();
        spreadSeconds = std::min(spreadSeconds, ThreadSeconds() - start);
        EXPECT_EQ(sections, 41u);
        if (run > 0) continue;
        EXPECT_EQ(doc.KeyNames("S0").size(), kKeys);
        for (const int k : {0, 255, 256, 20000, kKeys - 1}) {
            EXPECT_EQ(doc.Value("s0", "key" + QString::number(k)), QString::number(k)) << k;
        }
        EXPECT_EQ(doc.KeyNames("after"), QStringList({"Key1", "Key2"}));
        EXPECT_EQ(doc.Value("after", "KEY1"), "a");
    }
    EXPECT_LT(oneSeconds, 4 * spreadSeconds) << oneSeconds << " s for one section, " << spreadSeconds << " s for 40";
}

TEST(IniDocument, MatchesNamesWithoutCaseBeyondAscii) {
    const struct {
        const char16_t* stored;  // a section and a key of the file
        const char16_t* asked;
        bool found;
    } cases[] = {
        {u"ＡＢＣ", u"ａｂｃ", true},      // full-width Latin
        {u"ΑΒΓΩ", u"αβγω", true},          // Greek
        {u"ЖЗИЁ", u"жзиё", true},          // Cyrillic
        {u"Ⅰ番", u"ⅰ番", true},            // Roman numerals, in two rows of the code page
        {u"位置X", u"位置x", true},
        {u"カタカナ", u"ｶﾀｶﾅ", false},     // half-width is another character
        {u"あ", u"ぁ", false},
        {u"ＡＢＣ", u"ABC", false},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        const QString asked = QString::fromUtf16(c.asked);
        const QByteArray name = CodePage::ToSystem(stored);
        const IniDocument doc = IniDocument::Parse("[" + name + "]\r\n" + name + "=v\r\n");
        EXPECT_EQ(doc.HasSection(asked), c.found) << stored.toStdString();
        EXPECT_EQ(doc.Value(asked, asked).has_value(), c.found) << stored.toStdString();
        EXPECT_EQ(doc.Value(stored, asked).has_value(), c.found) << stored.toStdString();
    }
    // One character with two codes (0xED40 and 0xFA5C) is one name.
    const IniDocument twoCodes = IniDocument::Parse("[\xED\x40]\r\n\xED\x40=v\r\n");
    EXPECT_EQ(twoCodes.Value(CodePage::FromSystem("\xFA\x5C"), CodePage::FromSystem("\xFA\x5C")), "v");
    // A character beyond the basic plane (not in the code page) in the name
    // of a section Set added.
    IniDocument added;
    added.Set(QString::fromUtf16(u"\U00010400s"), "k", "v");
    EXPECT_EQ(added.Value(QString::fromUtf16(u"\U00010428S"), "K"), "v");
}

TEST(IniDocument, KeepsEachUnchangedLineWithItsOwnLineEnd) {
    struct Case {
        const char* name;
        QByteArray text;
        const char* section;  // nothing: no write
        const char* key;
        QByteArray after;
    };
    const Case cases[] = {
        {"unknown lines", "junk line\r\n[s]\r\n  key = value \r\nno equals\r\n", nullptr, nullptr,
         "junk line\r\n[s]\r\n  key = value \r\nno equals\r\n"},
        {"mixed ends, no last end", "a\nb\r\n[s]\r\r\nk=1\n\nc", nullptr, nullptr,
         "a\nb\r\n[s]\r\r\nk=1\n\nc"},
        {"a key rewritten", "[s]\nk=1\nj=2\n", "s", "k", "[s]\nk=v\r\nj=2\n"},
        {"a key added", "[s]\r\r\nk=1\n\n", "s", "new", "[s]\r\r\nk=1\nnew=v\r\n\n"},
        {"a key added after a last line without an end", "[s]\nk=1", "s", "new",
         "[s]\nk=1\r\nnew=v\r\n"},
        {"a section added after a last line without an end", "[s]\nk=1", "t", "x",
         "[s]\nk=1\r\n[t]\r\nx=v\r\n"},
        {"a key added after a last header ending with a lone CR", "[s]\r", "s", "k", "[s]\r\nk=v\r\n"},
        {"the last line rewritten", "[s]\nk=1", "s", "k", "[s]\nk=v\r\n"},
    };
    for (const Case& c : cases) {
        IniDocument doc = IniDocument::Parse(c.text);
        if (c.section) doc.Set(c.section, c.key, "v");
        EXPECT_EQ(doc.Serialize(), c.after) << c.name;
    }
}

}  // namespace
