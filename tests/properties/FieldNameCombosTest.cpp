#include "properties/FieldNameCombos.h"

#include "fakes/TestContext.h"

#include <gtest/gtest.h>

namespace {

const QString kItem = QStringLiteral("文字列項目");
const QString kDate = QStringLiteral("※システム日付");
const QString kUser = QStringLiteral("※ユーザー名");

class FieldNameCombosTest : public ::testing::Test {
protected:
    FieldNameCombosTest() { WriteList("全ての文書タイプ,顧客名,Name,文字列項目\r\n"); }

    void WriteList(const QString& text) { t.WriteFile("PelmaType.odr", text); }

    ToolComboBox& Combo(const char* id) { return t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id).ComboBox(); }
    QStringList Items(const char* id) { return Combo(id).Items(); }

    TestContext t;
};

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
    ASSERT_TRUE(AlterFieldNameCombBox(t.ctx, FieldKindCode::String, "A"));
    for (const std::int32_t kind : {FieldKindCode::Line, FieldKindCode::Rectangle, FieldKindCode::Circle}) {
        ASSERT_TRUE(AlterFieldNameCombBox(t.ctx, kind, "B"));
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

TEST_F(FieldNameCombosTest, WithoutTheDocumentTypeListTheFixedNamesRemain) {
    QFile::remove(t.Path("PelmaType.odr"));
    ASSERT_TRUE(AlterFieldNameCombBox(t.ctx, FieldKindCode::String, "X"));
    EXPECT_EQ(Items("ID_FieldName"), QStringList({"X", kItem, kDate, kUser}));
    ASSERT_TRUE(AlterTopFieldNameCombBox(t.ctx, "Y"));
    EXPECT_EQ(Items("ID_TopFieldName"), QStringList({"Y", "上段文字列項目", kDate, kUser}));
    EXPECT_EQ(Combo("ID_TopFieldName").Text(), "Y");
    // The list is read anew every time.
    WriteList("全ての文書タイプ,新項目\r\n");
    ASSERT_TRUE(AlterTopFieldNameCombBox(t.ctx, "Y"));
    EXPECT_EQ(Items("ID_TopFieldName").back(), "新項目");
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FieldNameCombosTest, AMissingToolFailsWithTheProcedureName) {
    t.ctx.frmMain.SSActiveToolBars1.Clear();
    EXPECT_FALSE(AlterFieldNameCombBox(t.ctx, FieldKindCode::Line, "A"));
    EXPECT_FALSE(AlterTopFieldNameCombBox(t.ctx, "A"));
    EXPECT_FALSE(AlterCenterFieldNameCombBox(t.ctx, "A"));
    EXPECT_FALSE(AlterBottomFieldNameCombBox(t.ctx, "A"));
    const QStringList texts = t.messages->Texts();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[0].endsWith(" AlterFieldNameCombBox"));
    EXPECT_TRUE(texts[1].endsWith(" AlterTopFieldNameCombBox"));
    EXPECT_TRUE(texts[2].endsWith(" AlterCenterFieldNameCombBox"));
    EXPECT_TRUE(texts[3].endsWith(" AlterBottomFieldNameCombBox"));
}

}  // namespace
