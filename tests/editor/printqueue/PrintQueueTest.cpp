// The print-queue procedures on a scripted spooler and a virtual clock: the
// status rules, the bounded waits and the watch for a new job through every
// state a job can show.

#include "editor/printqueue/PrintQueue.h"
#include "fakes/ScriptedSpooler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

namespace printqueuetest {
using namespace printqueue;
using namespace std::chrono_literals;

namespace {

struct StatusCase {
    std::int32_t status;
    bool direct;
    std::int32_t mode;
    std::int32_t expected;
};

TEST(PrintQueueStatus, CheckJobStatusTable) {
    const StatusCase cases[] = {
        {JOB_STATUS_PRINTING, false, 1, 0},                  // printing: under way
        {JOB_STATUS_PAUSED, false, 1, 0},                    // paused: under way
        {JOB_STATUS_PRINTED | JOB_STATUS_ERROR, false, 1, -1},  // abnormal comes first
        {0, false, 0, 1},                                    // spooled counts with mode 0
        {0, false, 1, 0},                                    // ... not with mode 1
        {JOB_STATUS_SPOOLING, false, 0, 0},                  // still spooling
        {0, true, 0, 0},                                     // direct printer: never by spooling
        {JOB_STATUS_PRINTED, false, 1, 1},
        {JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE, true, 1, 1},
        {JOB_STATUS_DELETED, true, 1, 1},
        {JOB_STATUS_DELETING, false, 1, 0},
        {JOB_STATUS_ERROR, false, 0, -1},
        {JOB_STATUS_OFFLINE, false, 1, -1},
        {JOB_STATUS_PAPEROUT, false, 1, -1},
        {JOB_STATUS_BLOCKED_DEVQ, false, 1, -1},
        {JOB_STATUS_USER_INTERVENTION, false, 1, -1},
        {JOB_STATUS_USER_INTERVENTION | JOB_STATUS_DELETED, false, 1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckJobStatus(c.status, c.direct, c.mode), c.expected)
            << "status 0x" << std::hex << c.status << " direct " << c.direct << " mode " << c.mode;
        EXPECT_EQ(IsJobStatusNormal(c.status), c.expected != -1) << std::hex << c.status;
    }
}

// A job in a failed expectation reads as its id and status bits, not as
// the bytes of the record.
TEST(PrintQueueStatus, AJobPrintsAsItsIdAndStatus) {
    EXPECT_EQ(::testing::PrintToString(JOB_INFO_1{5, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE}),
              "job 5 (status 0x1080)");
    EXPECT_EQ(::testing::PrintToString(std::vector<JOB_INFO_1>{{7, 0}}), "{ job 7 (status 0x0) }");
}

TEST(PrintQueueWait, WaitSecondsRunsOnTheMonotonicClockAndPumpsEvents) {
    for (const double none : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        VirtualQueueWait host;
        WaitSeconds(host, none);
        EXPECT_EQ(host.Elapsed(), 0ms) << none;
        EXPECT_EQ(host.eventPumps, 0) << none;
    }
    VirtualQueueWait host;
    WaitSeconds(host, 1.5);
    EXPECT_GE(host.Elapsed(), 1500ms);
    EXPECT_LT(host.Elapsed(), 1511ms);
    EXPECT_GE(host.eventPumps, 150);  // events run all through the wait

    SystemQueueWait real;
    const auto start = std::chrono::steady_clock::now();
    WaitSeconds(real, 0.05);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 50ms);
    EXPECT_LT(took, 1s);
}

TEST(PrintQueueRead, JobListAndJobReads) {
    VirtualQueueWait clock;
    ScriptedSpooler spooler(clock);
    std::vector<JOB_INFO_1> jobs{{99, 0}};
    std::int32_t count = 5;
    bool direct = true;

    // An empty queue is a list that was read.
    EXPECT_TRUE(GetPrinterJobs(spooler, ScriptedSpooler::kHandle, jobs, count, direct));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(jobs.empty());
    EXPECT_FALSE(direct);

    spooler.attributes = PRINTER_ATTRIBUTE_DIRECT;
    spooler.SetJobAt(0ms, 3, JOB_STATUS_PRINTING);
    spooler.SetJobAt(0ms, 4, 0);
    EXPECT_TRUE(GetPrinterJobs(spooler, ScriptedSpooler::kHandle, jobs, count, direct));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(jobs, (std::vector<JOB_INFO_1>{{3, JOB_STATUS_PRINTING}, {4, 0}}));
    EXPECT_TRUE(direct);

    JOB_INFO_1 job;
    EXPECT_TRUE(GetPrinterJobInfo(spooler, ScriptedSpooler::kHandle, 4, job));
    EXPECT_EQ(job, (JOB_INFO_1{4, 0}));
    spooler.RemoveJobAt(0ms, 4);
    EXPECT_FALSE(GetPrinterJobInfo(spooler, ScriptedSpooler::kHandle, 4, job));  // left the queue

    // A handle that is not open, a printer that cannot be read, a spooler
    // that fails: false, with count 0 and direct false.
    for (int variant = 0; variant < 3; ++variant) {
        PrinterHandle handle = ScriptedSpooler::kHandle;
        spooler.printerUnreadable = variant == 1;
        spooler.throwOnRead = variant == 2;
        if (variant == 0) handle = 12345;
        jobs = {{1, 0}};
        count = 9;
        direct = true;
        EXPECT_FALSE(GetPrinterJobs(spooler, handle, jobs, count, direct)) << variant;
        EXPECT_EQ(count, 0) << variant;
        EXPECT_FALSE(direct) << variant;
        EXPECT_TRUE(jobs.empty()) << variant;
        if (variant != 1) {
            EXPECT_FALSE(GetPrinterJobInfo(spooler, handle, 3, job)) << variant;
        }
    }
}

TEST(PrintQueueWatch, FindNewJobTakesTheLastNewEntry) {
    const std::vector<JOB_INFO_1> before{{1, 0}, {2, 0}};
    EXPECT_FALSE(FindNewJob(before, {{1, 0}, {2, 0}}).has_value());
    EXPECT_FALSE(FindNewJob(before, {}).has_value());
    EXPECT_EQ(FindNewJob(before, {{1, 0}, {5, 0}, {6, 0x10}, {2, 0}})->JobId, 6);
    EXPECT_EQ(FindNewJob({}, {{8, 0}})->JobId, 8);
}

// One scripted watch: the queue starts with the jobs of `before` and the
// script's steps; the watch runs with its defaults (mode 1, 15 s for the job
// to appear, 2 minutes to finish, polls every 100 ms).
struct WatchRun {
    VirtualQueueWait clock;
    ScriptedSpooler spooler{clock};
    std::vector<JOB_INFO_1> before;
    JobWatchSettings settings;

