#pragma once

#include "common/ToolIds.h"
#include "platform/controls/ToolbarTypes.h"

#include <QString>

#include <cstdint>
#include <span>

// The design layout of the toolbar control, as data: every tool with its
// kind, caption, category, group, tip, initial state and list and picture;
// the menus with their items, the menu bar, the six toolbars with their
// toggles, and the drop-down buttons with their menus. The toolbar model is
// built from it (DesignToolbarLayout); the property tools and the value
// checks take the facts they need from it.

// How a tool's tip is made.
enum class TipRule : std::uint8_t {
    FromCaption,  // the caption without its access key and a trailing "..."
    None,         // no tip
    Own,          // a text of its own
};

// One tool. Texts are the system's own; `picture` names the tool's picture
// (a standard icon name, which the desktop icon theme may provide, or one of
// our own, "velmora-..."), "" for none.
struct CatalogueTool {
    const QString* id;
    ToolKind kind;
    const char16_t* caption;
    const char16_t* category;
    const char16_t* group;  // state buttons of one group form an exclusive set; "" none
    const char16_t* picture;
    std::int32_t width = 0;  // combo and edit boxes, pixels
    TipRule tip = TipRule::FromCaption;
    const char16_t* ownTip = u"";
};

// The items of a menu in order; &kSeparatorEntry marks a separator.
struct CatalogueMenu {
    const QString* id;
    std::span<const QString* const> entries;
};

// A bar: the menu bar, or a toolbar with the state button that shows it.
struct CatalogueBar {
    const QString* name;
    const QString* toggle;  // nullptr for the menu bar
    std::span<const QString* const> entries;
    std::int32_t dockRow;  // docked along the top, row from the window's edge
};

// The text and list of a combo box at design time.
struct CatalogueList {
    const QString* id;
    const char16_t* text;
    std::span<const char16_t* const> items;
};

// A drop-down button and the menu it opens.
struct CatalogueDropDown {
    const QString* button;
    const QString* menu;
};

std::span<const CatalogueTool> CatalogueTools();
std::span<const CatalogueMenu> CatalogueMenus();
std::span<const CatalogueBar> CatalogueBars();
std::span<const CatalogueList> CatalogueLists();
std::span<const CatalogueDropDown> CatalogueDropDowns();
// The state buttons that are down at design time.
std::span<const QString* const> CatalogueInitiallyDown();

// The catalogue entry of a tool ID (exact), or nullptr.
const CatalogueTool* FindCatalogueTool(const QString& id);

// The catalogue entry of a menu tool ID (exact), or nullptr.
const CatalogueMenu* FindCatalogueMenu(const QString& id);

// The tip of a tool by its rule.
QString CatalogueTip(const CatalogueTool& tool);

// The whole design layout, as the toolbar control takes it.
ToolbarLayout DesignToolbarLayout();
