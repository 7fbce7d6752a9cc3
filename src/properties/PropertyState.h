#pragma once

#include "properties/PropertyTables.h"

// The module-level state of property editing.
struct PropertyState {
    // A stamp is made square from its width (true) or its height (false).
    bool StampSizeFromWidth = false;

    // Per field kind, which property tools apply; built once, at start-up,
    // from the applicability table.
    PropApplicableRows PropApplicable = BuildPropApplicable();
};
