#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct EditorContext;

// The stamp font and shape tools of the stamp toolbar, on the property-tool
// protocol (ToolProtocol.h).

// The font combo "ID_StampFont" (its list: the installed TrueType faces):
// FontName of the selected stamps, compared exactly. A shared name that is
// not in the list is shown as the combo's text with no entry chosen. Mode 3
// applies an entry of the list, also the one shown already; a typed name
// that is not an entry is refused silently. Cache entry: the list index
// shown (-1 for a name not in the list).
bool CtlCboStampFontName(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The shape tool: the display button "ID_StampType", whose arrow opens the
// menu "ID_mnuStampType"; the main window keeps the ID of the item last
// clicked in CurStampTypeItem. The items "丸型", "角型", "角丸型" stand for
// StampType 0, 1 and 2; a shared shape outside them shows as mixed. Mode 3
// acts only on the user's click (ToolUpdateState 1) and writes a shape
// that differs from the one shown, marking the layout modified itself.
// Cache entry: the shape shown.
bool CtlCboStampType(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The shape item of a StampType, or nullptr for a value outside 0 to 2.
const QString* StampTypeItemOf(std::int32_t shape);
