#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The text boxes of the three stamp rows, "ID_StampTopString",
// "ID_StampCenterString" and "ID_StampBottomString", for TopString,
// CenterString and BottomString of the selected stamps (compared exactly).
// Cache entry: the text shown.
//
// Mode 3 acts only on the user's edit (ToolUpdateState 1); while the
// program writes the tools it only keeps the box's text in the entry. A
// text is refused when it is empty (silently) or when, in some listed
// stamp's own font, it would not fit the largest string field (message
// 1208 for the first such stamp; no stamp changes). A text of more than 128
// characters is cut to its first 128 after message 1203. An accepted text
// that differs from the entry is written to every listed field and marks
// the layout modified; otherwise the box shows the entry again. After a
// change the box keeps the text as typed until the next refresh.
bool CtlStampTopString(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
bool CtlStampCenterString(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
bool CtlStampBottomString(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
