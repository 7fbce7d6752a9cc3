// A small X client for the start-up observer's test: it shows windows the
// way the observer's programs do and ends as they end ("painted_at_ns: ...",
// "memory: ..." on standard output, then it stays up, drawing nothing, until
// the observer ends it; after 60 s, or when its X server goes, it ends by
// itself).
//
//   observed_windows gone-at-map N       N windows, each destroyed in the
//                                        same request batch that maps it,
//                                        then the lasting window
//   observed_windows gone-while-drawn N  N windows, each drawn for 100 ms and
//                                        destroyed right after a change,
//                                        then the lasting window
//   observed_windows lasting             the lasting window alone: mapped and
//                                        drawn for 1.5 s, then the end
//   observed_windows no-window           the end, with no window shown
//   observed_windows silent              ends at once, printing nothing

#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

long long SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Window MapWindow(Display* display, int x) {
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, 40, 200, 150, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XMapWindow(display, window);
    return window;
}

// Fills the window in turn with two shades every `stepMs` for `forMs`, so
// that its pixels change while the observer follows them.
void Draw(Display* display, Window window, int forMs, int stepMs) {
    const GC gc = XCreateGC(display, window, 0, nullptr);
    for (int elapsed = 0, i = 0; elapsed < forMs; elapsed += stepMs, ++i) {
        XSetForeground(display, gc, (i % 2) != 0 ? 0x336699UL : 0x996633UL);
        XFillRectangle(display, window, gc, 0, 0, 200, 150);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    }
    XFreeGC(display, gc);
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc >= 2 ? argv[1] : "";
    const int count = argc >= 3 ? std::atoi(argv[2]) : 0;
    if (std::strcmp(mode, "silent") == 0) return 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "observed_windows: no X server\n");
        return 1;
    }
    if (std::strcmp(mode, "gone-at-map") == 0) {
        for (int i = 0; i < count; ++i) {
            XDestroyWindow(display, MapWindow(display, 10 * i));
            XFlush(display);
        }
    } else if (std::strcmp(mode, "gone-while-drawn") == 0) {
        // The last change and the destruction go in one request batch: the
        // observer's answer to that change reaches the server after the
        // window and its Damage have gone.
        for (int i = 0; i < count; ++i) {
            const Window window = MapWindow(display, 10 * i);
            Draw(display, window, 100, 2);
            XClearWindow(display, window);
            XDestroyWindow(display, window);
            XFlush(display);
        }
    } else if (std::strcmp(mode, "lasting") != 0 && std::strcmp(mode, "no-window") != 0) {
        std::fprintf(stderr, "usage: observed_windows gone-at-map N|gone-while-drawn N|lasting|no-window|silent\n");
        return 2;
    }
    if (std::strcmp(mode, "no-window") != 0) Draw(display, MapWindow(display, 300), 1500, 10);
    XSync(display, False);
    std::printf("painted_at_ns: %lld\nmemory: VmRSS 1 VmHWM 1 Private 1\n", SteadyNs());
    std::fflush(stdout);
    // Up until the observer ends it; Xlib ends the process when the server
    // goes.
    const long long until = SteadyNs() + 60'000'000'000LL;
    while (SteadyNs() < until) {
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        if (poll(&fd, 1, 500) > 0) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
            }
        }
    }
    return 0;
}
