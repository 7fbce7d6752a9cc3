/*
 * Fills a toolbar model with a fixed set of tools, menus and bars. Small helpers build the tool
 * definitions, and BuildSampleToolbar adds them one by one. Menus and bars hold no tools
 * themselves: they list IDs, and the order of the calls sees to it that each tool is added before
 * a menu or bar names it. The entry "separator" is the exception, as no tool of that ID is added
 * here.
 */
#include "fakes/SampleToolbar.h"

namespace {

// Sets only these four fields; the rest keep the defaults of ToolDefinition. Without `group` the
// tool's group is empty.
ToolDefinition Make(const QString& id, ToolKind kind, const QString& caption,
                    const QString& group = {}) {
    ToolDefinition d;
    d.ID = id;
    d.Kind = kind;
    d.Caption = caption;
    d.Group = group;
    return d;
}

ToolDefinition Combo(const QString& id, const QString& caption, const QStringList& items) {
    ToolDefinition d = Make(id, ToolKind::ComboBox, caption);
    d.Items = items;
    return d;
}

ToolDefinition MenuOf(const QString& id, const QString& caption, const QStringList& entries) {
    ToolDefinition d = Make(id, ToolKind::Menu, caption);
    d.Entries = entries;
    return d;
}

// Pairs the two lists by position, so `captions` must be at least as long as `ids`; empty `ids`
// add nothing.
void AddItems(ToolbarModel& toolbar, const QStringList& ids, const QStringList& captions,
              const QString& group) {
    for (qsizetype i = 0; i < ids.size(); ++i) {
        toolbar.AddTool(Make(ids[i], ToolKind::StateButton, captions[i], group));
    }
}

}  // namespace

