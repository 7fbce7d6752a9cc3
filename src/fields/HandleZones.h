#pragma once

#include "platform/controls/HandleZoneSet.h"

#include <cstdint>

// Moves every present zone of the set by (dx, dy): element pixels into
// work-area pixels. 32-bit sums, overflow is an error.
void OffsetHandleZones(HandleZoneSet& zones, std::int32_t dx, std::int32_t dy);
