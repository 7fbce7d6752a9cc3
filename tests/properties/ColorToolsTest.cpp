/*
 * Tests the text and background colour menus of the properties toolbar. A test adds fields, writes
 * their colours directly into the layout model and selects them, which makes the tools read the
 * model again. It then compares the menu state, the button picture and the cached entry with what
 * the selection should give. Changes go the other way: an item ID is stored in the properties
 * state, and the edit command writes the matching colour to the selected fields and refreshes the
 * tools. An empty cached entry stands for a mixed display and lets any choice through.
 */
#include "properties/ColorTools.h"

#include "properties/ApplyCommands.h"
#include "properties/ColorMenus.h"
#include "properties/ToolTesting.h"

#include <array>

namespace {

const QString kStrButton = QStringLiteral("ID_StrColor");
const QString kStrMenu = QStringLiteral("ID_mnuStrColor");
const QString kBackButton = QStringLiteral("ID_BackColor");
const QString kBackMenu = QStringLiteral("ID_mnuBackColor");

// The text colours in menu order.
struct ColorItem {
    const char* id;
    // Red sits in the lowest byte and blue in the third, so 255 is red and 16711680 (0xFF0000) is
    // blue.
    std::int32_t color;
};
// The order matters: the tests take index i plus one as the menu position, so ID_StrRed at index 2
// is position 3.
constexpr std::array<ColorItem, 8> kTextItems{{{"ID_StrWhite", 16777215},
                                                {"ID_StrBlack", 0},
                                                {"ID_StrRed", 255},
                                                {"ID_StrGreen", 65280},
                                                {"ID_StrBlue", 16711680},
                                                {"ID_StrCyan", 16776960},
                                                {"ID_StrMagenta", 16711935},
                                                {"ID_StrYellow", 65535}}};
// Transparent comes first, so the colour at index i of kTextItems belongs to index i + 1 here.
constexpr std::array<const char*, 9> kBackItems{"ID_BackTransparent", "ID_BackWhite", "ID_BackBlack",
                                                "ID_BackRed",         "ID_BackGreen", "ID_BackBlue",
                                                "ID_BackCyan",        "ID_BackMagenta", "ID_BackYellow"};

class ColorTools : public PropertyToolFixture {
protected:
    // The picture is read from the ID_Different tool, which the tests use as the reference for a
    // selection without a common value.
    ToolPicture Mixed() { return T("ID_Different").Picture(); }

    // A click on a menu item: the main window keeps its ID, then the command runs.
    bool ClickText(const char* item) {
        // The command takes its choice from this member, so it has to be set before the command
        // runs.
        t.ctx.properties.CurStrColorItem = item;
        return EditForeColor(t.ctx);
    }
    bool ClickBack(const char* item) {
        t.ctx.properties.CurBackColorItem = item;
        return EditBackColor(t.ctx);
    }
    // The default position suits a single field; tests with several pass 60 and 90 to place the
    // others lower.
    std::int16_t String(std::int32_t y = 30) { return Add(FieldKindCode::String, 20, y); }
};

TEST_F(ColorTools, TheMenusHoldTheColoursInTheirOrder) {
    const QStringList& text = T(kStrMenu).Menu().Entries();
    // A fatal check, because the loop below indexes the list and must not run past its end.
    ASSERT_EQ(text.size(), 8);
    for (std::size_t i = 0; i < kTextItems.size(); ++i) {
        EXPECT_EQ(text[static_cast<qsizetype>(i)], kTextItems[i].id);
        EXPECT_EQ(kMenuColors[i], kTextItems[i].color);
        EXPECT_EQ(MenuColorPosition(kTextItems[i].color), std::optional<std::int16_t>(i + 1));
    }
    // A colour without an item gives an empty optional rather than a position such as 0.
    EXPECT_FALSE(MenuColorPosition(0x123456));
    const QStringList& back = T(kBackMenu).Menu().Entries();
    ASSERT_EQ(back.size(), 9);
    for (std::size_t i = 0; i < kBackItems.size(); ++i) EXPECT_EQ(back[static_cast<qsizetype>(i)], kBackItems[i]);
}

TEST_F(ColorTools, EachTextColourShowsItsItem) {
    const std::int16_t n = String();
    for (std::size_t i = 0; i < kTextItems.size(); ++i) {
        E(n).ForeColor = kTextItems[i].color;
        // Writing to the model does not touch the tools, so the field is selected again for each
        // colour.
        Select({n});
        EXPECT_TRUE(T(kStrMenu).Enabled());
        EXPECT_EQ(T(kTextItems[i].id).State(), 1) << kTextItems[i].id;
        EXPECT_EQ(T(kStrButton).Picture(), T(kTextItems[i].id).Picture()) << kTextItems[i].id;
        // The entry holds the one-based menu position and not the colour: blue at index 4 gives 5.
        EXPECT_EQ(Entry(PropCacheEntry::ForeColor), Number(static_cast<double>(i + 1)));
    }
}

// Differing colours, and a shared colour that no item stands for, show the
// mixed picture with the menu enabled: any colour chosen then goes to all.
TEST_F(ColorTools, AMixOrAColourOutsideTheMenuShowsAsMixedAndTakesAnyChoice) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    const std::int16_t c = String(90);
    struct Case {
        std::int32_t a, b, c;
    };
    // In the first case the first and last fields agree and the middle one differs, so comparing
    // just the two ends would miss it. In the second all three agree on a colour outside the menu.
    for (const Case& k : {Case{255, 0, 255}, Case{0x123456, 0x123456, 0x123456}}) {
        E(a).ForeColor = 255;
        // Showing red first proves that the mixed display replaces an earlier item, and makes the
        // later click on red a choice of the item shown before.
        Select({a});
        E(a).ForeColor = k.a;
        E(b).ForeColor = k.b;
        E(c).ForeColor = k.c;
        Select({a, b, c});
        EXPECT_TRUE(T(kStrMenu).Enabled());
        EXPECT_EQ(T(kStrButton).Picture(), Mixed());
        EXPECT_FALSE(Entry(PropCacheEntry::ForeColor));
        // The item shown before is applied too: the entry is empty.
        ASSERT_TRUE(ClickText("ID_StrRed"));
        for (const std::int16_t n : {a, b, c}) EXPECT_EQ(E(n).ForeColor, 255);
        EXPECT_EQ(T(kStrButton).Picture(), T("ID_StrRed").Picture());
    }
}

