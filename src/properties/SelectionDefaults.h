#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// Makes the listed fields the defaults for new fields of their kinds: for
// each kind in the list, the last listed field of that kind (with a list in
// ascending z-order, the front-most) gives its properties to the kind's
// default record, which is first reset to the built-in defaults. Position,
// size, kind, vague flag and zoom are never copied. Kinds not in the list
// keep their records; records updated before a failure stay updated.
bool SetDefProp(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos);
