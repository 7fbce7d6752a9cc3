#pragma once

#include "common/CoordinateConversion.h"

#include <cstdint>
#include <vector>

struct EditorContext;

// Selects or unselects vague area `areaNo`: its element's look, its slot and
// the hit zones of its sizing handles.
bool ChangeVagueSelectMode(EditorContext& ctx, std::int16_t areaNo, bool selected);

// Shows the listed vague areas from their records (mm from the image's
// top-left corner): each brought inside the base image, laid out at its
// element's zoom, placed in twips and shown. The two flags are not used.
bool ShowVagueArea(EditorContext& ctx, std::vector<FieldShowPos>& pos, bool, bool);