void BuildSampleToolbar(ToolbarModel& toolbar) {
    using K = ToolKind;
    toolbar.AddTool(Make("ID_New", K::Button, "新規作成(&N)..."));
    toolbar.AddTool(Make("ID_Copy", K::Button, "ｺﾋﾟｰ(&C)"));
    for (const auto& [id, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ID_NewStr", "文字新規作成(&S)"},
             {"ID_NewImg", "画像新規作成(&I)..."},
             {"ID_NewLin", "直線新規作成(&L)"}}) {
        toolbar.AddTool(Make(id, K::StateButton, caption, "ﾌｨｰﾙﾄﾞ作成"));
    }
    // These two toggles get a group each, unlike the three creation buttons above, which share
    // one.
    toolbar.AddTool(Make("ID_Ruler", K::StateButton, "ﾙｰﾗｰ(&L)", "AAA"));
    toolbar.AddTool(Make("ID_Statusbar", K::StateButton, "ｽﾃｰﾀｽﾊﾞｰ(&B)", "BBB"));
    toolbar.AddTool(Make("ID_Bold", K::StateButton, "太字", "太字"));
    toolbar.AddTool(Combo("ID_Zoom", "ｽﾞｰﾑ(&Z)", {"100%", "75%", "50%", "25%", "10%", "5%"}));
    toolbar.AddTool(Combo("ID_Size", "ﾌｫﾝﾄｻｲｽﾞ",
                          {"8pt", "9pt", "10pt", "10.5pt", "11pt", "12pt", "72pt"}));
    // The field-name and priority-size combos stand in no menu or bar below, so they are found
    // only as tools of the model.
    toolbar.AddTool(Combo("ID_FieldName", "ﾌｨｰﾙﾄﾞ名称", {"ABC", "文字列項目", "※システム日付"}));
    toolbar.AddTool(Combo("ID_PrioritySize", "優先ｻｲｽﾞ", {"なし", "ﾌｨｰﾙﾄﾞ優先", "文字優先"}));
    toolbar.AddTool(Make("ID_DispString", K::Edit, "表示文字"));

    // The choice comes in three parts: the drop-down, its items, whose group is the drop-down's
    // caption, and a separate menu listing the same item IDs in the same order. The stamp type
    // below is built likewise.
    toolbar.AddTool(Make("ID_CompPattern", K::DropDown, "合成ﾊﾟﾀｰﾝ"));
    AddItems(toolbar,
             {"ID_CompAlfaDark", "ID_CompAlfaMiddle", "ID_CompAlfaLight", "ID_CompCopy",
              "ID_CompAnd", "ID_CompOr", "ID_CompXor"},
             {"半透明（濃）", "半透明（中）", "半透明（薄）", "COPY", "AND", "OR", "XOR"},
             "合成ﾊﾟﾀｰﾝ");
    toolbar.AddTool(MenuOf("ID_mnuCompPattern", "合成ﾊﾟﾀｰﾝﾒﾆｭｰ",
                           {"ID_CompAlfaDark", "ID_CompAlfaMiddle", "ID_CompAlfaLight",
                            "ID_CompCopy", "ID_CompAnd", "ID_CompOr", "ID_CompXor"}));
    toolbar.AddTool(Make("ID_StampType", K::DropDown, "ｽﾀﾝﾌﾟﾀｲﾌﾟ"));
    AddItems(toolbar, {"ID_StampTypeA", "ID_StampTypeB", "ID_StampTypeC"},
             {"丸型", "角型", "角丸型"}, "ｽﾀﾝﾌﾟﾀｲﾌﾟ");
    toolbar.AddTool(MenuOf("ID_mnuStampType", "ｽﾀﾝﾌﾟﾀｲﾌﾟﾒﾆｭｰ",
                           {"ID_StampTypeA", "ID_StampTypeB", "ID_StampTypeC"}));
    // Colours and IDs must stay in step: the third of each gives ID_StrRed the caption 赤. The menu
    // reuses `strIds`, so it lists just the buttons added.
    const QStringList colours{"白", "黒", "赤", "緑", "青", "水色", "紫", "黄色"};
    const QStringList strIds{"ID_StrWhite", "ID_StrBlack", "ID_StrRed", "ID_StrGreen",
                             "ID_StrBlue", "ID_StrCyan", "ID_StrMagenta", "ID_StrYellow"};
    AddItems(toolbar, strIds, colours, "文字色");
    toolbar.AddTool(MenuOf("ID_mnuStrColor", "文字色ﾒﾆｭｰ", strIds));

    for (const auto& [id, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ID_ArrangeLeft", "左"}, {"ID_ArrangeRight", "右"}, {"ID_ArrangeLREqual", "左右均等"},
             {"ID_ArrangeTop", "上"}, {"ID_ArrangeBottom", "下"}, {"ID_ArrangeTBEqual", "上下均等"}}) {
        toolbar.AddTool(Make(id, K::Button, caption));
    }
    toolbar.AddTool(MenuOf("ID_mnuArrange", "整列(&A)",
                           {"ID_ArrangeLeft", "ID_ArrangeRight", "ID_ArrangeLREqual", "separator",
                            "ID_ArrangeTop", "ID_ArrangeBottom", "ID_ArrangeTBEqual"}));
    // Its last entry is itself a menu, which nests the arrange menu in this one.
    toolbar.AddTool(MenuOf("ID_mnuView", "表示(&V)",
                           {"ID_Zoom", "ID_Ruler", "ID_Statusbar", "separator", "ID_mnuArrange"}));
    toolbar.AddTool(MenuOf("ID_mnuPopup", "ﾎﾟｯﾌﾟｱｯﾌﾟ", {"ID_Copy", "separator", "ID_NewStr"}));

    ToolBarDefinition menuBar;
    menuBar.Name = "MenuBar";
    menuBar.IsMenuBar = true;
    // The arrange menu is reached from here only through the view menu.
    menuBar.Entries = {"ID_mnuView"};
    toolbar.AddToolBar(menuBar);

    ToolBarDefinition standard;
    standard.Name = "標準";
    standard.Entries = {"ID_New", "ID_Copy", "separator", "ID_NewStr", "ID_NewImg", "ID_NewLin",
                        "separator", "ID_Zoom", "ID_Ruler", "ID_Statusbar"};
    toolbar.AddToolBar(standard);

    ToolBarDefinition strings;
    strings.Name = "ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字";
    // The one bar given a dock row; the other two keep the default.
    strings.DockRow = 1;
    strings.Entries = {"ID_Size", "ID_Bold", "ID_CompPattern", "ID_StampType", "ID_DispString"};
    toolbar.AddToolBar(strings);
}
