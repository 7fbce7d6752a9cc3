/*
 * Uses a fresh connection for each probe and releases the pointer only after a successful grab, so
 * the probe itself leaves no grab behind when it returns.
 */
#include "PointerGrabProbe.h"

// Xlib's names (None, Bool, Status ...) stay in this file.
#include <X11/Xlib.h>

int ProbePointerGrab(const char* display) {
    ::Display* connection = XOpenDisplay(display);
    if (connection == nullptr) return -1;
    const int result = XGrabPointer(connection, DefaultRootWindow(connection), False, ButtonPressMask,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) XUngrabPointer(connection, CurrentTime);
    XCloseDisplay(connection);
    return result;
}
