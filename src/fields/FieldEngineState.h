#pragma once

#include "fields/FieldSlot.h"

#include <array>
#include <cstdint>

// The field engine's module-level state.
struct FieldEngineState {
    // One slot per field number; index = field number = element index.
    std::array<FieldSlot, kFieldSlotCount> FieldTable{};
    // The number of fields shown, and the z-order of the next one shown.
    std::int16_t FieldCount = 0;
};
