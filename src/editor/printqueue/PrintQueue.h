#pragma once

// The print-queue procedures: read a printer's job list and one job, judge a
// job's status bits, wait in bounded steps, and watch for the job that a
// hand-off has just put into the queue until it has finished. Built into the
// editor and into tarnel.

#include "editor/printqueue/QueueWait.h"
#include "editor/printqueue/Spooler.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace printqueue {

// Reads the printer's facts and its job list. count is the number of jobs,
// direct whether the printer prints without spooling. True when the list was
// read (an empty queue included); false, with count 0 and direct false, when
// the printer cannot be read.
bool GetPrinterJobs(Spooler& spooler, PrinterHandle printer, std::vector<JOB_INFO_1>& jobs,
                    std::int32_t& count, bool& direct);

// Reads one job of the printer; false when it is not (or no longer) there.
bool GetPrinterJobInfo(Spooler& spooler, PrinterHandle printer, std::int32_t jobId,
                       JOB_INFO_1& job);

// Cancels a job of the printer: false when it was not cancelled, with `why`
// in the print server's words (or why it could not be asked).
bool CancelPrinterJob(Spooler& spooler, PrinterHandle printer, std::int32_t jobId, QString& why);

// False when the status carries error, offline, paper out, blocked or user
// intervention.
bool IsJobStatusNormal(std::int32_t status);

// Whether the job has ended for good: printed, deleted, or ended in error
// and kept in the history. Such a job needs no cancel.
bool HasJobEnded(std::int32_t status);

// Whether the job was deleted without having printed: cancelled.
bool WasJobDeleted(std::int32_t status);

// -1 abnormal, 1 finished (printed or deleted; or, with mode 0 on a spooling
// printer, fully spooled), 0 still under way.
std::int32_t CheckJobStatus(std::int32_t status, bool direct, std::int32_t mode);

// Returns after the given number of seconds on the host's monotonic clock,
// letting pending events run meanwhile; at once, without events, for 0 or
// less (or a value that is not a number).
void WaitSeconds(QueueWaitHost& host, double seconds);

// How a watch for a new job runs. Every phase is bounded.
struct JobWatchSettings {
    std::int32_t mode = 1;                               // as for CheckJobStatus
    std::chrono::milliseconds appearLimit{15000};        // for the job to show up
    std::chrono::milliseconds finishLimit{120000};       // for it to finish once there
    std::chrono::milliseconds pollInterval{100};
    // A print server that cannot be reached (it ends and starts again, as
    // when it restarts) is asked again at every poll until it has been away
    // this long, counted from its latest going away (each restart has the
    // whole of it); one that did not answer in time, or answered what
    // cannot be read, ends the watch at once (its request had the server's
    // whole answer limit).
    std::chrono::milliseconds serverAwayLimit{60000};
    // The job the hand-off created, when it told its id: only that job is
    // watched, read by its id, whoever else adds jobs to the queue meanwhile
    // and whatever the job list holds. 0: the job that appeared in the job
    // list since the `before` list, the last listed of several.
    std::int32_t jobId = 0;
};

enum class JobWatchEnd {
    Finished,       // printed, or spooled with mode 0
    Deleted,        // deleted before it printed: cancelled in the queue (by its owner, an administrator, the server)
    LeftQueue,      // the spooler said the job is no longer there (purged), without its having been seen to print
    Abnormal,       // its status shows an error, offline, paper out, ...
    NeverAppeared,  // no new job within appearLimit
    TimedOut,       // still under way at finishLimit
    Cancelled,      // the host's cancel request ended the wait
    ServerSilent,   // the print server stopped answering (Spooler::ServerFailure says how)
};

struct JobWatchResult {
    JobWatchEnd end = JobWatchEnd::NeverAppeared;
    // The watched job as last read; the job the settings named, with no
    // status bits, when a cancel ended the wait before it was listed.
    std::optional<JOB_INFO_1> job;
    std::int32_t polls = 0;         // reads while waiting for it
};

// The job of `after` that is in none of `before`, searched from the last
// entry to the first: with several new jobs, the last listed one.
std::optional<JOB_INFO_1> FindNewJob(const std::vector<JOB_INFO_1>& before,
                                     const std::vector<JOB_INFO_1>& after);

// Watches the printer for the job that appeared since the `before` list was
// taken (or for the job `settings.jobId` names, read by its id without the
// job list), then waits until that job has finished, was deleted, is
// abnormal or left the queue. The job counts as there as soon as its id is
// listed (or it can be read), also when another job left the queue
// meanwhile. A job whose status carries the deleted bit without the printed
// one was cancelled, never printed, whatever the mode.
// A read that fails because the print server was at fault (no answer in
// time, an answer that cannot be read) ends the watch: a list that could
// not be read is no sign that the job has not come, nor a job that could
// not be read one that it has left. A server that cannot be reached is
// asked again until it has been away for `serverAwayLimit` since it last
// answered (or the phase's own limit has run out). A read that fails once the host asked to cancel
// (the spooler may give it up for that) ends it as cancelled.
JobWatchResult WatchNewJob(Spooler& spooler, PrinterHandle printer,
                           const std::vector<JOB_INFO_1>& before, QueueWaitHost& host,
                           const JobWatchSettings& settings);

// Whether the watch gave its job up (out of time, or the host's cancel) or
// the job stopped in an error while still in the queue: such a job is to be
// cancelled. A job that ended (in an error too) or left the queue is not,
// nor one on a server that did not answer.
bool IsAbandoned(const JobWatchResult& watched);

// Cancels the watched job when it is abandoned, so that it neither prints
// later nor stays behind in the queue; any other is left as it is, and a
// server that did not answer is not asked again. False only when an
// abandoned job could not be cancelled and has not ended meanwhile, with
// `why` in the print server's words (or why it could not be asked).
bool CancelAbandonedJob(Spooler& spooler, PrinterHandle printer, const JobWatchResult& watched,
                        QString& why);

}  // namespace printqueue
