#pragma once

#include <array>
#include <cstddef>

// The number of property tool slots: the length of a PropApplicable row.
inline constexpr std::size_t kPropToolSlotCount = 35;

// The module-level state of property editing.
struct PropertyState {
    // A stamp is made square from its width (true) or its height (false).
    bool StampSizeFromWidth = false;

    // Per field kind, which property tools apply.
    std::array<std::array<bool, kPropToolSlotCount>, 6> PropApplicable{};
};
