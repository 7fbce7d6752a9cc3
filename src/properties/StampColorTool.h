#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The stamp colour tool: the display button "ID_StampStrColor", whose arrow
// opens the menu "ID_mnuStampStrColor"; the main window keeps the ID of the
// item last clicked in CurStampColorItem. It shows and sets ForeColor of
// the selected stamps. Cache entry: the code of the colour shown (1 to 8,
// the item's position in the menu).
//
// The items are the eight colours of ColorMenus.h in their order ("白",
// "黒", "赤", "緑", "青", "水色", "紫", "黄色"). A shared colour that no item
// stands for shows as mixed, with the menu enabled.
//
// Mode 3 acts only on the user's click (ToolUpdateState 1): an item whose
// colour differs from the one shown is written to every listed field.
bool CtlCboStampForeColor(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
