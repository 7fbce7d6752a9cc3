#include "editor/DocumentTypeList.h"

#include "fakes/TestContext.h"
#include "platform/system/CodePage.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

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
        WriteList(c.file);
        ASSERT_TRUE(SetItemInfo(t.ctx)) << c.name;
        EXPECT_EQ(FieldNameList(), QStringList({kDate, kUser}) + c.names) << c.name;
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(DocumentTypeListTest, AByteOrderMarkStaysPartOfTheFirstRow) {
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
    ReadDocumentTypeNames(t.ctx, [&](const QString& name) {
        if (name == "B") throw RuntimeError{380, "refused"};
        taken << name;
    });
    EXPECT_EQ(taken, QStringList{"A"});
}

TEST_F(DocumentTypeListTest, WithoutTheFieldNameToolSetItemInfoFailsWithItsName) {
    t.ctx.frmMain.SSActiveToolBars1.Clear();
    EXPECT_FALSE(SetItemInfo(t.ctx));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" SetItemInfo"));
}

TEST(DocumentTypeListSample, TheSampleWorkFolderHasAList) {
    TestContext t;
    t.ctx.frmMain.WorkFolderName = QStringLiteral(VELMORA_SAMPLES);
    ASSERT_TRUE(SetItemInfo(t.ctx));
    const QStringList list = t.ctx.frmMain.SSActiveToolBars1.Tools().Item("ID_FieldName").ComboBox().Items();
    EXPECT_EQ(list, QStringList({kDate, kUser, "顧客名", "顧客住所", "電話番号", "担当者名", "発行日", "備考"}));
}

}  // namespace
