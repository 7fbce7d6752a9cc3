#pragma once

#include <cstdint>

// What the main window's work-area handlers keep between events.
struct WorkAreaEventFlags {
    // The work area is set up for a layout: the per-layout reset sets it,
    // New clears it while it loads a base image. Scrolled views re-place
    // their elements only while it is set.
    bool WorkAreaReady = false;
    // The Shift key is known to be held on the work area.
    bool ShiftHeld = false;
    // A Scroll event came since the last BeginScroll, and the last paint
    // notification found the work area ready.
    bool ScrollStarted = false;
    bool PaintSeen = false;
    // The display offset at which the elements were last placed.
    std::int32_t LastDisplayLeft = 0;
    std::int32_t LastDisplayTop = 0;
};
