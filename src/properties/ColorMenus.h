#pragma once

#include "properties/PropertyState.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct EditorContext;
class LayoutFieldModel;

// The colour drop-down menus of the toolbars. The menus of the text, line
// and stamp colours hold the same eight colours in this order (Windows
// colour values, red + green * 256 + blue * 65536): white, black, red,
// green, blue, cyan, magenta, yellow; the background menu has "透明" before
// them. An item's position in its menu, counted from 1, is what the tool
// keeps in its cache entry.
inline constexpr std::array<std::int32_t, 8> kMenuColors = {
    0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF,
};

// The position (1 to 8) of a colour among the eight, or nothing.
std::optional<std::int16_t> MenuColorPosition(std::int32_t color);

// The colour at position 1 to 8; another position is the runtime's
// subscript error.
std::int32_t MenuColorAt(std::int16_t position);

// A drop-down menu tool whose items are the eight colours (the text, line
// and stamp colours), showing and writing one colour member of the fields.
struct ColorMenuTool {
    const QString& display;               // the button that shows the colour's picture
    const QString& menu;                  // the menu of the eight items
    std::int16_t entry;                   // its cache entry: the position shown
    QString PropertyState::*currentItem;  // where the click handler keeps the item clicked
    std::int32_t LayoutFieldModel::*member;
    // Whether applying a clicked item also puts it down; where it does not,
    // the refresh that follows the apply command does.
    bool applyPutsItemDown;
};

// The three modes of such a tool (to run inside the procedure's Guarded):
//   1: the menu disabled, the button showing "ID_Different", the entry empty;
//   2: the menu enabled; the item of the colour every listed field shares
//      is put down and its picture shown, its position kept in the entry. A
//      mix of colours, or a shared colour that no item stands for, shows the
//      picture of "ID_Different" with an empty entry, the menu staying
//      enabled so that a colour can still be chosen for the fields;
//   3: the clicked item (currentItem), when it is an item of the menu and
//      its position differs from the entry: its picture on the button (and
//      the item down where the tool says so), its colour written to every listed field, the fields
//      shown again and the position kept. Otherwise nothing is written and
//      nothing put back. While the program writes tool values, nothing.
void RunColorMenuTool(EditorContext& ctx, const ColorMenuTool& tool, std::uint8_t mode,
                      const std::vector<std::int16_t>& fieldNos);
