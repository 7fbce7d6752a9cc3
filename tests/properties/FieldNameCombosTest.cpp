/*
 * Tests the lists of the field name combo boxes: one for the field itself and one for each of the
 * three rows of a stamp. A list is built from the current name, a few fixed names and the names
 * read from the document type file, which the fixture writes before each test. The tests call the
 * Alter functions directly and compare the entries, the chosen index and the text. They also cover
 * a missing file, a list over the size limit, missing tools, and the rule that an unchanged list
 * is not written again.
 */
#include "properties/FieldNameCombos.h"

#include "fakes/TestContext.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

// This fixed name is also in the fixture's document type file, so it can appear twice in a list.
const QString kItem = QStringLiteral("文字列項目");
const QString kDate = QStringLiteral("※システム日付");
const QString kUser = QStringLiteral("※ユーザー名");

class FieldNameCombosTest : public ::testing::Test {
protected:
    // The row starts with the document type, here the one meaning all types; the names to be
    // listed follow it.
    FieldNameCombosTest() { WriteList("全ての文書タイプ,顧客名,Name,文字列項目\r\n"); }

    void WriteList(const QString& text) { t.WriteFile("PelmaType.odr", text); }

    ToolComboBox& Combo(const char* id) { return t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id).ComboBox(); }
    QStringList Items(const char* id) { return Combo(id).Items(); }

    TestContext t;
};

