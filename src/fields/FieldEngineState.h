#pragma once

#include "context/DefProp.h"
#include "fields/FieldSlot.h"
#include "fields/UndoStore.h"

#include <array>
#include <cstdint>
#include <vector>

// The field engine's module-level state.
struct FieldEngineState {
    // One slot per field number; index = field number = element index.
    std::array<FieldSlot, kFieldSlotCount> FieldTable{};
    // The number of fields shown, and the z-order of the next one shown.
    std::int16_t FieldCount = 0;
    // Snapshots of the fields and guidelines for the Undo command.
    UndoStore undo;
    // Set only while the Load-base-image command refreshes the fields:
    // that refresh detaches every field from the guidelines.
    bool ResetAbsorbOnRefresh = false;
    // The copied fields, bottom-most first, and their number (0: nothing
    // to paste). Only copying and a partial paste change them, so one copy
    // pastes any number of times.
    std::vector<DefProp> CopyBuffer;
    std::int16_t CopyCount = 0;
    // The group that the latest grouping or group selection left; 0 for
    // none. A resize attaches the members of this group to the guideline
    // its frame caught without testing their edges.
    std::int16_t LastGroupNo = 0;
};
