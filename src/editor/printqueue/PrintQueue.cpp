#include "editor/printqueue/PrintQueue.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace printqueue {
namespace {

constexpr std::int32_t kAbnormalBits = JOB_STATUS_ERROR | JOB_STATUS_OFFLINE |
                                       JOB_STATUS_PAPEROUT | JOB_STATUS_BLOCKED_DEVQ |
                                       JOB_STATUS_USER_INTERVENTION;

// A wait longer than a day is taken as a day: the clock arithmetic stays in
// range and the wait still ends.
constexpr double kLongestWaitSeconds = 86400.0;

// The watch's judgement of a job deleted before it printed, beside
// CheckJobStatus's -1, 0 and 1.
constexpr std::int32_t kDeletedState = 2;

void WaitSpan(QueueWaitHost& host, std::chrono::milliseconds span) {
    WaitSeconds(host, std::chrono::duration<double>(span).count());
}

// The read that just failed failed because the print server did not answer
// or cannot be reached.
bool ServerIsSilent(Spooler& spooler) {
    try {
        return !spooler.ServerFailure().isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

// The print server that failed the read cannot be reached (a restart
// shows it for a moment).
bool ServerIsUnreachable(Spooler& spooler) {
    try {
        return spooler.ServerUnreachable();
    } catch (const std::exception&) {
        return false;
    }
}

// The printer's facts; nothing when they cannot be read.
std::optional<PrinterInfo> ReadPrinterFacts(Spooler& spooler, PrinterHandle printer) {
    try {
        return spooler.GetPrinter(printer);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

bool GetPrinterJobs(Spooler& spooler, PrinterHandle printer, std::vector<JOB_INFO_1>& jobs,
                    std::int32_t& count, bool& direct) {
    count = 0;
    direct = false;
    jobs.clear();
    try {
        const auto info = ReadPrinterFacts(spooler, printer);
        if (!info) return false;
        direct = (info->Attributes & PRINTER_ATTRIBUTE_DIRECT) != 0;
        auto list = spooler.EnumJobs(printer);
        if (!list) return false;
        if (list->size() > static_cast<std::size_t>(INT32_MAX)) return false;
        jobs = std::move(*list);
        count = static_cast<std::int32_t>(jobs.size());
        return true;
    } catch (const std::exception&) {
        // The spooler's unexpected failures read as a list that could not
        // be read, without a message.
        jobs.clear();
        count = 0;
        return false;
    }
}

bool GetPrinterJobInfo(Spooler& spooler, PrinterHandle printer, std::int32_t jobId,
                       JOB_INFO_1& job) {
    try {
        const auto found = spooler.GetJob(printer, jobId);
        if (!found) return false;
        job = *found;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CancelPrinterJob(Spooler& spooler, PrinterHandle printer, std::int32_t jobId, QString& why) {
    why.clear();
    try {
        return spooler.CancelJob(printer, jobId, why);
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
        return false;
    }
}

bool IsJobStatusNormal(std::int32_t status) { return (status & kAbnormalBits) == 0; }

bool HasJobEnded(std::int32_t status) {
    return (status & (JOB_STATUS_PRINTED | JOB_STATUS_DELETED | JOB_STATUS_RETAINED)) != 0;
}

bool WasJobDeleted(std::int32_t status) {
    return (status & JOB_STATUS_DELETED) != 0 && (status & JOB_STATUS_PRINTED) == 0;
}

std::int32_t CheckJobStatus(std::int32_t status, bool direct, std::int32_t mode) {
    if (!IsJobStatusNormal(status)) return -1;
    if ((status & (JOB_STATUS_PRINTED | JOB_STATUS_DELETED)) != 0) return 1;
    if (!direct && mode == 0 && (status & JOB_STATUS_SPOOLING) == 0) return 1;
    return 0;
}

void WaitSeconds(QueueWaitHost& host, double seconds) {
    if (!(seconds > 0.0)) return;  // 0, negative or not a number
    seconds = std::min(seconds, kLongestWaitSeconds);
    const auto end = host.Now() + std::chrono::duration_cast<QueueWaitHost::Clock::duration>(
                                      std::chrono::duration<double>(seconds));
    while (true) {
        const auto now = host.Now();
        if (now >= end) return;
        host.ProcessPendingEvents();
        // Sleep in short steps so that events keep flowing and the wait
        // ends close to its end time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        host.Sleep(std::clamp(left, std::chrono::milliseconds(1), std::chrono::milliseconds(10)));
    }
}

std::optional<JOB_INFO_1> FindNewJob(const std::vector<JOB_INFO_1>& before,
                                     const std::vector<JOB_INFO_1>& after) {
    for (auto it = after.rbegin(); it != after.rend(); ++it) {
        const bool known = std::any_of(before.begin(), before.end(), [&](const JOB_INFO_1& b) {
            return b.JobId == it->JobId;
        });
        if (!known) return *it;
    }
    return std::nullopt;
}

JobWatchResult WatchNewJob(Spooler& spooler, PrinterHandle printer,
                           const std::vector<JOB_INFO_1>& before, QueueWaitHost& host,
                           const JobWatchSettings& settings) {
    JobWatchResult result;
    std::optional<JOB_INFO_1> job;
    bool direct = false;
    // One look for the job: the job the hand-off named is read by its id
    // (with the printer's facts, for the direct flag), any other is looked
    // for in the job list. False when nothing could be read.
    const auto look = [&]() -> bool {
        if (settings.jobId > 0) {
            const std::optional<PrinterInfo> info = ReadPrinterFacts(spooler, printer);
            if (!info) return false;
            direct = (info->Attributes & PRINTER_ATTRIBUTE_DIRECT) != 0;
            JOB_INFO_1 named;
            if (!GetPrinterJobInfo(spooler, printer, settings.jobId, named)) return false;
            job = named;
            return true;
        }
        std::vector<JOB_INFO_1> after;
        std::int32_t count = 0;
        if (!GetPrinterJobs(spooler, printer, after, count, direct)) return false;
        job = FindNewJob(before, after);
        return true;
    };

    // A server that cannot be reached is asked again at the next poll
    // until it has been away for serverAwayLimit: true once it has, or when
    // it failed otherwise (it did not answer within its limit, or answered
    // what cannot be read).
    bool wasAway = false;
    QueueWaitHost::Clock::time_point awaySince{};
    const auto serverGone = [&] {
        if (!ServerIsUnreachable(spooler)) return true;
        const auto now = host.Now();
        if (!wasAway) awaySince = now;
        wasAway = true;
        return now - awaySince >= settings.serverAwayLimit;
    };
    const auto serverSilent = [&] {
        result.end = JobWatchEnd::ServerSilent;
        return result;
    };

    // Wait for the job to show up: the first read runs at once. A cancel
    // that came while the watch waited ends it before the next read, which
    // the server would otherwise be given time for.
    const auto appearDeadline = host.Now() + settings.appearLimit;
    const auto cancelledBeforeItCame = [&] {
        result.end = JobWatchEnd::Cancelled;
        // The job the hand-off named exists, listed or not yet: it goes
        // with the wait.
        if (settings.jobId > 0) result.job = JOB_INFO_1{settings.jobId, 0};
        return result;
    };
    while (true) {
        if (host.CancelRequested()) return cancelledBeforeItCame();
        ++result.polls;
        bool away = false;
        if (look()) {
            wasAway = false;
            if (job) break;
        } else if (!host.CancelRequested() && ServerIsSilent(spooler)) {
            if (serverGone()) return serverSilent();
            away = true;
        } else {
            // The server answered that the job the hand-off named is not
            // there yet: it is back, and a later absence counts anew.
            wasAway = false;
        }
        if (host.CancelRequested()) return cancelledBeforeItCame();
        // A server still away at the end is named, not taken for a job
        // that never came.
        if (host.Now() >= appearDeadline) {
            if (away) return serverSilent();
            break;
        }
        WaitSpan(host, settings.pollInterval);
    }
    if (!job) {
        result.end = JobWatchEnd::NeverAppeared;
        return result;
    }
    result.job = job;

    // Wait for it to finish. A job deleted before it printed was cancelled,
    // whatever the mode would make of its status.
    const auto judge = [&](std::int32_t status) -> std::int32_t {
        if (WasJobDeleted(status)) return kDeletedState;
        return CheckJobStatus(status, direct, settings.mode);
    };
    const auto finishDeadline = host.Now() + settings.finishLimit;
    std::int32_t state = judge(job->Status);
    JOB_INFO_1 current = *job;
    while (state == 0) {
        if (host.CancelRequested()) {
            result.end = JobWatchEnd::Cancelled;
            return result;
        }
        if (!GetPrinterJobInfo(spooler, printer, job->JobId, current)) {
            if (host.CancelRequested()) {
                result.end = JobWatchEnd::Cancelled;
                return result;
            }
            if (!ServerIsSilent(spooler)) {
                result.end = JobWatchEnd::LeftQueue;
                return result;
            }
            if (serverGone() || host.Now() >= finishDeadline) return serverSilent();
            WaitSpan(host, settings.pollInterval);
            continue;
        }
        wasAway = false;
        result.job = current;
        state = judge(current.Status);
        if (state != 0) break;
        if (host.CancelRequested()) {
            result.end = JobWatchEnd::Cancelled;
            return result;
        }
        if (host.Now() >= finishDeadline) {
            result.end = JobWatchEnd::TimedOut;
            return result;
        }
        WaitSpan(host, settings.pollInterval);
    }
    result.end = state == kDeletedState ? JobWatchEnd::Deleted : state > 0 ? JobWatchEnd::Finished : JobWatchEnd::Abnormal;
    return result;
}

bool IsAbandoned(const JobWatchResult& watched) {
    if (!watched.job) return false;
    switch (watched.end) {
        case JobWatchEnd::TimedOut:
        case JobWatchEnd::Cancelled:
            return true;
        case JobWatchEnd::Abnormal:
            // A job in error is cancelled unless the printer has ended it
            // already: the cancel of an ended job can only fail.
            return !HasJobEnded(watched.job->Status);
        case JobWatchEnd::Finished:
        case JobWatchEnd::Deleted:
        case JobWatchEnd::LeftQueue:
        case JobWatchEnd::NeverAppeared:
        case JobWatchEnd::ServerSilent:
            return false;
    }
    return false;
}

bool CancelAbandonedJob(Spooler& spooler, PrinterHandle printer, const JobWatchResult& watched,
                        QString& why) {
    why.clear();
    if (!IsAbandoned(watched)) return true;
    const std::int32_t id = watched.job->JobId;
    QString refusal;
    if (CancelPrinterJob(spooler, printer, id, refusal)) return true;
    // A job that ended between the last look and the cancel needs it no
    // more; a server that did not answer the cancel is not asked again.
    JOB_INFO_1 now;
    if (!ServerIsSilent(spooler) && GetPrinterJobInfo(spooler, printer, id, now) && HasJobEnded(now.Status)) {
        return true;
    }
    why = refusal;
    return false;
}

}  // namespace printqueue
