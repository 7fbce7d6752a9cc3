/*
 * Runs SetItemInfo and ReadDocumentTypeNames against real files in a work folder. A test writes
 * PelmaType.odr, makes a reading and compares names: SetItemInfo fills the ID_FieldName combo box
 * with two fixed entries followed by the file's names, while ReadDocumentTypeNames hands the names
 * alone to a callback. Both draw on the names kept in the session, so the tests of that keeping
 * set the file's modification time before they read, and use the session's readings counter to
 * tell a kept answer from a fresh one.
 */
#include "editor/DocumentTypeList.h"

#include "fakes/TestContext.h"
#include "platform/system/CodePage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

// SetItemInfo puts these two entries first, in this order, even when the file is missing or has no
// lines.
const QString kDate = QStringLiteral("※システム日付");
const QString kUser = QStringLiteral("※ユーザー名");

class DocumentTypeListTest : public ::testing::Test {
protected:
    QStringList FieldNameList() {
        return t.ctx.frmMain.SSActiveToolBars1.Tools().Item("ID_FieldName").ComboBox().Items();
    }

    // Writes the document-type file in code page 932, CR LF as written.
    void WriteList(const QString& text) { t.WriteFile("PelmaType.odr", text); }

    TestContext t;
};

TEST_F(DocumentTypeListTest, TheListIsThePseudoNamesThenTheNamesOfTheUsedRowsInFileOrder) {
    struct Case {
        const char* name;
        QString file;
        QStringList names;  // after the two pseudo-names
    };
    // A row counts when its first column equals the key text exactly; its other columns are taken
    // as they stand. The row with A,,B, after the key therefore gives four names: A, an empty one,
    // B and another empty one.
    const Case cases[] = {
        {"one row", "全ての文書タイプ,A,B\r\n", {"A", "B"}},
        {"a title line and other rows are skipped",
         "文書タイプ,項目\r\n請求書,請求番号\r\n全ての文書タイプ,A\r\n見積書,B\r\n", {"A"}},
        {"a row of the first column alone", "全ての文書タイプ\r\n", {}},
        {"an empty column between and at the end", "全ての文書タイプ,A,,B,\r\n", {"A", "", "B", ""}},
        {"blanks and double quotes belong to the column", "全ての文書タイプ, A ,\"B\"\r\n", {" A ", "\"B\""}},
        {"the first column exactly: a leading blank", " 全ての文書タイプ,A\r\n", {}},
        {"the first column exactly: quoted", "\"全ての文書タイプ\",A\r\n", {}},
        {"two used rows", "全ての文書タイプ,A,B\r\nその他,X\r\n全ての文書タイプ,C\r\n", {"A", "B", "C"}},
        {"nothing is merged", "全ての文書タイプ,※ユーザー名,A,A\r\n", {kUser, "A", "A"}},
        {"an empty line ends the reading", "全ての文書タイプ,A\r\n\r\n全ての文書タイプ,B\r\n", {"A"}},
        {"an empty line first", "\r\n全ての文書タイプ,A\r\n", {}},
        {"lines ending in LF, the last without an end", "全ての文書タイプ,A\n全ての文書タイプ,B", {"A", "B"}},
        {"a file without lines", "", {}},
    };
    for (const Case& c : cases) {
        // The cases share one context, so each pass also needs the rewritten file to be noticed
        // and the previous case's entries to be gone from the list.
        WriteList(c.file);
        ASSERT_TRUE(SetItemInfo(t.ctx)) << c.name;
        EXPECT_EQ(FieldNameList(), QStringList({kDate, kUser}) + c.names) << c.name;
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(DocumentTypeListTest, AByteOrderMarkStaysPartOfTheFirstRow) {
    // The mark is put in front as raw bytes, since WriteList takes text and converts it. It
    // becomes part of the first column, which then no longer equals the key: the row with A is
    // dropped and the row with B is found.
    t.WriteBytes("PelmaType.odr", QByteArray("\xEF\xBB\xBF") + CodePage::ToSystem("全ての文書タイプ,A\r\n全ての文書タイプ,B\r\n"));
    ASSERT_TRUE(SetItemInfo(t.ctx));
    EXPECT_EQ(FieldNameList(), QStringList({kDate, kUser, "B"}));
}

TEST_F(DocumentTypeListTest, AMissingOrUnreadableListLeavesOnlyThePseudoNames) {
    // No file.
    ASSERT_TRUE(SetItemInfo(t.ctx));
    EXPECT_EQ(FieldNameList(), QStringList({kDate, kUser}));
    // A folder of that name.
    QDir(t.dir.path()).mkdir("PelmaType.odr");
    // An entry that exists but cannot be read as a file counts as an empty list, not as an error.
    ASSERT_TRUE(SetItemInfo(t.ctx));
    EXPECT_EQ(FieldNameList(), QStringList({kDate, kUser}));
    // No work folder.
    t.ctx.frmMain.WorkFolderName.clear();
    ASSERT_TRUE(SetItemInfo(t.ctx));
    EXPECT_EQ(FieldNameList(), QStringList({kDate, kUser}));
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(DocumentTypeListTest, TheListIsRebuiltAndItsTextEmptied) {
    Tool& tool = t.ctx.frmMain.SSActiveToolBars1.Tools().Item("ID_FieldName");
    // A selection is made first, so that the empty text and the index -1 below are the work of the
    // rebuild.
    tool.ComboBox().SetListIndex(0);
    WriteList("全ての文書タイプ,A\r\n");
    ASSERT_TRUE(SetItemInfo(t.ctx));
    EXPECT_EQ(tool.ComboBox().Text(), "");
    EXPECT_EQ(tool.ComboBox().ListIndex(), -1);
    // A change of the file shows at the next reading.
    WriteList("全ての文書タイプ,B\r\n");
    ASSERT_TRUE(SetItemInfo(t.ctx));
    EXPECT_EQ(FieldNameList(), QStringList({kDate, kUser, "B"}));
}

// The list holds at most 32767 entries: the append that fails ends the
// reading, the entries before it stay.
TEST_F(DocumentTypeListTest, AFailedAppendEndsTheReadingQuietly) {
    QString row = "全ての文書タイプ";
    // 33000 names are more than fit. The two pseudo-names take two of the 32767 places, which
    // leaves 32765 for N0 to N32764; the row with Z is never reached.
    for (int i = 0; i < 33000; ++i) row += QStringLiteral(",N%1").arg(i);
    WriteList(row + "\r\n全ての文書タイプ,Z\r\n");
    ASSERT_TRUE(SetItemInfo(t.ctx));
    const QStringList list = FieldNameList();
    ASSERT_EQ(list.size(), 32767);
    EXPECT_EQ(list.back(), "N32764");
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(DocumentTypeListTest, ReadDocumentTypeNamesStopsWhenTheReceiverFails) {
    WriteList("全ての文書タイプ,A,B,C\r\n");
    QStringList taken;
    // The error thrown at B stays inside ReadDocumentTypeNames, which returns normally and does
    // not offer C. An error that escaped would fail the test.
    ReadDocumentTypeNames(t.ctx, [&](const QString& name) {
        if (name == "B") throw RuntimeError{380, "refused"};
        taken << name;
    });
    EXPECT_EQ(taken, QStringList{"A"});
}

TEST_F(DocumentTypeListTest, WithoutTheFieldNameToolSetItemInfoFailsWithItsName) {
    // With the tools gone, looking up ID_FieldName raises the error that SetItemInfo turns into
    // message 301 and a false result.
    t.ctx.frmMain.SSActiveToolBars1.Clear();
    EXPECT_FALSE(SetItemInfo(t.ctx));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" SetItemInfo"));
}

// The names are kept with the file's stamp: an unchanged file is not read
// again; a change of its size, times or inode, or a file modified just
// before its reading, is read anew.
class DocumentTypeListKept : public DocumentTypeListTest {
protected:
    // Gives the names as the receiver gets them, without the pseudo-names, which SetItemInfo adds
    // itself.
    QStringList Names() {
        QStringList names;
        ReadDocumentTypeNames(t.ctx, [&](const QString& name) { names << name; });
        return names;
    }
    // The names alone cannot show whether the file was read again, because an unchanged file gives
    // the same ones either way.
    std::int32_t Readings() const { return t.ctx.editor.documentTypes.readings; }

    // Sets the file's modification time `secondsAgo` seconds before the
    // test began, far enough back that a later change cannot share its
    // timestamp tick.
    void Age(int secondsAgo, const QString& name = "PelmaType.odr") { Touch(began_.addSecs(-secondsAgo), name); }

    // The file must be open for setFileTime to work. A failed ASSERT leaves just this helper, and
    // the calling test goes on.
    void Touch(const QDateTime& time, const QString& name = "PelmaType.odr") {
        QFile file(t.Path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Fixed once per test, so two calls of Age with the same number give exactly the same
    // timestamp, which the case of the replaced file relies on.
    const QDateTime began_ = QDateTime::currentDateTime();
};

TEST_F(DocumentTypeListKept, AnUnchangedFileIsReadOnce) {
    WriteList("全ての文書タイプ,A1\r\n");
    Age(60);
    EXPECT_EQ(Names(), QStringList{"A1"});
    EXPECT_EQ(Names(), QStringList{"A1"});
    ASSERT_TRUE(SetItemInfo(t.ctx));
    EXPECT_EQ(FieldNameList(), QStringList({kDate, kUser, "A1"}));
    // Three requests, one reading: SetItemInfo is served from the same kept names as
    // ReadDocumentTypeNames.
    EXPECT_EQ(Readings(), 1);
}

TEST_F(DocumentTypeListKept, AChangedFileIsReadAnew) {
    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList names;
    };
    // The order matters, because each change starts from the file and the kept names that the case
    // before it left behind.
    const Case cases[] = {
        {"longer", [&] { WriteList("全ての文書タイプ,B,C\r\n"), Age(60); }, {"B", "C"}},
        {"the same size, another time",
         [&] {
             WriteList("全ての文書タイプ,C\r\n");
             Age(30);
         },
         {"C"}},
        {"the same size and time, replaced by another file",
         [&] {
             // The new file is written while the old one still exists, so the two cannot share an
             // inode. With equal size and time, that is the one difference left. The old file is
             // removed first because QFile::rename does not overwrite.
             t.WriteFile("new.odr", "全ての文書タイプ,D\r\n");
             Age(30, "new.odr");
             QFile::remove(t.Path("PelmaType.odr"));
             ASSERT_TRUE(QFile::rename(t.Path("new.odr"), t.Path("PelmaType.odr")));
         },
         {"D"}},
        {"the same size, rewritten just now", [&] { WriteList("全ての文書タイプ,E\r\n"); }, {"E"}},
        {"removed", [&] { QFile::remove(t.Path("PelmaType.odr")); }, {}},
        {"back", [&] { WriteList("全ての文書タイプ,G\r\n"), Age(60); }, {"G"}},
    };
    WriteList("全ての文書タイプ,A\r\n");
    Age(60);
    ASSERT_EQ(Names(), QStringList{"A"});
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(Names(), c.names) << c.name;
    }
}

// Two writes within one timestamp tick may leave one stamp: the names of a
// file modified just before its reading are not kept.
TEST_F(DocumentTypeListKept, AFileModifiedJustBeforeItsReadingIsReadAgain) {
    WriteList("全ての文書タイプ,A\r\n");
    Touch(QDateTime::currentDateTime());
    EXPECT_EQ(Names(), QStringList{"A"});
    EXPECT_EQ(Names(), QStringList{"A"});
    // Both calls read the file, as its time was too close to the first reading for the names to be
    // kept.
    EXPECT_EQ(Readings(), 2);
    // Once its stamp is old enough, the names are kept.
    Age(60);
    EXPECT_EQ(Names(), QStringList{"A"});
    EXPECT_EQ(Names(), QStringList{"A"});
    // The changed time costs one more reading, the third; the last call is then served from the
    // kept names.
    EXPECT_EQ(Readings(), 3);
}

TEST_F(DocumentTypeListKept, AnotherWorkFolderHasItsOwnList) {
    WriteList("全ての文書タイプ,A\r\n");
    Age(60);
    ASSERT_EQ(Names(), QStringList{"A"});
    TestContext other;
    other.WriteFile("PelmaType.odr", "全ての文書タイプ,B\r\n");
    // The second context merely supplies another folder; the reading still goes through the first
    // session, whose kept names belong to the old folder. Clearing the folder name afterwards must
    // give nothing, not the B just read.
    t.ctx.frmMain.WorkFolderName = other.dir.path();
    EXPECT_EQ(Names(), QStringList{"B"});
    t.ctx.frmMain.WorkFolderName.clear();
    EXPECT_EQ(Names(), QStringList{});
}

// A failing receiver ends the handing on; the kept names serve the next
// reading whole.
TEST_F(DocumentTypeListKept, AFailedReceiverDoesNotShortenTheKeptNames) {
    WriteList("全ての文書タイプ,A,B,C\r\n");
    Age(60);
    QStringList taken;
    ReadDocumentTypeNames(t.ctx, [&](const QString& name) {
        // The receiver has taken A alone when it fails. The next call still gets A, B and C, so
        // what is kept must not depend on how far the receiver came.
        if (name == "B") throw RuntimeError{380, "refused"};
        taken << name;
    });
    EXPECT_EQ(taken, QStringList{"A"});
    EXPECT_EQ(Names(), QStringList({"A", "B", "C"}));
}

TEST(DocumentTypeListSample, TheSampleWorkFolderHasAList) {
    TestContext t;
    t.ctx.frmMain.WorkFolderName = QStringLiteral(VELMORA_SAMPLES);
    ASSERT_TRUE(SetItemInfo(t.ctx));
    const QStringList list = t.ctx.frmMain.SSActiveToolBars1.Tools().Item("ID_FieldName").ComboBox().Items();
    // Compares the whole list, so a change to the sample file's names or their order has to be
    // made here too.
    EXPECT_EQ(list, QStringList({kDate, kUser, "顧客名", "顧客住所", "電話番号", "担当者名", "発行日", "備考"}));
}

}  // namespace
