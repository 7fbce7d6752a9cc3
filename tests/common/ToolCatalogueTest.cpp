#include "common/ToolCatalogue.h"

#include "fakes/TestContext.h"

#include <QSet>

#include <map>

#include <gtest/gtest.h>

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

// Every tool ID that a menu or a bar names, separators left out.
QSet<QString> PlacedTools() {
    QSet<QString> placed;
    for (const CatalogueMenu& menu : CatalogueMenus()) {
        for (const QString* e : menu.entries) placed.insert(*e);
    }
    for (const CatalogueBar& bar : CatalogueBars()) {
        for (const QString* e : bar.entries) placed.insert(*e);
    }
    placed.remove(kSeparatorEntry);
    return placed;
}

TEST(ToolCatalogueTest, Holds174ToolsOfSixKinds) {
    std::map<ToolKind, int> counts;
    QSet<QString> ids;
    for (const CatalogueTool& tool : CatalogueTools()) {
        ++counts[tool.kind];
        EXPECT_TRUE(tool.id->startsWith("ID_")) << qPrintable(*tool.id);
        // Unique, even without regard to letter case, as the control finds them.
        EXPECT_FALSE(ids.contains(tool.id->toCaseFolded())) << qPrintable(*tool.id);
        ids.insert(tool.id->toCaseFolded());
    }
    EXPECT_EQ(CatalogueTools().size(), 174u);
    EXPECT_EQ(counts[ToolKind::Button], 37);
    EXPECT_EQ(counts[ToolKind::StateButton], 85);
    EXPECT_EQ(counts[ToolKind::DropDown], 7);
    EXPECT_EQ(counts[ToolKind::ComboBox], 15);
    EXPECT_EQ(counts[ToolKind::Edit], 10);
    EXPECT_EQ(counts[ToolKind::Menu], 20);
}

TEST(ToolCatalogueTest, EveryToolOnABarOrMenuExistsAndOnlyTheUnplacedOnesStandNowhere) {
    for (const QString& id : PlacedTools()) {
        EXPECT_NE(FindCatalogueTool(id), nullptr) << qPrintable(id);
    }
    QSet<QString> unplaced;
    for (const CatalogueTool& tool : CatalogueTools()) {
        if (tool.kind != ToolKind::Menu && !PlacedTools().contains(*tool.id)) unplaced.insert(*tool.id);
    }
    const QSet<QString> expected{"ID_ColorMode",      "ID_MagGlass",     "ID_Different",
                                 "ID_StageRatio",     "ID_PriorityNone", "ID_PriorityField",
                                 "ID_PriorityString", "ID_FrameNone",    "ID_FrameExist",
                                 "ID_ChgMagFix",      "ID_ChgMagEqual",  "ID_ChgMagChange"};
    EXPECT_EQ(unplaced, expected);

    // Each menu tool has exactly one item list, and only menus have one.
    QSet<QString> menusWithItems;
    for (const CatalogueMenu& menu : CatalogueMenus()) {
        ASSERT_NE(FindCatalogueTool(*menu.id), nullptr);
        EXPECT_EQ(FindCatalogueTool(*menu.id)->kind, ToolKind::Menu) << qPrintable(*menu.id);
        EXPECT_FALSE(menusWithItems.contains(*menu.id));
        menusWithItems.insert(*menu.id);
    }
    EXPECT_EQ(menusWithItems.size(), 20);
    // Combo lists belong to combo boxes, every combo box has one.
    QSet<QString> combos;
    for (const CatalogueList& list : CatalogueLists()) {
        ASSERT_NE(FindCatalogueTool(*list.id), nullptr);
        EXPECT_EQ(FindCatalogueTool(*list.id)->kind, ToolKind::ComboBox) << qPrintable(*list.id);
        combos.insert(*list.id);
    }
    EXPECT_EQ(combos.size(), 15);
    // A drop-down button opens a menu that stands on no bar.
    for (const CatalogueDropDown& d : CatalogueDropDowns()) {
        EXPECT_EQ(FindCatalogueTool(*d.button)->kind, ToolKind::DropDown);
        EXPECT_EQ(FindCatalogueTool(*d.menu)->kind, ToolKind::Menu);
        EXPECT_FALSE(PlacedTools().contains(*d.menu)) << qPrintable(*d.menu);
    }
}

TEST(ToolCatalogueTest, TheMenuBarAndTheSixToolbarsWithTheirToggles) {
    QStringList names;
    for (const CatalogueBar& bar : CatalogueBars()) {
        names << *bar.name;
        if (bar.toggle == nullptr) continue;
        const CatalogueTool* toggle = FindCatalogueTool(*bar.toggle);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->kind, ToolKind::StateButton);
        // The toggle stands in the toolbar submenu under the bar's own name.
        EXPECT_EQ(Text(toggle->caption), *bar.name);
    }
    EXPECT_EQ(names, QStringList({"MenuBar", "標準", "ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 共通", "ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字",
                                  "ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 画像", "ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 図形",
                                  "ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ ｽﾀﾝﾌﾟ"}));
}

