#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct EditorContext;

// The composition-pattern tool: the display button "ID_CompPattern", whose
// arrow opens the menu "ID_mnuCompPattern"; the main window keeps the ID of
// the item last clicked in CurCompPatternItem. The button shows the picture
// of the common pattern's item, or that of "ID_Different" when the menu is
// disabled or the patterns differ. Cache entry: the pattern code.
//
// The menu's items, in order, and the field control's pattern codes they
// write: "半透明（濃）" 4, "半透明（中）" 5, "半透明（薄）" 6, "COPY" 1, "AND" 0,
// "OR" 2, "XOR" 3. A common code outside 0 to 6 shows as mixed.
bool CtlCboCompPattern(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The menu item of a pattern code, or nullptr for a code outside 0 to 6.
const QString* CompPatternItemOf(std::int32_t pattern);
