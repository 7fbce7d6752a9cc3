/*
 * Shifts a field's handle zones in place, leaving absent zones and edges alone.
 */
#include "fields/HandleZones.h"

#include "common/VbNumeric.h"

namespace {

// The sum is formed in 64 bits, so overflow surfaces in ToInt32.
void ShiftEdge(std::optional<std::int32_t>& v, std::int32_t d) {
    if (v) v = Vb::ToInt32(static_cast<std::int64_t>(*v) + d);
}

}  // namespace

void OffsetHandleZones(HandleZoneSet& zones, std::int32_t dx, std::int32_t dy) {
    for (HandleZone& z : zones.zones) {
        if (!z.Present()) continue;
        ShiftEdge(z.Left, dx);
        ShiftEdge(z.Right, dx);
        ShiftEdge(z.Top, dy);
        ShiftEdge(z.Bottom, dy);
    }
}