    JobWatchResult Run() {
        for (const auto& j : before) spooler.SetJobAt(0ms, j.JobId, j.Status);
        return WatchNewJob(spooler, ScriptedSpooler::kHandle, before, clock, settings);
    }
};

TEST(PrintQueueWatch, AJobThatIsAlreadyPrintedIsFoundWithoutAWait) {
    WatchRun w;
    w.spooler.SetJobAt(0ms, 10, JOB_STATUS_PRINTED);
    const auto r = w.Run();
    EXPECT_EQ(r.end, JobWatchEnd::Finished);
    EXPECT_EQ(r.job->JobId, 10);
    EXPECT_EQ(r.polls, 1);
    EXPECT_EQ(w.clock.Elapsed(), 0ms);
}

TEST(PrintQueueWatch, ALateJobIsWaitedForAndWatchedUntilPrinted) {
    WatchRun w;
    w.before = {{1, JOB_STATUS_PRINTED}};
    w.spooler.SetJobAt(3000ms, 10, JOB_STATUS_SPOOLING);
    w.spooler.SetJobAt(3500ms, 10, JOB_STATUS_PRINTING);
    w.spooler.SetJobAt(4200ms, 10, JOB_STATUS_PRINTED);
    const auto r = w.Run();
    EXPECT_EQ(r.end, JobWatchEnd::Finished);
    EXPECT_EQ(r.job->JobId, 10);
    EXPECT_EQ(r.job->Status, JOB_STATUS_PRINTED);
    // Found within one poll of its arrival, finished within one poll of it.
    EXPECT_GE(r.polls, 30);
    EXPECT_LE(r.polls, 32);
    EXPECT_GE(w.clock.Elapsed(), 4200ms);
    EXPECT_LE(w.clock.Elapsed(), 4320ms);
    EXPECT_GT(w.clock.eventPumps, 0);
}

TEST(PrintQueueWatch, AnotherJobFirstInTheQueueIsNotTheOneWatched) {
    WatchRun w;
    // Another program's job is printing when the hand-off starts; ours comes
    // after it and finishes later.
    w.before = {{4, JOB_STATUS_PRINTING}};
    w.spooler.SetJobAt(800ms, 4, JOB_STATUS_PRINTED);
    w.spooler.SetJobAt(1000ms, 9, 0);
    w.spooler.SetJobAt(2500ms, 9, JOB_STATUS_PRINTED);
    const auto r = w.Run();
    EXPECT_EQ(r.end, JobWatchEnd::Finished);
    EXPECT_EQ(r.job->JobId, 9);
    EXPECT_GE(w.clock.Elapsed(), 2500ms);
}

TEST(PrintQueueWatch, OfTwoNewJobsTheLastListedIsWatched) {
    WatchRun w;
    w.spooler.SetJobAt(500ms, 5, JOB_STATUS_PRINTING);  // another program's job, never ends
    w.spooler.SetJobAt(500ms, 6, 0);
    w.spooler.SetJobAt(900ms, 6, JOB_STATUS_PRINTED);
    const auto r = w.Run();
    EXPECT_EQ(r.end, JobWatchEnd::Finished);
    EXPECT_EQ(r.job->JobId, 6);
}

// The job the hand-off names is watched, though another program's job came
// into the queue after it, listed last, and ends first in an error.
TEST(PrintQueueWatch, TheJobTheHandOffNamesIsWatchedWhateverComesAfterIt) {
    WatchRun w;
    w.settings.jobId = 6;
    w.spooler.SetJobAt(300ms, 6, 0);
    w.spooler.SetJobAt(300ms, 7, JOB_STATUS_PRINTING);
    w.spooler.SetJobAt(600ms, 7, JOB_STATUS_ERROR);
    w.spooler.SetJobAt(1500ms, 6, JOB_STATUS_PRINTED);
    const auto r = w.Run();
    EXPECT_EQ(r.end, JobWatchEnd::Finished);
    ASSERT_TRUE(r.job);
    EXPECT_EQ(r.job->JobId, 6);
    EXPECT_GE(w.clock.Elapsed(), 1500ms);
}

// The job the hand-off names is read by its id from the first look on: a
// job list that leaves it out (a server that lists only its oldest jobs) is
// never asked for. Late, it is waited for; never readable, it never came.
TEST(PrintQueueWatch, TheJobTheHandOffNamesIsFollowedByItsIdWithoutTheList) {
    const struct {
        const char* name;
        std::chrono::milliseconds readableAt;  // negative: never
        JobWatchEnd end;
        std::chrono::milliseconds earliest, latest;
    } cases[] = {
        {"there at once", 0ms, JobWatchEnd::Finished, 900ms, 1000ms},
        {"late", 3000ms, JobWatchEnd::Finished, 3900ms, 4000ms},
        {"never readable", -1ms, JobWatchEnd::NeverAppeared, 15000ms, 15100ms},
    };
    for (const auto& c : cases) {
        WatchRun w;
        // 500 older jobs, listed first, all the list holds.
        for (std::int32_t id = 1; id <= 500; ++id) {
            w.before.push_back({id, JOB_STATUS_PRINTED});
            w.spooler.SetJobAt(0ms, id, JOB_STATUS_PRINTED);
        }
        w.spooler.listCap = 500;
        w.settings.jobId = 600;
        if (c.readableAt >= 0ms) {
            w.spooler.SetJobAt(c.readableAt, 600, JOB_STATUS_PRINTING);
            w.spooler.SetJobAt(c.readableAt + 900ms, 600, JOB_STATUS_PRINTED);
        }
        const auto r = w.Run();
        EXPECT_EQ(r.end, c.end) << c.name;
        if (c.end == JobWatchEnd::Finished) {
            ASSERT_TRUE(r.job) << c.name;
            EXPECT_EQ(*r.job, (JOB_INFO_1{600, JOB_STATUS_PRINTED})) << c.name;
        }
        EXPECT_GE(w.clock.Elapsed(), c.earliest) << c.name;
        EXPECT_LE(w.clock.Elapsed(), c.latest) << c.name;
        EXPECT_EQ(w.spooler.listReads, 0) << c.name;
    }
}

TEST(PrintQueueWatch, AJobThatArrivesAsAnotherLeavesIsFoundAtOnce) {
    WatchRun w;
    w.before = {{2, JOB_STATUS_PRINTING}};
    w.spooler.RemoveJobAt(400ms, 2);
    w.spooler.SetJobAt(400ms, 3, JOB_STATUS_PRINTED);
    const auto r = w.Run();
    EXPECT_EQ(r.end, JobWatchEnd::Finished);
    EXPECT_EQ(r.job->JobId, 3);
    EXPECT_LE(w.clock.Elapsed(), 520ms);  // the counts stay equal, the new id ends the wait
}

TEST(PrintQueueWatch, APausedJobIsWaitedForUntilResumedAndPrinted) {
    WatchRun w;
    w.spooler.SetJobAt(0ms, 11, JOB_STATUS_PAUSED);
    w.spooler.SetJobAt(5000ms, 11, JOB_STATUS_PRINTING);
    w.spooler.SetJobAt(6000ms, 11, JOB_STATUS_PRINTED);
    const auto r = w.Run();
    EXPECT_EQ(r.end, JobWatchEnd::Finished);
    EXPECT_GE(w.clock.Elapsed(), 6000ms);
    EXPECT_LE(w.clock.Elapsed(), 6120ms);
}

TEST(PrintQueueWatch, AStuckJobEndsAtTheTimeLimit) {
    WatchRun w;
    w.settings.finishLimit = 20s;
    w.spooler.SetJobAt(1000ms, 12, JOB_STATUS_PAUSED);  // paused and never resumed
    const auto r = w.Run();
    EXPECT_EQ(r.end, JobWatchEnd::TimedOut);
    EXPECT_EQ(r.job->Status, JOB_STATUS_PAUSED);
    EXPECT_GE(w.clock.Elapsed(), 21000ms);
    EXPECT_LE(w.clock.Elapsed(), 21200ms);
    EXPECT_GT(w.clock.eventPumps, 1000);  // the window stayed live all along
}

// Every way a job ends in the queue is told as the spooler tells it, for a
// job found in the list and for one followed by its id: a deleted job was
// cancelled, never printed (in mode 0 too); a job the spooler no longer
// knows left the queue; a server that cannot be reached for a while (it
// restarts) is asked again and the job is followed to its end, and only one
// that stays away past its limit, or is away when the wait for the job
// runs out, is named.
TEST(PrintQueueWatch, EachWayAJobEndsIsToldAsTheSpoolerTellsIt) {
    const struct {
        const char* name;
        std::function<void(ScriptedSpooler&)> script;
        std::int32_t mode;
        JobWatchEnd end;
        std::int32_t lastStatus;  // of the job as last read
        std::chrono::milliseconds from;
        std::chrono::milliseconds to;
    } cases[] = {
        {"printed",
         [](ScriptedSpooler& s) {
             s.SetJobAt(0ms, 13, JOB_STATUS_PRINTING);
             s.SetJobAt(700ms, 13, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);
         },
         1, JobWatchEnd::Finished, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE, 700ms, 820ms},
        {"cancelled while printing",
         [](ScriptedSpooler& s) {
             s.SetJobAt(0ms, 13, JOB_STATUS_PRINTING);
             s.SetJobAt(700ms, 13, JOB_STATUS_DELETED);
         },
         1, JobWatchEnd::Deleted, JOB_STATUS_DELETED, 700ms, 820ms},
        {"cancelled before the first read, mode 0", [](ScriptedSpooler& s) { s.SetJobAt(0ms, 13, JOB_STATUS_DELETED); },
         0, JobWatchEnd::Deleted, JOB_STATUS_DELETED, 0ms, 0ms},
        {"purged",
         [](ScriptedSpooler& s) {
             s.SetJobAt(0ms, 13, JOB_STATUS_PRINTING);
             s.RemoveJobAt(700ms, 13);
         },
         1, JobWatchEnd::LeftQueue, JOB_STATUS_PRINTING, 700ms, 820ms},
        {"aborted by the printer",
         [](ScriptedSpooler& s) {
             s.SetJobAt(0ms, 13, JOB_STATUS_PRINTING);
             s.SetJobAt(700ms, 13, JOB_STATUS_ERROR | JOB_STATUS_RETAINED);
         },
         1, JobWatchEnd::Abnormal, JOB_STATUS_ERROR | JOB_STATUS_RETAINED, 700ms, 820ms},
        {"held past the limit", [](ScriptedSpooler& s) { s.SetJobAt(0ms, 13, JOB_STATUS_PAUSED); }, 1,
         JobWatchEnd::TimedOut, JOB_STATUS_PAUSED, 120000ms, 120120ms},
        {"the server restarts while the job waits",
         [](ScriptedSpooler& s) {
             s.SetJobAt(0ms, 13, 0);
             s.away = {{1000ms, 3000ms}};
             s.SetJobAt(4000ms, 13, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);
         },
         1, JobWatchEnd::Finished, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE, 4000ms, 4120ms},
        {"the server restarts before the job is read",
         [](ScriptedSpooler& s) {
             s.away = {{0ms, 2000ms}};
             s.SetJobAt(0ms, 13, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);
         },
         1, JobWatchEnd::Finished, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE, 2000ms, 2120ms},
        {"the server stays away past its limit",
         [](ScriptedSpooler& s) {
             s.SetJobAt(0ms, 13, 0);
             s.away = {{1000ms, 100000ms}};
         },
         1, JobWatchEnd::ServerSilent, 0, 61000ms, 61120ms},
        {"the server is away when the wait for the job runs out",
         [](ScriptedSpooler& s) {
             s.away = {{10000ms, 100000ms}};
             s.SetJobAt(50000ms, 13, 0);
         },
         1, JobWatchEnd::ServerSilent, 0, 15000ms, 15120ms},
    };
    for (const std::int32_t named : {0, 13}) {
        for (const auto& c : cases) {
            const std::string name = std::string(c.name) + (named != 0 ? ", followed by its id" : ", listed");
            WatchRun w;
            w.settings.mode = c.mode;
            w.settings.jobId = named;
            c.script(w.spooler);
            const auto r = w.Run();
            EXPECT_EQ(r.end, c.end) << name;
            if (c.end != JobWatchEnd::ServerSilent || r.job) {
                ASSERT_TRUE(r.job.has_value()) << name;
                EXPECT_EQ(*r.job, (JOB_INFO_1{13, c.lastStatus})) << name;
            }
            EXPECT_GE(w.clock.Elapsed(), c.from) << name;
            EXPECT_LE(w.clock.Elapsed(), c.to) << name;
        }
    }
}

// A server that restarts again later gets the whole of its away limit
// again: the time it was away counts from its latest going away, not from
// the first, whether it goes both times while the job is awaited, both
// times while it waits to print, or once in each; and only an absence
// past the limit is named, counted from that latest going away. For a job
// found in the list and for one followed by its id.
TEST(PrintQueueWatch, EachRestartOfTheServerGetsItsOwnAwayLimit) {
    const struct {
        const char* name;
        std::vector<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>> away;
        std::chrono::milliseconds listedAt;   // the job, not printed yet
        std::chrono::milliseconds printedAt;  // never: 0
        JobWatchEnd end;
        std::chrono::milliseconds endsAt;
    } cases[] = {
        {"twice while the job waits", {{1000ms, 3000ms}, {70000ms, 72000ms}}, 0ms, 73000ms,
         JobWatchEnd::Finished, 73000ms},
        {"twice before the job is listed", {{0ms, 2000ms}, {65000ms, 67000ms}}, 68000ms, 69000ms,
         JobWatchEnd::Finished, 69000ms},
        {"before the job is listed, then while it waits", {{0ms, 2000ms}, {65000ms, 67000ms}}, 1000ms, 68000ms,
         JobWatchEnd::Finished, 68000ms},
        {"the second time past the limit while the job waits", {{1000ms, 3000ms}, {30000ms, 200000ms}}, 0ms, 0ms,
         JobWatchEnd::ServerSilent, 90000ms},
        {"the second time past the limit before the job is listed", {{0ms, 2000ms}, {30000ms, 200000ms}}, 100000ms,
         0ms, JobWatchEnd::ServerSilent, 90000ms},
    };
    for (const std::int32_t named : {0, 13}) {
        for (const auto& c : cases) {
            const std::string name = std::string(c.name) + (named != 0 ? ", followed by its id" : ", listed");
            WatchRun w;
            // Long enough a wait for the job to come that the server can
            // restart twice, a minute apart, before it does.
            w.settings.appearLimit = 120s;
            w.settings.jobId = named;
            w.spooler.away = c.away;
            w.spooler.SetJobAt(c.listedAt, 13, 0);
            if (c.printedAt > 0ms) w.spooler.SetJobAt(c.printedAt, 13, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);
            const auto r = w.Run();
            EXPECT_EQ(r.end, c.end) << name;
            EXPECT_GE(w.clock.Elapsed(), c.endsAt) << name;
            EXPECT_LE(w.clock.Elapsed(), c.endsAt + 120ms) << name;
        }
    }
}

TEST(PrintQueueWatch, AnAbnormalJobEndsTheWaitAtOnce) {
    WatchRun w;
    w.spooler.SetJobAt(0ms, 14, JOB_STATUS_PRINTING);
    w.spooler.SetJobAt(1000ms, 14, JOB_STATUS_PRINTING | JOB_STATUS_PAPEROUT);
    const auto r = w.Run();
    EXPECT_EQ(r.end, JobWatchEnd::Abnormal);
    EXPECT_EQ(r.job->Status, JOB_STATUS_PRINTING | JOB_STATUS_PAPEROUT);
    EXPECT_LE(w.clock.Elapsed(), 1120ms);
}

TEST(PrintQueueWatch, AJobThatNeverAppearsEndsAfterTheAppearLimit) {
    WatchRun w;
    w.before = {{1, 0}};
    const auto r = w.Run();
    EXPECT_EQ(r.end, JobWatchEnd::NeverAppeared);
    EXPECT_FALSE(r.job.has_value());
    EXPECT_GE(w.clock.Elapsed(), 15000ms);
    EXPECT_LE(w.clock.Elapsed(), 15120ms);
    EXPECT_GE(r.polls, 150);
}

// A print server that stops answering is neither a job that never came nor
// one that left the queue: the watch ends at once, in either phase, and says
// so.
TEST(PrintQueueWatch, ASilentServerEndsEitherPhaseAtOnce) {
    const struct {
        const char* name;
        std::optional<std::chrono::milliseconds> jobAt;  // nothing: it never comes
        std::chrono::milliseconds silentFrom;
    } cases[] = {
        {"before the job is listed", std::nullopt, 1000ms},
        {"while it is listed and printing", 0ms, 1000ms},
        {"from the first read on", 0ms, 0ms},
    };
    for (const auto& c : cases) {
        WatchRun w;
        w.before = {{1, JOB_STATUS_PRINTED}};
        if (c.jobAt) w.spooler.SetJobAt(*c.jobAt, 17, JOB_STATUS_PRINTING);
        w.spooler.silentFrom = c.silentFrom;
        const auto r = w.Run();
        EXPECT_EQ(r.end, JobWatchEnd::ServerSilent) << c.name;
        EXPECT_LE(w.clock.Elapsed(), c.silentFrom + 120ms) << c.name;
    }
}

TEST(PrintQueueWatch, ModeZeroTakesASpooledJobAsFinished) {
    WatchRun w;
    w.settings.mode = 0;
    w.spooler.SetJobAt(0ms, 15, JOB_STATUS_SPOOLING);
    w.spooler.SetJobAt(300ms, 15, 0);
    const auto r = w.Run();
    EXPECT_EQ(r.end, JobWatchEnd::Finished);
    EXPECT_LE(w.clock.Elapsed(), 420ms);
}

// The host's cancel ends the wait for the job and the wait for its end,
// also when the read under way fails for it: a spooler that gives a read up
// because it was asked to stop reports a failure, which is neither a silent
// server nor a job that left the queue. The watched job is cancelled with
// the wait; one the hand-off named, also before it is listed.
TEST(PrintQueueWatch, ACancelEndsEitherPhase) {
    const struct {
        const char* name;
        bool jobListed;
        bool readFailsWithTheCancel;
        std::int32_t named;  // the job the hand-off named; 0: none
    } cases[] = {
        {"before the job is listed", false, false, 0},
        {"while it is listed and printing", true, false, 0},
        {"before the job is listed, the read failing", false, true, 0},
        {"while it is listed, the read failing", true, true, 0},
        {"before the named job is listed", false, false, 16},
        {"before the named job is listed, the read failing", false, true, 16},
        {"while the named job is listed", true, false, 16},
    };
    for (const auto& c : cases) {
        WatchRun w;
        w.clock.cancelAfter = 2000ms;
        w.settings.jobId = c.named;
        if (c.jobListed) w.spooler.SetJobAt(0ms, 16, JOB_STATUS_PRINTING);
        if (c.readFailsWithTheCancel) w.spooler.silentFrom = 2000ms;
        const auto r = w.Run();
        EXPECT_EQ(r.end, JobWatchEnd::Cancelled) << c.name;
        EXPECT_LE(w.clock.Elapsed(), 2120ms) << c.name;
        QString why;
        CancelAbandonedJob(w.spooler, ScriptedSpooler::kHandle, r, why);
        EXPECT_EQ(w.spooler.cancels, (c.jobListed || c.named != 0 ? std::vector<std::int32_t>{16}
                                                                   : std::vector<std::int32_t>{}))
            << c.name;
    }
}

// A cancel that comes while the watch waits between two reads ends it there:
// the server is not read once more (a read made once a stop was asked for
// would still be given time by the spooler), in either phase.
TEST(PrintQueueWatch, ACancelDuringAPauseEndsTheWatchWithoutAnotherRead) {
    const struct {
        const char* name;
        bool jobListed;
        std::int32_t named;
    } cases[] = {
        {"before the job is listed", false, 0},
        {"while it is listed and printing", true, 0},
        {"before the named job is listed", false, 16},
        {"while the named job is listed", true, 16},
    };
    for (const auto& c : cases) {
        WatchRun w;
        w.settings.jobId = c.named;
        // Half-way through the pause after the read at 2000 ms.
        w.clock.cancelAfter = 2050ms;
        if (c.jobListed) w.spooler.SetJobAt(0ms, 16, JOB_STATUS_PRINTING);
        const auto r = w.Run();
        EXPECT_EQ(r.end, JobWatchEnd::Cancelled) << c.name;
        ASSERT_TRUE(w.spooler.lastReadAt) << c.name;
        EXPECT_LT(*w.spooler.lastReadAt, 2050ms) << c.name;
        EXPECT_LE(w.clock.Elapsed(), 2100ms) << c.name;
    }
}

// Whether a watched job is cancelled, and what is said when that fails: a
// job that the printer has ended (in error too) needs no cancel and gets
// none; a live one given up or stopped in error is cancelled; a refusal is
// told in the server's words, unless the job has ended meanwhile; a server
// that did not answer is not asked.
TEST(PrintQueueCancel, OnlyALiveAbandonedJobIsCancelledAndARefusalSaysWhy) {
    const struct {
        const char* name;
        JobWatchEnd end;
        std::int32_t watchedStatus;  // as the watch saw it last
        std::int32_t statusNow;      // in the queue when the cancel comes
        std::optional<QString> refusal;
        bool asked;
        bool ok;
        const char* why;
    } cases[] = {
        {"ended in error by the printer", JobWatchEnd::Abnormal, JOB_STATUS_ERROR | JOB_STATUS_RETAINED,
         JOB_STATUS_ERROR | JOB_STATUS_RETAINED, std::nullopt, false, true, ""},
        {"stopped in error", JobWatchEnd::Abnormal, JOB_STATUS_ERROR, JOB_STATUS_ERROR, std::nullopt, true, true, ""},
        {"held and given up", JobWatchEnd::TimedOut, JOB_STATUS_PAUSED, JOB_STATUS_PAUSED, std::nullopt, true, true,
         ""},
        {"printed", JobWatchEnd::Finished, JOB_STATUS_PRINTED, JOB_STATUS_PRINTED, std::nullopt, false, true, ""},
        {"server silent", JobWatchEnd::ServerSilent, JOB_STATUS_PRINTING, JOB_STATUS_PRINTING, std::nullopt, false,
         true, ""},
        {"cancel refused", JobWatchEnd::TimedOut, JOB_STATUS_PRINTING, JOB_STATUS_PRINTING,
         QStringLiteral("Not authorized to cancel job #8."), true, false, "Not authorized to cancel job #8."},
        {"cancel refused, the job ended meanwhile", JobWatchEnd::TimedOut, JOB_STATUS_PRINTING,
         JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE, QStringLiteral("Job #8 is already completed - can't cancel."),
         true, true, ""},
    };
    for (const auto& c : cases) {
        VirtualQueueWait clock;
        ScriptedSpooler spooler(clock);
        spooler.SetJobAt(0ms, 8, c.statusNow);
        spooler.cancelRefusal = c.refusal;
        JobWatchResult watched;
        watched.end = c.end;
        watched.job = JOB_INFO_1{8, c.watchedStatus};
        QString why = QStringLiteral("left over");
        EXPECT_EQ(CancelAbandonedJob(spooler, ScriptedSpooler::kHandle, watched, why), c.ok) << c.name;
        EXPECT_EQ(why, QString::fromUtf8(c.why)) << c.name;
        EXPECT_EQ(spooler.cancels, c.asked ? std::vector<std::int32_t>{8} : std::vector<std::int32_t>{}) << c.name;
    }
}

}  // namespace
}  // namespace printqueuetest
