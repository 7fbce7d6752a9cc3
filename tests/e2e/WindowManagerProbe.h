#pragma once

// A window manager of the test's own on a virtual screen, as an X client
// of its own on a thread of its own (Xlib): it puts each top-level window on
// the screen when its program asks (map and configure requests are
// granted), the windows of the titles it is given only a while later, as a
// busy desktop does, and notes when each window is mapped, first exposed
// and unmapped, on the test's clock. The times are those at which the X
// server's events reach it, as they reach the program.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ManagedWindow {
    using Time = std::chrono::steady_clock::time_point;
    unsigned long id = 0;
    std::string title;  // its title as the program set it before mapping it (UTF-8)
    std::optional<Time> requested, mapped, exposed, unmapped;
};

class WindowManagerProbe {
public:
    WindowManagerProbe();
    ~WindowManagerProbe();
    WindowManagerProbe(const WindowManagerProbe&) = delete;
    WindowManagerProbe& operator=(const WindowManagerProbe&) = delete;

    // Manages the screen `display`, mapping the windows titled one of
    // `delayedTitles` `delay` after their program asked. False with the
    // reason when the display cannot be opened or another window manager
    // runs there.
    bool Start(const std::string& display, std::chrono::milliseconds delay, std::vector<std::string> delayedTitles,
               std::string& why);

    // The top-level windows managed so far, in the order they asked to be
    // mapped.
    std::vector<ManagedWindow> Windows() const;

private:
    struct Run;
    std::unique_ptr<Run> run_;
};
