#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Plain data of the toolbar control: the kinds of tool, the description of a
// tool and of a bar as they are built and as the layout file keeps them.

enum class ToolKind : std::uint8_t {
    Button,       // a push button
    StateButton,  // up or down; an exclusive set when several share a group
    DropDown,     // a button with an arrow that asks for a menu
    ComboBox,     // editable text with a list
    Edit,         // text
    Menu,         // an ordered list of tools and separators
};

// A tool's picture: the name of an image resource ("" for none). Pictures are
// shared by value, so a copied picture shows the same image.
using ToolPicture = QString;

// The entry of a menu or bar that separates two groups of tools.
inline const QString kSeparatorEntry = QStringLiteral("separator");

// Docking states of a bar.
namespace DockingState {
inline constexpr std::int32_t Top = 1;
inline constexpr std::int32_t Bottom = 2;
inline constexpr std::int32_t Left = 4;
inline constexpr std::int32_t Right = 8;
inline constexpr std::int32_t Floating = 16;
}  // namespace DockingState

// Codes of the event ToolBarModified.
namespace ToolBarModifiedCode {
inline constexpr std::int32_t Visibility = 0;  // the user showed or hid a bar
inline constexpr std::int32_t Docking = 3;     // the user docked, floated or moved a bar
}  // namespace ToolBarModifiedCode

// Everything a tool holds.
struct ToolDefinition {
    QString ID;
    ToolKind Kind = ToolKind::Button;
    QString Caption;
    QString Tip;
    QString Category;
    QString Group;  // state buttons of one group name form an exclusive set
    // A member of an exclusive set that is down goes up when it is clicked
    // (the set may then be all up); otherwise it stays down, like an option
    // button.
    bool AllowAllUp = false;
    std::int16_t State = 0;
    bool Enabled = true;
    ToolPicture Picture;
    std::int32_t Width = 0;      // combo and edit boxes, in pixels; 0: the view's default
    QString Text;                // combo and edit boxes
    QStringList Items;           // combo boxes: the list
    std::int16_t ListIndex = -1; // combo boxes: the chosen entry, -1 for none
    QStringList Entries;         // menus: tool IDs and separators, in order
};

// Everything a bar holds. The menu bar is the bar whose items are the menus
// shown along the top of the window.
struct ToolBarDefinition {
    QString Name;
    QStringList Entries;  // tool IDs and separators, in order
    bool IsMenuBar = false;
    bool Visible = true;
    std::int32_t DockingState = DockingState::Top;
    std::int32_t DockRow = 0;  // docked bars of one area: row from the window's edge
    // Screen pixels, while floating.
    std::int32_t FloatingLeft = 0;
    std::int32_t FloatingTop = 0;
    std::int32_t FloatingWidth = 0;
    std::int32_t FloatingHeight = 0;
};

// The whole arrangement: what the toolbar layout file keeps. `ViewState` is
// the view's own record of the exact placement of its bars; only the view
// reads it.
struct ToolbarLayout {
    std::vector<ToolDefinition> Tools;
    std::vector<ToolBarDefinition> Bars;
    QByteArray ViewState;
};
