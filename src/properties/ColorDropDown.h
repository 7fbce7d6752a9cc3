#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

struct EditorContext;

// A colour drop-down tool: a display button whose arrow opens a menu of
// colour items. The button shows the picture of the item of the selection's
// colour, or that of "ID_Different" when the colours differ, when no item
// stands for the colour, and while the menu is disabled. The tool's cache
// entry holds the code of the item shown: its position in the menu,
// counted from 1.

// One item of a colour menu: its tool and the colour value it stands for
// (red + green * 256 + blue * 65536).
struct ColorMenuItem {
    const QString& id;
    std::int32_t color;
};

struct ColorDropDown {
    const QString& menuId;    // enabled and disabled
    const QString& buttonId;  // shows the picture
    std::span<const ColorMenuItem> items;  // in menu order
    std::int16_t entry;       // its cache entry
};

// The code of the item that stands for `color` (from 1), or nothing.
std::optional<std::int16_t> ColorItemCode(const ColorDropDown& tool, std::int32_t color);

// The item of a code, or nullptr for a code outside 1 to the item count.
const ColorMenuItem* ColorItemOf(const ColorDropDown& tool, std::int16_t code);

// Mode 1: the menu disabled, the button showing the mixed picture, the
// cache entry empty.
void DisableColorDropDown(EditorContext& ctx, const ColorDropDown& tool);

// Mode 2 for the selection's common colour (nothing: the colours differ).
// The menu is enabled. A colour an item stands for puts that item down,
// shows its picture on the button and keeps its code in the entry; any
// other shows as mixed, with the menu still enabled so that a colour of the
// menu can be chosen.
void ShowColorDropDown(EditorContext& ctx, const ColorDropDown& tool, std::optional<std::int32_t> common);

// Mode 3: the code of the clicked item `itemId` when it is one of the menu's
// items and differs from the entry; nothing for no item clicked yet, a
// refused item, or the colour shown already.
std::optional<std::int16_t> ChangedColorCode(EditorContext& ctx, const ColorDropDown& tool, const QString& itemId);

// After a change: the clicked item down and its picture on the button (to
// be called inside a ToolWriteScope).
void ShowChosenColorItem(EditorContext& ctx, const ColorDropDown& tool, const QString& itemId);
