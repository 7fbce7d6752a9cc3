#include "WindowClose.h"

// Xlib's names (None, Bool, Status ...) stay in this file.
#include <X11/Xlib.h>

namespace {

// Xlib's own handler ends the process on an error (a window gone meanwhile):
// the error is noted instead and told to the caller.
bool closeRefused = false;

int NoteCloseError(::Display*, XErrorEvent*) {
    closeRefused = true;
    return 0;
}

}  // namespace

int AskWindowToClose(const char* display, unsigned long window) {
    ::Display* connection = XOpenDisplay(display);
    if (connection == nullptr) return -1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    closeRefused = false;
    const auto previous = XSetErrorHandler(NoteCloseError);
    const Status sent = XSendEvent(connection, window, False, NoEventMask, &event);
    XSync(connection, False);
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return sent != 0 && !closeRefused ? 0 : 1;
}