// Three string fields get the colour with one undo level; the top-most
// gives the defaults; undo brings all three back.
TEST_F(ColorTools, ChoosingAColourIsOneEditOfEverySelectedField) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    const std::int16_t c = String(90);
    E(b).ForeColor = 255;
    E(c).FieldName = "top";
    Select({a, b, c});
    // Taken after the selection, so that the difference of one below counts just the command,
    // although it changes three fields.
    const std::int16_t level = t.ctx.fields.undo.UndoLevel;
    ASSERT_TRUE(ClickText("ID_StrBlue"));
    for (const std::int16_t n : {a, b, c}) EXPECT_EQ(E(n).ForeColor, 16711680);
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, level + 1);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    // The chosen colour also becomes the default kept for the String kind.
    EXPECT_EQ(t.ctx.layoutFile.DefPropTable[FieldKindCode::String].ForeColor, 16711680);
    EXPECT_EQ(T("ID_StrBlue").State(), 1);
    // Blue is the fifth item of the text menu.
    EXPECT_EQ(Entry(PropCacheEntry::ForeColor), Number(5));
    EXPECT_EQ(Selected(), (List{a, b, c}));
}

// Applying leaves the items as they are: the refresh that follows the
// command puts the chosen item down.
TEST_F(ColorTools, ApplyingLeavesTheItemsToTheRefresh) {
    const std::int16_t n = String();
    E(n).ForeColor = 0;
    E(n).BackStyle = 0;
    Select({n});
    ASSERT_EQ(T("ID_StrBlack").State(), 1);
    ASSERT_EQ(T("ID_BackTransparent").State(), 1);
    t.ctx.properties.CurStrColorItem = "ID_StrBlue";
    t.ctx.properties.CurBackColorItem = "ID_BackRed";
    // Calling the tool procedures directly leaves out the edit command, and with it the refresh
    // that would update the items.
    ASSERT_TRUE(CtlCboForeColor(t.ctx, ToolMode::Apply, {n}));
    ASSERT_TRUE(CtlCboBackColor(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(E(n).ForeColor, 16711680);
    EXPECT_EQ(E(n).BackColor, 255);
    EXPECT_EQ(T("ID_StrBlue").State(), 0);
    EXPECT_EQ(T("ID_BackRed").State(), 0);
    EXPECT_EQ(T("ID_StrBlack").State(), 1);
    EXPECT_EQ(T("ID_BackTransparent").State(), 1);
}

// A choice is compared with the cached entry, not with the field. The fields are changed after the
// selection, so a stray write would replace 0x123456 and be noticed.
TEST_F(ColorTools, ChoosingTheColourShownOrNoItemWritesNothing) {
    const std::int16_t n = String();
    E(n).ForeColor = 255;
    E(n).BackStyle = 0;
    Select({n});
    E(n).ForeColor = 0x123456;  // behind the tools' back
    E(n).BackColor = 0x123456;
    ASSERT_TRUE(ClickText("ID_StrRed"));
    ASSERT_TRUE(ClickBack("ID_BackTransparent"));
    EXPECT_EQ(E(n).ForeColor, 0x123456);
    EXPECT_EQ(E(n).BackColor, 0x123456);
    // Disabling puts the button back to the mixed picture. With the item name cleared as well,
    // applying has nothing to write, yet still succeeds without a message.
    ASSERT_TRUE(CtlCboForeColor(t.ctx, ToolMode::Disable, {}));
    t.ctx.properties.CurStrColorItem.clear();
    ASSERT_TRUE(CtlCboForeColor(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(E(n).ForeColor, 0x123456);
    EXPECT_EQ(T(kStrButton).Picture(), Mixed());
    EXPECT_TRUE(Messages().empty());
}

// A back style of 0 decides the display alone: the two colours differ, and one of them has no
// item, but the selection still counts as uniform.
TEST_F(ColorTools, TransparentFieldsShowTransparentWhateverTheirColour) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    E(a).BackStyle = 0;
    E(a).BackColor = 255;
    E(b).BackStyle = 0;
    E(b).BackColor = 0x123456;
    Select({a, b});
    EXPECT_EQ(T("ID_BackTransparent").State(), 1);
    EXPECT_EQ(T(kBackButton).Picture(), T("ID_BackTransparent").Picture());
    // Transparent is the first background item, so its entry is 1.
    EXPECT_EQ(Entry(PropCacheEntry::BackColor), Number(1));
}

TEST_F(ColorTools, OpaqueFieldsShowTheirColourOneItemLater) {
    const std::int16_t n = String();
    E(n).BackStyle = 1;
    for (std::size_t i = 0; i < kTextItems.size(); ++i) {
        E(n).BackColor = kTextItems[i].color;
        Select({n});
        EXPECT_EQ(T(kBackItems[i + 1]).State(), 1) << kBackItems[i + 1];
        EXPECT_EQ(T(kBackButton).Picture(), T(kBackItems[i + 1]).Picture());
        // Transparent takes position 1, which moves each colour down by one: red at index 2 has
        // entry 4 here against 3 in the text menu.
        EXPECT_EQ(Entry(PropCacheEntry::BackColor), Number(static_cast<double>(i + 2)));
    }
}

TEST_F(ColorTools, MixedOrUnknownBackgroundsShowAsMixedWithTheMenuEnabled) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    struct Case {
        std::int32_t styleA, colorA, styleB, colorB;
    };
    // The first case has equal colours and differs in style alone, so a comparison of colours
    // would wrongly call it uniform.
    const Case cases[] = {
        {0, 255, 1, 255},            // transparent and opaque
        {1, 255, 1, 0},              // two opaque colours
        {1, 0x123456, 1, 0x123456},  // a colour no item stands for
    };
    for (const Case& c : cases) {
        E(a).BackStyle = 1;
        E(a).BackColor = 255;
        // An opaque red field is shown first, so that the mixed display and the click on red
        // cannot pass by leaving the earlier state.
        Select({a});
        E(a).BackStyle = c.styleA;
        E(a).BackColor = c.colorA;
        E(b).BackStyle = c.styleB;
        E(b).BackColor = c.colorB;
        Select({a, b});
        EXPECT_TRUE(T(kBackMenu).Enabled());
        EXPECT_EQ(T(kBackButton).Picture(), Mixed());
        EXPECT_FALSE(Entry(PropCacheEntry::BackColor));
        ASSERT_TRUE(ClickBack("ID_BackRed"));
        for (const std::int16_t n : {a, b}) {
            // Choosing a colour must set the style too: in the first case field a starts out
            // transparent.
            EXPECT_EQ(E(n).BackStyle, 1);
            EXPECT_EQ(E(n).BackColor, 255);
        }
    }
}

// "透明" makes the background white as well; a colour later sets both again.
TEST_F(ColorTools, TransparentWritesWhiteAndAColourMakesTheFieldOpaque) {
    const std::int16_t n = String();
    E(n).BackStyle = 1;
    E(n).BackColor = 255;
    Select({n});
    ASSERT_TRUE(ClickBack("ID_BackTransparent"));
    EXPECT_EQ(E(n).BackStyle, 0);
    // The old red is replaced by white, 16777215, even though a transparent field does not show
    // it.
    EXPECT_EQ(E(n).BackColor, 16777215);
    ASSERT_TRUE(ClickBack("ID_BackYellow"));
    EXPECT_EQ(E(n).BackStyle, 1);
    EXPECT_EQ(E(n).BackColor, 65535);
    // Yellow is the ninth background item, one later than its eighth place in the text menu.
    EXPECT_EQ(Entry(PropCacheEntry::BackColor), Number(9));
}

TEST_F(ColorTools, OnlyStringSelectionsEnableTheMenus) {
    const std::int16_t s = String();
    const std::int16_t l = Add(FieldKindCode::Line, 20, 60);
    // The string field is selected alone first, so the menus are enabled before the line field
    // joins and the checks see them change.
    Select({s});
    Select({s, l});
    for (const QString& menu : {kStrMenu, kBackMenu}) EXPECT_FALSE(T(menu).Enabled()) << qPrintable(menu);
    EXPECT_EQ(T(kStrButton).Picture(), Mixed());
    EXPECT_EQ(T(kBackButton).Picture(), Mixed());
    EXPECT_FALSE(Entry(PropCacheEntry::ForeColor));
    EXPECT_FALSE(Entry(PropCacheEntry::BackColor));
}

}  // namespace
