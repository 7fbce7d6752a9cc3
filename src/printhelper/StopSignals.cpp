/*
 * Keeps the stop request in file-wide state, since a signal handler is given no object: the first
 * signal's number and a pipe. The constructor makes the pipe before it installs the handlers, and
 * the destructor puts the old handlers back before it closes the pipe.
 */
#include "printhelper/StopSignals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace tarnel {
namespace {

constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGINT, SIGHUP};

// Set in the handler and read by the waits, from any thread (a request's
// watch has one of its own): a lock-free atomic is safe for both.
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);
int g_pipe[2] = {-1, -1};
std::array<struct sigaction, kStopSignals.size()> g_previous{};
std::array<bool, kStopSignals.size()> g_installed{};

void OnStopSignal(int signal) {
    // After SIGTERM and then SIGINT the number stays 15, so the process still ends by SIGTERM.
    if (g_received != 0) return;
    g_received = signal;
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    if (g_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    }
    errno = saved;
}

}  // namespace

StopSignals::StopSignals() {
    // Non-blocking, so the handler cannot hang in write(); close-on-exec, so programs started by
    // exec do not inherit the pipe.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        struct sigaction current {};
        if (::sigaction(kStopSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        // Holds back the other stop signals while the handler runs, so none interrupts it between
        // its test and its store.
        for (const int other : kStopSignals) sigaddset(&action.sa_mask, other);
        // Calls under way go on: the waits look at the request themselves.
        action.sa_flags = SA_RESTART;
        g_installed[i] = ::sigaction(kStopSignals[i], &action, &g_previous[i]) == 0;
    }
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        if (g_installed[i]) ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
    for (int& fd : g_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

int StopSignals::Fd() const { return g_pipe[0]; }

bool StopSignals::Requested() const { return g_received != 0; }

void StopSignals::EndByReceivedSignal() const {
    const int signal = g_received;
    if (signal == 0) return;
    struct sigaction action {};
    // With OnStopSignal still installed, raise() would just return.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // A blocked signal would stay pending, and the process would live on.
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, signal);
    ::sigprocmask(SIG_UNBLOCK, &mask, nullptr);
    ::raise(signal);
}

}  // namespace tarnel
