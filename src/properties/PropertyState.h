#pragma once

// The module-level state of property editing.
struct PropertyState {
    // A stamp is made square from its width (true) or its height (false).
    bool StampSizeFromWidth = false;
};
