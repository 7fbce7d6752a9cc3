#pragma once

// SIGTERM, SIGINT and SIGHUP turned into a stop request that tarnel's waits
// watch, so that a stopped run ends what it started, removes its files and
// frees the shared block before the program ends. The handler only notes
// the first signal and writes one byte to a pipe, which it may safely do
// inside a signal handler; the byte stays unread, so the pipe's read end is
// readable from then on and every later look sees the request. A signal
// that was ignored when the program started stays ignored.

namespace tarnel {

class StopSignals {
public:
    // Installs the handlers; one object per process.
    StopSignals();
    // Puts back the handlers that were there before.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Readable once a stop signal has come; -1 when no pipe could be made
    // (Requested() still answers then).
    int Fd() const;
    bool Requested() const;
    // Ends the process by the signal that came, with that signal's own
    // action, so that the caller sees how it ended (a shell reports 128 and
    // the number: 143 for SIGTERM). Returns when no signal has come.
    void EndByReceivedSignal() const;
};

}  // namespace tarnel
