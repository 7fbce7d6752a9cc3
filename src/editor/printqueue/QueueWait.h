#pragma once

// What a queue wait needs of its program: a monotonic clock, a short sleep,
// a pump for pending window events and a cancel request. The program's host
// is SystemQueueWait; tests drive a virtual clock.

#include <chrono>
#include <functional>

namespace printqueue {

class QueueWaitHost {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~QueueWaitHost() = default;
    virtual Clock::time_point Now() = 0;
    virtual void Sleep(std::chrono::milliseconds span) = 0;
    // Lets pending window events run (the editor lets only paint events
    // through while a conversion runs).
    virtual void ProcessPendingEvents() = 0;
    // True once the user asked to stop the wait.
    virtual bool CancelRequested() { return false; }
};

// The steady clock and the thread's sleep, with an optional event pump and
// cancel check.
class SystemQueueWait final : public QueueWaitHost {
public:
    SystemQueueWait() = default;
    SystemQueueWait(std::function<void()> pumpEvents, std::function<bool()> cancelled)
        : pump_(std::move(pumpEvents)), cancelled_(std::move(cancelled)) {}
    Clock::time_point Now() override { return Clock::now(); }
    void Sleep(std::chrono::milliseconds span) override;
    void ProcessPendingEvents() override {
        if (pump_) pump_();
    }
    bool CancelRequested() override { return cancelled_ && cancelled_(); }

private:
    std::function<void()> pump_;
    std::function<bool()> cancelled_;
};

}  // namespace printqueue
