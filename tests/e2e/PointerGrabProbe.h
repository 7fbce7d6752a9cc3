#pragma once

// Asks the X server of `display`, as a client of its own, for the pointer
// (XGrabPointer on the root window) and lets it go again at once. The
// result is XGrabPointer's (0 GrabSuccess, 1 AlreadyGrabbed, 2 GrabInvalidTime,
// 3 GrabNotViewable, 4 GrabFrozen), or -1 when the display cannot be opened.
int ProbePointerGrab(const char* display);
