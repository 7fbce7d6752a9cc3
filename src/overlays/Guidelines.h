#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// Selects or unselects guideline slot `guideNo`.
bool SelectGuideline(EditorContext& ctx, bool selected, std::int16_t& guideNo);

// Appends the used guideline slots (only the selected ones with
// selectedOnly) behind the first `count` entries of `list`, raises `count`
// for each, and sorts the whole list by ascending Order. A list entered with
// count 0 starts afresh; with nothing found the list is left as it was.
bool GetTrgGuideline(EditorContext& ctx, bool selectedOnly, std::vector<std::int16_t>& list,
                     std::int16_t& count);
