#pragma once

#include "properties/PropertyTables.h"

#include <QVariant>

#include <array>

// The module-level state of property editing.
struct PropertyState {
    // A stamp is made square from its width (true) or its height (false).
    bool StampSizeFromWidth = false;

    // Per field kind, which property tools apply; built once, at start-up,
    // from the applicability table.
    PropApplicableRows PropApplicable = BuildPropApplicable();

    // The value each property tool showed last, by PropCacheEntry; a null
    // variant is empty (the tool is disabled or the selection mixed).
    std::array<QVariant, kPropToolCacheCount> PropToolCache{};
};
