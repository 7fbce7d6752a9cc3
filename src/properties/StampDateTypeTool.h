#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The stamp date-type combo "ID_StampDateType": StampDateType of the
// selected stamps is the position in its list, "YYYY/MM/DD" 0, "YY/MM/DD" 1,
// "YYYY年MM月DD日" 2, "和暦YY年MM月DD日" 3, "YY(和暦)年MM月DD日" 4 (the list
// comes with the toolbar's layout). A shared value outside 0 to 4 shows as
// mixed. Mode 3 takes only a text of the list, compared exactly, and writes
// it when it differs from the one shown; anything else puts back the entry
// shown before. Cache entry: the position shown.
bool CtlCboStampDateType(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
