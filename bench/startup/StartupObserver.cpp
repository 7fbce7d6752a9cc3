// The start-up as the screen shows it: an X client beside the X server that
// starts a start-up program (bench_startup_first_paint or
// bench_startup_floor, with VELMORA_STARTUP_OBSERVED set so that it stays
// up, drawing nothing more, once it has printed its end) and follows the
// server's side of its windows: when each top-level window is mapped, and
// when the server has drawn what the program sent (XDamage reports each
// change of a window's pixels). The program's windows draw nothing after its
// end, so the last change reported by then is the one that put its last
// painted frame, the page and the fields, on the screen.
//
//   bench_startup_observer PROGRAM ARGUMENTS...
//
// prints, in milliseconds from the program's start (the steady clock):
//   "inside_ms: <t>"   the program's own figure (its painted_at_ns);
//   "mapped_ms: <t>"   the first map of a top-level window;
//   "outside_ms: <t>"  the last change of the program's windows the server
//                      reported by its end;
//   "changes: <n>"     the changes reported;
//   "x_errors: <n>"    the X errors the server sent about the program's
//                      windows (one gone before its Damage was made, or
//                      with its Damage: the server frees a window's Damage
//                      with the window), noted and passed over;
// then the program's own lines ("memory: ..."), and ends the program. It
// ends with 1, saying why, when there is no X server or no XDamage, when
// the server refuses to report the screen's windows, or when the program did
// not reach its end within 30 seconds (the whole wait).

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int Fail(const char* why) {
    std::fprintf(stderr, "bench_startup_observer: %s\n", why);
    return 1;
}

// The X errors of the requests about the program's windows. A window the
// program destroys while it is observed (a splash going as the main window
// comes) answers the Damage made on it, or the subtraction from its Damage,
// with an error; Xlib's own handler would end the observer there.
int g_xErrors = 0;
char g_lastXError[160] = "";

int NoteXError(Display* display, XErrorEvent* error) {
    ++g_xErrors;
    // Local text only: a handler may not talk to the server.
    XGetErrorText(display, error->error_code, g_lastXError, sizeof g_lastXError);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup_observer PROGRAM ARGUMENTS...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return Fail("no X server (DISPLAY)");
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) return Fail("the X server has no XDamage");
    XSetErrorHandler(NoteXError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    if (g_xErrors > 0) return Fail("the X server refuses to report the screen's windows");

    setenv("VELMORA_STARTUP_OBSERVED", "1", 1);
    int out[2];
    if (pipe(out) != 0) return Fail("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::int64_t start = NowNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[1], &actions, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) return Fail("the program did not start");

    std::string printed;
    std::int64_t mappedNs = 0, lastChangeNs = 0, endSeenNs = 0;
    int changes = 0;
    std::vector<Damage> damages;
    const std::int64_t deadline = start + 30'000'000'000LL;
    bool ended = false;
    // After the program's end is read, the server's reports of what it sent
    // before are taken in until the server has answered a round trip and
    // 50 ms have passed with no report.
    constexpr std::int64_t kSettleNs = 50'000'000;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const std::int64_t now = NowNs();
            if (event.type == MapNotify && event.xmap.event == root) {
                if (mappedNs == 0) mappedNs = now;
                damages.push_back(XDamageCreate(display, event.xmap.window, XDamageReportNonEmpty));
            } else if (event.type == damageEvent + XDamageNotify) {
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                XDamageSubtract(display, notify.damage, None, None);
                lastChangeNs = now;
                ++changes;
            }
        }
        const std::int64_t now = NowNs();
        if (now > deadline) break;
        if (ended && now - std::max(endSeenNs, lastChangeNs) > kSettleNs) break;
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {out[0], POLLIN, 0}};
        const int ready = poll(fds, ended ? 1 : 2, 5);
        if (ready < 0) break;
        if (!ended && (fds[1].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[4096];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n > 0) printed.append(buffer, static_cast<std::size_t>(n));
            if (n <= 0 || printed.find("memory: ") != std::string::npos) {
                ended = printed.find("painted_at_ns: ") != std::string::npos;
                if (!ended) break;
                XSync(display, False);
                endSeenNs = NowNs();
            }
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(out[0]);
    XCloseDisplay(display);
    if (g_xErrors > 0) {
        std::fprintf(stderr, "bench_startup_observer: passed over %d X error(s) about the program's windows, the last: %s\n",
                     g_xErrors, g_lastXError);
    }
    if (!ended) return Fail("the program did not reach its first paint in 30 seconds");
    long long paintedNs = 0;
    std::sscanf(printed.c_str() + printed.find("painted_at_ns: "), "painted_at_ns: %lld", &paintedNs);
    std::printf("inside_ms: %.3f\n", static_cast<double>(paintedNs - start) / 1e6);
    std::printf("mapped_ms: %.3f\n", mappedNs > 0 ? static_cast<double>(mappedNs - start) / 1e6 : -1.0);
    std::printf("outside_ms: %.3f\n", lastChangeNs > 0 ? static_cast<double>(lastChangeNs - start) / 1e6 : -1.0);
    std::printf("changes: %d\n", changes);
    std::printf("x_errors: %d\n", g_xErrors);
    std::fputs(printed.c_str(), stdout);
    return lastChangeNs > 0 ? 0 : Fail("the server reported no change of the program's windows");
}
