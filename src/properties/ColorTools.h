#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The text and background colour tools of the string toolbar, drop-down
// menu tools on the property-tool protocol (ToolProtocol.h): a display
// button that shows the picture of the colour in force, a menu of colour
// items, and the picture of "ID_Different" for a mix. A colour is applied
// only by clicking a menu item, whose ID the main window keeps first.

// The text colour: button "ID_StrColor", menu "ID_mnuStrColor" with the
// eight colours of ColorMenus.h, item global CurStrColorItem, member
// ForeColor. Cache entry: the item's position, 1 to 8. A shared colour that
// is none of the eight shows as mixed, with the menu enabled.
bool CtlCboForeColor(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The background: button "ID_BackColor", menu "ID_mnuBackColor" with
// "透明" and then the eight colours, item global CurBackColorItem. "透明"
// writes BackColor white and BackStyle 0; a colour writes BackStyle 1 and
// then BackColor. Transparent fields show "透明" whatever their BackColor.
// Cache entry: the item's position, 1 to 9. A mix of transparent and opaque
// fields, of opaque colours, or an opaque colour that is none of the eight
// shows as mixed, with the menu enabled.
bool CtlCboBackColor(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
