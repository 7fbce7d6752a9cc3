#include "fields/HandleZones.h"

#include "common/VbNumeric.h"

namespace {

void Shift(std::optional<std::int32_t>& v, std::int32_t d) {
    if (v) v = Vb::ToInt32(static_cast<std::int64_t>(*v) + d);
}

}  // namespace

void OffsetHandleZones(HandleZoneSet& zones, std::int32_t dx, std::int32_t dy) {
    for (HandleZone& z : zones.zones) {
        if (!z.Present()) continue;
        Shift(z.Left, dx);
        Shift(z.Right, dx);
        Shift(z.Top, dy);
        Shift(z.Bottom, dy);
    }
}
