/*
 * Opens a separate Xlib connection, creates a plain window on it and drives it through mapping to
 * keyboard focus under one deadline. The connection and window live in a Connection held by a
 * local pointer until both steps succeed, and only then does it move into connection_. Each
 * failing return therefore closes what was opened, and Id stays empty if no earlier Show
 * succeeded.
 */
#include "ForeignWindow.h"

#include <chrono>
#include <thread>

// Xlib's names (None, Bool, Status ...) stay in this file.
#include <X11/Xlib.h>

struct ForeignWindow::Connection {
    ::Display* display = nullptr;
    ::Window window = 0;

    // The window goes before the display because XDestroyWindow needs the open connection. Either
    // may be unset when Show gives up early.
    ~Connection() {
        if (display == nullptr) return;
        if (window != 0) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
};

// Defined here, where Connection is a complete type, because unique_ptr needs that to delete it.
ForeignWindow::ForeignWindow() = default;
ForeignWindow::~ForeignWindow() = default;

bool ForeignWindow::Show(const std::string& display, int x, int y, int width, int height, int waitMs,
                         std::string& why) {
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(display.c_str());
    if (connection->display == nullptr) {
        why = "cannot open the display " + display;
        return false;
    }
    ::Display* d = connection->display;
    const int screen = DefaultScreen(d);
    connection->window = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, static_cast<unsigned>(width),
                                             static_cast<unsigned>(height), 0, BlackPixel(d, screen),
                                             WhitePixel(d, screen));
    // Selected before the window is mapped, otherwise the MapNotify could pass unreported and the
    // loop would wait in vain.
    XSelectInput(d, connection->window, StructureNotifyMask | FocusChangeMask);
    XMapRaised(d, connection->window);
    XFlush(d);
    // Mapped, then focused: the focus cannot go to a window not yet viewable.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    bool mapped = false;
    bool focused = false;
    while (!focused && std::chrono::steady_clock::now() < deadline) {
        // XNextEvent blocks on an empty queue, so it is called only while events are pending; that
        // keeps the deadline in force.
        while (XPending(d) > 0) {
            XEvent event{};
            XNextEvent(d, &event);
            if (event.type == MapNotify && !mapped) {
                mapped = true;
                XSetInputFocus(d, connection->window, RevertToPointerRoot, CurrentTime);
                XFlush(d);
            }
            if (event.type == FocusIn) focused = true;
        }
        if (!focused) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!mapped) {
        why = "the window of the other client was not mapped within " + std::to_string(waitMs) + " ms";
        return false;
    }
    if (!focused) {
        why = "the window of the other client did not get the focus within " + std::to_string(waitMs) + " ms";
        return false;
    }
    // A second successful Show replaces the earlier connection, which closes its window.
    connection_ = std::move(connection);
    return true;
}

std::string ForeignWindow::Id() const {
    return connection_ ? std::to_string(connection_->window) : std::string();
}