TEST(ToolCatalogueTest, TipsFollowTheCaptionWithTheListedExceptions) {
    struct Case {
        const char* id;
        const char* tip;
    };
    const Case cases[] = {
        {"ID_New", "新規作成"},          // access key and "..." dropped
        {"ID_Save", "上書き保存"},
        {"ID_Refer", ""},               // listed without a tip
        {"ID_SaveAs", ""},
        {"ID_StampFont", ""},
        {"ID_mnuFile", ""},             // menus have none
        {"ID_Standard", "標準"},         // the one toolbar toggle with a tip
        {"ID_StampProp", ""},
        {"ID_StampTypeA", "ﾀｲﾌﾟA"},      // tips of their own
        {"ID_StampTypeB", "角型"},
        {"ID_Vague", "曖昧位置指定"},
        {"ID_Width", "幅（終点位置X）"},
        {"ID_NewImg", "画像新規作成"},
    };
    for (const Case& c : cases) {
        const CatalogueTool* tool = FindCatalogueTool(c.id);
        ASSERT_NE(tool, nullptr) << c.id;
        EXPECT_EQ(CatalogueTip(*tool), QString::fromUtf8(c.tip)) << c.id;
    }
    EXPECT_EQ(FindCatalogueTool("id_new"), nullptr);  // the catalogue's own look-up is exact
}

// The design layout as the toolbar control holds it.
TEST(ToolCatalogueTest, TheToolbarModelIsBuiltFromTheCatalogue) {
    ToolbarModel toolbar;
    toolbar.SetLayout(DesignToolbarLayout());
    EXPECT_EQ(toolbar.Tools().Count(), 174);
    EXPECT_EQ(toolbar.ToolBars().Count(), 7);
    EXPECT_TRUE(toolbar.ToolBars().Item("MenuBar").IsMenuBar());

    // Down at design time, and nothing else.
    QStringList down;
    for (const CatalogueTool& tool : CatalogueTools()) {
        if (toolbar.Tools().Item(*tool.id).State() == 1) down << *tool.id;
    }
    EXPECT_EQ(down, QStringList({"ID_ColorModeM", "ID_ScalingNormal", "ID_CompCopy", "ID_Angle0"}));

    // Exclusive groups work as one set.
    Tool& colour = toolbar.Tools().Item("ID_ColorModeC");
    EXPECT_TRUE(colour.InExclusiveGroup());
    colour.SetState(1);
    EXPECT_EQ(toolbar.Tools().Item("ID_ColorModeM").State(), 0);
    EXPECT_FALSE(toolbar.Tools().Item("ID_Bold").InExclusiveGroup());

    // Design texts and lists.
    const ToolComboBox& colourMode = toolbar.Tools().Item("ID_ColorMode").ComboBox();
    EXPECT_EQ(colourMode.Text(), "ﾌﾙｶﾗｰ");
    EXPECT_EQ(colourMode.ListIndex(), 1);  // the list position is the colour-mode code
    EXPECT_EQ(toolbar.Tools().Item("ID_StartPoint").ComboBox().ListIndex(), 0);
    EXPECT_EQ(toolbar.Tools().Item("ID_Size").ComboBox().ListCount(), 16);
    EXPECT_EQ(toolbar.Tools().Item("ID_StampDateType").ComboBox().Text(), "YYYY/MM/DD");
    EXPECT_EQ(toolbar.Tools().Item("ID_Font").ComboBox().ListCount(), 0);
    EXPECT_EQ(toolbar.Tools().Item("ID_Zoom").ComboBox().Text(), "");

    // Menus and bars keep their order and separators.
    EXPECT_EQ(toolbar.Tools().Item("ID_mnuArrange").Menu().Entries(),
              QStringList({"ID_ArrangeLeft", "ID_ArrangeRight", "ID_ArrangeLREqual", "separator",
                           "ID_ArrangeTop", "ID_ArrangeBottom", "ID_ArrangeTBEqual"}));
    EXPECT_EQ(toolbar.Tools().Item("ID_mnuBackColor").Menu().Tools().Index("ID_BackTransparent"), 1);
    EXPECT_EQ(toolbar.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 画像").Entries(),
              QStringList({"ID_ChgMag", "ID_DispImg", "ID_Refer"}));
    const QStringList standard = toolbar.ToolBars().Item("標準").Entries();
    EXPECT_EQ(standard.size(), 41);
    EXPECT_EQ(standard.count("separator"), 10);
    EXPECT_EQ(standard.front(), "ID_New");
    EXPECT_EQ(standard.back(), "ID_Help");
}

TEST(ToolCatalogueTest, EveryEditorContextStartsWithTheDesignLayout) {
    TestContext t;
    ToolbarModel& toolbar = t.ctx.frmMain.SSActiveToolBars1;
    EXPECT_EQ(toolbar.Tools().Count(), 174);
    // Other parts of the program name the tools in their own letter case.
    EXPECT_EQ(toolbar.Tools().Item("ID_StatusBar").ID(), "ID_Statusbar");
    EXPECT_EQ(toolbar.Tools().Item("ID_NewGuideLineH").ID(), "ID_NewGuidelineH");
}

}  // namespace
