// A step run beside the calling thread: it runs on a thread of its own
// while the caller keeps doing its light work, and the caller returns only
// once the step has ended, with its result or what it threw.

#include "platform/system/WorkBeside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace workbesidetest {
using namespace std::chrono_literals;

namespace {

// The step ends only once the caller has done its `meanwhile` three times,
// which it could not do were it waiting for the step, or making it itself.
TEST(RunBeside, MakesTheStepOnAThreadOfItsOwnWhileTheCallerDoesItsMeanwhile) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> meanwhiles{0};
    bool meanwhileOnTheCaller = true;
    const std::thread::id stepThread = RunBeside(
        [&] {
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (meanwhiles < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
            return std::this_thread::get_id();
        },
        [&] {
            ++meanwhiles;
            meanwhileOnTheCaller = meanwhileOnTheCaller && std::this_thread::get_id() == caller;
        });
    EXPECT_NE(stepThread, caller);
    EXPECT_GE(meanwhiles, 3);
    EXPECT_TRUE(meanwhileOnTheCaller);
}

// Whichever side throws, the caller gets that exception only once the step
// has ended: the step refers to what the caller holds.
TEST(RunBeside, ReturnsOnlyOnceTheStepHasEndedWhateverThrows) {
    const struct {
        const char* name;
        bool stepThrows;
        bool meanwhileThrows;
        const char* thrown;
    } cases[] = {
        {"the step throws", true, false, "from the step"},
        {"the meanwhile throws", false, true, "from the meanwhile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> stepEnded{false};
        std::string caught;
        try {
            RunBeside(
                [&] {
                    std::this_thread::sleep_for(100ms);
                    stepEnded = true;
                    if (c.stepThrows) throw std::runtime_error("from the step");
                },
                [&] {
                    if (c.meanwhileThrows) throw std::runtime_error("from the meanwhile");
                });
        } catch (const std::runtime_error& e) {
            caught = e.what();
            EXPECT_TRUE(stepEnded) << "the caller went on while the step still ran";
        }
        EXPECT_EQ(caught, c.thrown);
    }
}

}  // namespace

}  // namespace workbesidetest
