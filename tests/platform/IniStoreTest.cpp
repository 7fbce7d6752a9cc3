#include "platform/system/IniStore.h"

#include "fakes/TestContext.h"
#include "platform/system/CodePage.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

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

TEST_F(IniStoreTest, NoTemporaryFileIsLeftBehind) {
    const QString file = t.Path("a.ini");
    ASSERT_TRUE(store.Write(file, "s", "k", "v"));
    EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files), QStringList({"a.ini"}));
}

TEST(IniDocument, SerializesUnknownLinesAsTheyStand) {
    const QString text = QStringLiteral("junk line\r\n[s]\r\n  key = value \r\nno equals\r\n");
    EXPECT_EQ(IniDocument::Parse(text).Serialize(), text);
}

}  // namespace
