#pragma once

#include <QVariant>

#include <array>
#include <cstddef>

// The number of property tool slots: the length of a PropApplicable row.
inline constexpr std::size_t kPropToolSlotCount = 35;

// The number of slots of PropToolCache.
inline constexpr std::size_t kPropToolCacheSlots = 39;

// PropToolCache slots that other subsystems fill.
namespace PropToolSlot {
inline constexpr std::size_t ColorMode = 0;
}  // namespace PropToolSlot

// The module-level state of property editing.
struct PropertyState {
    // A stamp is made square from its width (true) or its height (false).
    bool StampSizeFromWidth = false;

    // Per field kind, which property tools apply.
    std::array<std::array<bool, kPropToolSlotCount>, 6> PropApplicable{};

    // The value each property tool showed last; a null variant is empty
    // (the tool is disabled or the selection mixed).
    std::array<QVariant, kPropToolCacheSlots> PropToolCache{};
};
