#pragma once

#include "fields/FieldSlot.h"

#include <array>
#include <cstdint>
#include <vector>

// One guideline slot.
struct GuidelineInfo {
    std::int16_t UniqueNo = -1;  // -1 when the slot is free
    std::int16_t Order = -1;     // drawing order; -1 free, -2 reserved
    std::int32_t Direction = 0;  // 0 horizontal, 1 vertical
    std::int32_t Pos = 0;        // mm from the image's top or left edge
    std::int32_t ScreenPos = 0;  // the same in work-area pixels
    bool Selected = false;
};

// The module-level state of the drag frames, guidelines and vague areas.
struct OverlayState {
    // Guideline slots 0 to GuidelineLimit - 1, sized once at start-up.
    std::vector<GuidelineInfo> GuidelineTable;
    std::int32_t GuidelineLimit = 0;
    // One record per element of the VagueArea array.
    std::array<FieldSlot, kFieldSlotCount> VagueAreaTable{};
    // The displayed size of the base image in work-area pixels.
    std::int32_t ViewImageWidth = 0;
    std::int32_t ViewImageHeight = 0;
};
