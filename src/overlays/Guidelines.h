#pragma once

#include <cstdint>

struct EditorContext;

// Selects or unselects guideline slot `guideNo`.
bool SelectGuideline(EditorContext& ctx, bool selected, std::int16_t& guideNo);
