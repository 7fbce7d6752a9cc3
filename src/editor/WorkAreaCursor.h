#pragma once

#include <cstdint>

struct EditorContext;

// The hover cursor of the work area: what a press at (x, y) (display
// pixels) would do. A sizing cursor over a handle of a selected field (or
// of the selected vague area) that lies wholly on the base image, the move
// cursor over a body or a guideline. The handle found is recorded in
// HoverFieldIndex/HoverFieldHandle (HoverVagueIndex/HoverVagueHandle), which
// a press then resizes.

// Fields and guidelines. `cursor` is written only when something is found.
bool CtlMousePointer(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t& cursor);

// The vague area. `cursor` is always written, 0 when nothing is found.
bool CtlMousePointer2(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t& cursor);