// The current name comes first and its equals are dropped from the rest, but the rest is not
// checked for duplicates among itself. With "顧客住所" nothing is dropped, which gives seven entries
// with kItem twice. With kItem as the name both later copies go and five entries remain.
TEST_F(FieldNameCombosTest, AStringFieldListsItsNameFirstThenTheFixedAndDocumentTypeNames) {
    struct Case {
        QString name;
        QStringList list;
    };
    const Case cases[] = {
        {"顧客住所", {"顧客住所", kItem, kDate, kUser, "顧客名", "Name", kItem}},
        // A fixed name equal to the name is left out; a document-type name
        // equal to a fixed name stays.
        {kItem, {kItem, kDate, kUser, "顧客名", "Name"}},
        {kUser, {kUser, kItem, kDate, "顧客名", "Name", kItem}},
        // A name from the document-type list is listed once, first.
        {"顧客名", {"顧客名", kItem, kDate, kUser, "Name", kItem}},
        // Equality is exact: letter case counts.
        {"name", {"name", kItem, kDate, kUser, "顧客名", "Name", kItem}},
        {"", {"", kItem, kDate, kUser, "顧客名", "Name", kItem}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(AlterFieldNameCombBox(t.ctx, FieldKindCode::String, c.name));
        EXPECT_EQ(Items("ID_FieldName"), c.list) << qPrintable(c.name);
        // The current name is the chosen entry and the text shown.
        EXPECT_EQ(Combo("ID_FieldName").ListIndex(), 0);
        EXPECT_EQ(Combo("ID_FieldName").Text(), c.name);
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FieldNameCombosTest, ImagesAndStampsListTheirNameAloneOtherKindsLeaveTheList) {
    // Fills the list with a known name, so that the kinds in the first loop can be seen to leave
    // it alone.
    ASSERT_TRUE(AlterFieldNameCombBox(t.ctx, FieldKindCode::String, "A"));
    for (const std::int32_t kind : {FieldKindCode::Line, FieldKindCode::Rectangle, FieldKindCode::Circle}) {
        ASSERT_TRUE(AlterFieldNameCombBox(t.ctx, kind, "B"));
        // Had the list been rebuilt for one of these kinds, "B" would be in front.
        EXPECT_EQ(Items("ID_FieldName").front(), "A") << kind;
        EXPECT_EQ(Combo("ID_FieldName").Text(), "A") << kind;
    }
    for (const std::int32_t kind : {FieldKindCode::Image, FieldKindCode::Stamp}) {
        ASSERT_TRUE(AlterFieldNameCombBox(t.ctx, kind, "画像項目"));
        EXPECT_EQ(Items("ID_FieldName"), QStringList{"画像項目"}) << kind;
        // The tool shows the name when the tools are refreshed, not here.
        EXPECT_EQ(Combo("ID_FieldName").ListIndex(), -1) << kind;
    }
}

// Each row replaces the first fixed name with its own item name. The general kItem is no fixed
// name here, so it appears once, from the document type file. In the centre list the current name
// kDate moves to the front and is left out of its fixed place.
TEST_F(FieldNameCombosTest, TheStampRowListsCarryTheirOwnItemName) {
    ASSERT_TRUE(AlterTopFieldNameCombBox(t.ctx, "上段文字列項目"));
    ASSERT_TRUE(AlterCenterFieldNameCombBox(t.ctx, kDate));
    ASSERT_TRUE(AlterBottomFieldNameCombBox(t.ctx, "顧客名"));
    EXPECT_EQ(Items("ID_TopFieldName"), QStringList({"上段文字列項目", kDate, kUser, "顧客名", "Name", kItem}));
    EXPECT_EQ(Items("ID_CenterFieldName"), QStringList({kDate, "中段文字列項目", kUser, "顧客名", "Name", kItem}));
    EXPECT_EQ(Items("ID_BottomFieldName"), QStringList({"顧客名", "下段文字列項目", kDate, kUser, "Name", kItem}));
    EXPECT_EQ(Combo("ID_CenterFieldName").Text(), kDate);
    EXPECT_EQ(Combo("ID_BottomFieldName").ListIndex(), 0);
}

// A missing file is no error: the functions succeed without a message and the lists end after the
// fixed names.
TEST_F(FieldNameCombosTest, WithoutTheDocumentTypeListTheFixedNamesRemain) {
    QFile::remove(t.Path("PelmaType.odr"));
    ASSERT_TRUE(AlterFieldNameCombBox(t.ctx, FieldKindCode::String, "X"));
    EXPECT_EQ(Items("ID_FieldName"), QStringList({"X", kItem, kDate, kUser}));
    ASSERT_TRUE(AlterTopFieldNameCombBox(t.ctx, "Y"));
    EXPECT_EQ(Items("ID_TopFieldName"), QStringList({"Y", "上段文字列項目", kDate, kUser}));
    EXPECT_EQ(Combo("ID_TopFieldName").Text(), "Y");
    // The list is read anew every time.
    WriteList("全ての文書タイプ,新項目\r\n");
    // The same name is passed again, so the new last entry can come from nothing but the file.
    ASSERT_TRUE(AlterTopFieldNameCombBox(t.ctx, "Y"));
    EXPECT_EQ(Items("ID_TopFieldName").back(), "新項目");
    EXPECT_TRUE(t.messages->calls.empty());
}

// Every selection of a field asks for its list: a list that already shows
// exactly what it would show is not written again; a changed one is.
TEST_F(FieldNameCombosTest, AListIsWrittenOnlyWhenWhatItShowsChanges) {
    QStringList changed;
    // Records the name of each tool that reports a change, so an empty record means that nothing
    // was written.
    t.ctx.frmMain.SSActiveToolBars1.changed = [&](const ToolbarChange& c) { changed << c.name; };
    struct Step {
        const char* what;
        std::function<bool()> alter;
        // The tools expected to report a change in this step, once each.
        QStringList written;
    };
    // The steps build on each other: each compares with the list left by the one before. The stamp
    // writes nothing because the image before it already left the same single name.
    const Step steps[] = {
        {"a string field", [&] { return AlterFieldNameCombBox(t.ctx, FieldKindCode::String, "顧客住所"); },
         {"ID_FieldName"}},
        {"the same again", [&] { return AlterFieldNameCombBox(t.ctx, FieldKindCode::String, "顧客住所"); }, {}},
        {"another name", [&] { return AlterFieldNameCombBox(t.ctx, FieldKindCode::String, "顧客名"); },
         {"ID_FieldName"}},
        {"an image field", [&] { return AlterFieldNameCombBox(t.ctx, FieldKindCode::Image, "顧客名"); },
         {"ID_FieldName"}},
        {"a stamp of that name", [&] { return AlterFieldNameCombBox(t.ctx, FieldKindCode::Stamp, "顧客名"); }, {}},
        {"a stamp row", [&] { return AlterTopFieldNameCombBox(t.ctx, "Y"); }, {"ID_TopFieldName"}},
        {"the same row again", [&] { return AlterTopFieldNameCombBox(t.ctx, "Y"); }, {}},
    };
    for (const Step& step : steps) {
        // Drops the changes of earlier steps, so that the comparison covers this step alone.
        changed.clear();
        ASSERT_TRUE(step.alter()) << step.what;
        EXPECT_EQ(changed, step.written) << step.what;
    }
    EXPECT_EQ(Items("ID_FieldName"), QStringList{"顧客名"});

    // A changed document-type list still reaches the lists.
    WriteList("全ての文書タイプ,新項目\r\n");
    changed.clear();
    ASSERT_TRUE(AlterTopFieldNameCombBox(t.ctx, "Y"));
    EXPECT_EQ(changed, QStringList{"ID_TopFieldName"});
    EXPECT_EQ(Items("ID_TopFieldName"), QStringList({"Y", "上段文字列項目", kDate, kUser, "新項目"}));
    // The hook refers to the local list, which is destroyed before the fixture's context, so it is
    // removed here.
    t.ctx.frmMain.SSActiveToolBars1.changed = nullptr;
}

// A list holds at most 32767 entries: the names beyond are left out, quietly.
TEST_F(FieldNameCombosTest, ADocumentTypeListLongerThanAListEndsAtTheFullList) {
    QString names = QStringLiteral("全ての文書タイプ");
    // 33000 names are more than the limit of 32767 even before the current and fixed names are
    // added.
    for (int i = 0; i < 33000; ++i) names += QStringLiteral(",N%1").arg(i);
    WriteList(names + "\r\n");
    ASSERT_TRUE(AlterFieldNameCombBox(t.ctx, FieldKindCode::String, "N0"));
    const QStringList items = Items("ID_FieldName");
    // The current name and three fixed names take four places, which leaves 32763 for the file. N0
    // is skipped there as the current name, so N1 to N32763 fill them.
    ASSERT_EQ(items.size(), 32767);
    EXPECT_EQ(items.mid(0, 5), QStringList({"N0", kItem, kDate, kUser, "N1"}));
    // The name itself is never counted twice: the list ends at N32763.
    EXPECT_EQ(items.back(), "N32763");
    EXPECT_EQ(Combo("ID_FieldName").Text(), "N0");
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FieldNameCombosTest, AMissingToolFailsWithTheProcedureName) {
    // Removes the tools, so that each lookup of a combo box fails.
    t.ctx.frmMain.SSActiveToolBars1.Clear();
    // A line field fails too, although its list would be left as it is: the missing tool is
    // noticed whatever the kind.
    EXPECT_FALSE(AlterFieldNameCombBox(t.ctx, FieldKindCode::Line, "A"));
    EXPECT_FALSE(AlterTopFieldNameCombBox(t.ctx, "A"));
    EXPECT_FALSE(AlterCenterFieldNameCombBox(t.ctx, "A"));
    EXPECT_FALSE(AlterBottomFieldNameCombBox(t.ctx, "A"));
    const QStringList texts = t.messages->Texts();
    // One message for each failed call, in call order; the checks below index the list, so the
    // count is a fatal check.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[0].endsWith(" AlterFieldNameCombBox"));
    EXPECT_TRUE(texts[1].endsWith(" AlterTopFieldNameCombBox"));
    EXPECT_TRUE(texts[2].endsWith(" AlterCenterFieldNameCombBox"));
    EXPECT_TRUE(texts[3].endsWith(" AlterBottomFieldNameCombBox"));
}

}  // namespace
