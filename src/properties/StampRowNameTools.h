#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The field-name combos of the three stamp rows, "ID_TopFieldName",
// "ID_CenterFieldName" and "ID_BottomFieldName", for TopFieldName,
// CenterFieldName and BottomFieldName of the selected stamps (compared
// exactly). Their lists are built when a stamp is selected (the Alter...
// procedures of FieldNameCombos.h). A name in the list is shown as that
// entry, any other as the combo's text. Cache entry: the name shown.
//
// Mode 3 acts only on the user's edit (ToolUpdateState 1); while the
// program writes the tools it only shows the combo's text and keeps it in
// the entry. Any text of 1 to 128 characters is accepted, in the list or
// not (longer: message 1203; empty: refused silently); one that differs
// from the entry is written to every listed field, otherwise the combo
// shows the entry again.
bool CtlCboTopFieldName(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
bool CtlCboCenterFieldName(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
bool CtlCboBottomFieldName(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
