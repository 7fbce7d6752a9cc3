#pragma once

#include "properties/PropToolCache.h"
#include "properties/PropertyTables.h"

// The module-level state of property editing.
struct PropertyState {
    // A stamp is made square from its width (true) or its height (false).
    bool StampSizeFromWidth = false;

    // Per field kind, which property tools apply; built once, at start-up,
    // from the applicability table.
    PropApplicableRows PropApplicable = BuildPropApplicable();

    // What each property tool showed or applied last; every entry empty
    // until the tools first show the selection.
    PropToolCacheEntries PropToolCache{};
};
