#pragma once

// A small window of another X client (the test's own connection, Xlib),
// shown on a virtual screen and given the keyboard focus: what the program
// under test sees when the user turns to another program. The window goes
// when the object does.

#include <memory>
#include <string>

class ForeignWindow {
public:
    ForeignWindow();
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    // Shows a window of `width` x `height` at `x`, `y` on the screen
    // `display`, waits (up to `waitMs`) until it is mapped, and gives it the
    // keyboard focus. False with the reason.
    bool Show(const std::string& display, int x, int y, int width, int height, int waitMs, std::string& why);
    // The window's id as xdotool gives it (decimal); empty before Show.
    std::string Id() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};
