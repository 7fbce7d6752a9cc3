#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// Moves the fields snapped to the first `guideCount` listed guidelines by
// whole millimetres after those guidelines moved: fields only on listed
// horizontal guidelines by dy, only on listed vertical ones by dx, on both
// by both. Their snap links stay.
bool MoveAbsorbField(EditorContext& ctx, const std::vector<std::int16_t>& guideNos,
                     std::int16_t guideCount, std::int32_t dx, std::int32_t dy);
