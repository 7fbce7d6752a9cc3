#pragma once

// A step that blocks (a request to the print server, a page rendered) run on
// a thread of its own, so that the thread that asked for it keeps doing
// something light meanwhile: the editor's window thread repaints its windows
// instead of standing still until the step is over.

#include <chrono>
#include <functional>
#include <future>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

// How often the asking thread does its `meanwhile` while the step runs.
inline constexpr std::chrono::milliseconds kBesideSlice{10};

// Runs `work` on a thread of its own and gives its result once it has
// returned; until then the calling thread calls `meanwhile` (when given)
// every kBesideSlice, and nothing else. What `work` throws is thrown again
// here, once its thread has ended. When no thread can be had, `work` runs on
// the calling thread. `work` must touch nothing the calling thread uses in
// `meanwhile`.
template <class Work>
std::invoke_result_t<Work&> RunBeside(Work&& work, const std::function<void()>& meanwhile) {
    using Result = std::invoke_result_t<Work&>;
    std::packaged_task<Result()> task([&work]() -> Result { return work(); });
    std::future<Result> done = task.get_future();
    std::thread worker;
    try {
        worker = std::thread(std::move(task));
    } catch (const std::system_error&) {
        return work();
    }
    // The thread is waited for on every way out, a `meanwhile` that throws
    // included: `work` refers to what the caller holds.
    struct Joined {
        std::thread& thread;
        ~Joined() { thread.join(); }
    } joined{worker};
    while (done.wait_for(kBesideSlice) != std::future_status::ready) {
        if (meanwhile) meanwhile();
    }
    return done.get();
}
