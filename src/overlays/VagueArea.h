#pragma once

#include <cstdint>

struct EditorContext;

// Selects or unselects vague area `areaNo`: its element's look, its slot and
// the hit zones of its sizing handles.
bool ChangeVagueSelectMode(EditorContext& ctx, std::int16_t areaNo, bool selected);
