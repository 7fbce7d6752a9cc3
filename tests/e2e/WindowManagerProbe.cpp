/*
 * Acts as window manager on a screen and records when its windows are asked for, mapped, exposed
 * and unmapped. Start opens a connection, claims the root window's redirect and hands the
 * connection to one thread. That thread loops: it drains the X events, maps the windows whose
 * delay is over, then sleeps briefly in poll. The recorded windows are shared with the caller
 * under a mutex, and Windows hands out a copy. The destructor stops and joins the thread before it
 * closes the connection.
 */
#include "WindowManagerProbe.h"

// Xlib's names (None, Bool, Status ...) stay in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Set when the X server refuses a request; a window that has gone away
// meanwhile is no failure of the probe.
std::atomic<int> managerProbeError{0};

int NoteManagerProbeError(::Display*, XErrorEvent* error) {
    managerProbeError = error->error_code;
    return 0;
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME when that is absent, empty or of
// another type. Gives an empty string when neither is set.
std::string TitleOfWindow(::Display* connection, Window window) {
    const Atom netName = XInternAtom(connection, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(connection, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so LONG_MAX / 4 asks for the whole property in one call.
    if (XGetWindowProperty(connection, window, netName, 0, LONG_MAX / 4, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 8) {
        title.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    if (!title.empty()) return title;
    char* name = nullptr;
    if (XFetchName(connection, window, &name) != 0 && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

}  // namespace

struct WindowManagerProbe::Run {
    ::Display* connection = nullptr;
    std::chrono::milliseconds delay{0};
    std::vector<std::string> delayedTitles;
    std::atomic<bool> stop{false};
    std::thread thread;
    mutable std::mutex lock;
    std::vector<ManagedWindow> windows;
    // Windows waiting for their map, with the time it is due.
    std::vector<std::pair<Window, Clock::time_point>> pending;

    // The caller must hold the lock. The pointer is good only until the next push_back, which may
    // move the elements.
    ManagedWindow* Find(Window id) {
        for (ManagedWindow& w : windows) {
            if (w.id == id) return &w;
        }
        return nullptr;
    }

    void Handle(const XEvent& event) {
        // Taken before the lock, so that waiting for a reader of the list does not shift the noted
        // time.
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> guard(lock);
        switch (event.type) {
            case MapRequest: {
                const Window id = event.xmaprequest.window;
                ManagedWindow* known = Find(id);
                if (known == nullptr) {
                    windows.push_back({id, TitleOfWindow(connection, id), now, {}, {}, {}});
                    known = &windows.back();
                    // Selected before the window is mapped; otherwise its first Expose could be
                    // missed.
                    XSelectInput(connection, id, ExposureMask | StructureNotifyMask);
                } else {
                    // A repeated request renews only this time; the title and the other times stay
                    // as first noted.
                    known->requested = now;
                }
                const bool later = std::find(delayedTitles.begin(), delayedTitles.end(), known->title) !=
                                   delayedTitles.end();
                // The title must match exactly. With a delay of 500 ms, a request at time t is
                // mapped by the first pass of Loop at or after t + 500 ms.
                if (later) {
                    pending.emplace_back(id, now + delay);
                } else {
                    XMapWindow(connection, id);
                }
                break;
            }
            case ConfigureRequest: {
                const XConfigureRequestEvent& request = event.xconfigurerequest;
                XWindowChanges changes{};
                changes.x = request.x;
                changes.y = request.y;
                changes.width = request.width;
                changes.height = request.height;
                changes.border_width = request.border_width;
                changes.sibling = request.above;
                changes.stack_mode = request.detail;
                // The redirect keeps the server from applying the request itself. The value mask
                // passes on which fields the program set, so the others have no effect.
                XConfigureWindow(connection, request.window, static_cast<unsigned>(request.value_mask), &changes);
                break;
            }
            case MapNotify:
                // The same map may be reported twice, through the root and through the window
                // itself; the first report counts.
                if (ManagedWindow* w = Find(event.xmap.window); w != nullptr && !w->mapped) w->mapped = now;
                break;
            case Expose:
                if (ManagedWindow* w = Find(event.xexpose.window); w != nullptr && !w->exposed) w->exposed = now;
                break;
            case UnmapNotify:
                if (ManagedWindow* w = Find(event.xunmap.window); w != nullptr && w->mapped && !w->unmapped) {
                    w->unmapped = now;
                }
                break;
            case DestroyNotify:
                // Fills in the end of a mapped window whose unmap was not noted before it was
                // destroyed.
                if (ManagedWindow* w = Find(event.xdestroywindow.window); w != nullptr && w->mapped && !w->unmapped) {
                    w->unmapped = now;
                }
                break;
            default: break;
        }
    }

    void Loop() {
        while (!stop) {
            // Events already in Xlib's queue do not make the socket readable, so the queue is
            // emptied before the poll.
            while (XPending(connection) > 0) {
                XEvent event;
                XNextEvent(connection, &event);
                Handle(event);
            }
            {
                std::lock_guard<std::mutex> guard(lock);
                const Clock::time_point now = Clock::now();
                for (auto at = pending.begin(); at != pending.end();) {
                    if (at->second <= now) {
                        XMapWindow(connection, at->first);
                        at = pending.erase(at);
                    } else {
                        ++at;
                    }
                }
            }
            // poll knows nothing of Xlib's output buffer: without the flush a map request could
            // sit there unsent.
            XFlush(connection);
            pollfd wait{ConnectionNumber(connection), POLLIN, 0};
            // The 2 ms limit lets the loop notice a due map or the stop flag even when no event
            // comes.
            poll(&wait, 1, 2);
        }
    }
};

WindowManagerProbe::WindowManagerProbe() = default;

WindowManagerProbe::~WindowManagerProbe() {
    if (!run_) return;
    run_->stop = true;
    if (run_->thread.joinable()) run_->thread.join();
    if (run_->connection != nullptr) XCloseDisplay(run_->connection);
}

bool WindowManagerProbe::Start(const std::string& display, std::chrono::milliseconds delay,
                               std::vector<std::string> delayedTitles, std::string& why) {
    auto run = std::make_unique<Run>();
    run->connection = XOpenDisplay(display.c_str());
    if (run->connection == nullptr) {
        why = "cannot open the display " + display;
        return false;
    }
    run->delay = delay;
    run->delayedTitles = std::move(delayedTitles);
    // Installed before the redirect is asked for, since Xlib's default handler would end the
    // process on the refusal. It holds for the whole process, not just this connection.
    XSetErrorHandler(NoteManagerProbeError);
    managerProbeError = 0;
    // The server grants the redirect on a root window to one client at a time, so an error here
    // means that a manager is already there.
    XSelectInput(run->connection, DefaultRootWindow(run->connection),
                 SubstructureRedirectMask | SubstructureNotifyMask);
    // Requests are buffered and errors come back later; the round trip brings a refusal in before
    // the check.
    XSync(run->connection, False);
    if (managerProbeError != 0) {
        why = "another window manager runs on " + display;
        XCloseDisplay(run->connection);
        return false;
    }
    // Moving the unique_ptr into run_ leaves the Run object where it is, so the thread's pointer
    // stays good.
    Run* running = run.get();
    run->thread = std::thread([running] { running->Loop(); });
    run_ = std::move(run);
    return true;
}

std::vector<ManagedWindow> WindowManagerProbe::Windows() const {
    if (!run_) return {};
    std::lock_guard<std::mutex> guard(run_->lock);
    return run_->windows;
}
