/*
 * Times one print job from its submission to the moment its page file appears in a folder, and
 * hands back either that figure or the reason there is none. The folder watch is set up first,
 * then the job is submitted, then the wait blocks on inotify until the file's name turns up.
 * Submission and wait are counted from the same start, so a slow submission leaves less time for
 * the page. The job's state is looked up only after the wait has failed, to word the error.
 */
#include "SchedulerRun.h"

#include <QFile>

#include <cups/ipp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Follows one folder for a file of one name put in place there, from the
// moment it is made.
class PageArrival {
public:
    PageArrival(const QString& folder, const QString& name) : name_(QFile::encodeName(name)) {
        // Non-blocking, so a read that finds nothing returns at once instead of holding the wait
        // past its deadline.
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // Both events mean a finished file: renamed into the folder, or closed after writing.
        // Creation is not watched, since the file could still be empty then.
        if (fd_ < 0 || inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
            error_ = QStringLiteral("cannot follow the folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    ~PageArrival() {
        if (fd_ >= 0) close(fd_);
    }
    PageArrival(const PageArrival&) = delete;
    PageArrival& operator=(const PageArrival&) = delete;

    const QString& Error() const { return error_; }

    // Waits until the file is in place or `deadline` passes: the moment it
    // was seen, or nothing.
    std::optional<Clock::time_point> Wait(Clock::time_point deadline) {
        alignas(inotify_event) char buffer[4096];
        while (true) {
            // Rounded up, so that 0.4 ms left polls for 1 ms; rounded down it would be 0 and end
            // the wait early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            const int ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno != EINTR) return std::nullopt;
            if (ready <= 0) continue;
            // Taken before the read, so that going through the events adds nothing to the figure.
            const auto seen = Clock::now();
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            // One read can return several events of varying length. A failed read gives -1, which
            // skips the loop and polls again with the time that is left.
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name_ == event->name) return seen;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    QByteArray name_;
    int fd_ = -1;
    QString error_;
};

QString JobStateName(int state) {
    switch (state) {
        case IPP_JSTATE_PENDING: return QStringLiteral("pending");
        case IPP_JSTATE_HELD: return QStringLiteral("held");
        case IPP_JSTATE_PROCESSING: return QStringLiteral("processing");
        case IPP_JSTATE_STOPPED: return QStringLiteral("stopped");
        case IPP_JSTATE_CANCELED: return QStringLiteral("canceled");
        case IPP_JSTATE_ABORTED: return QStringLiteral("aborted");
        case IPP_JSTATE_COMPLETED: return QStringLiteral("completed");
        default: return QStringLiteral("not told (%1)").arg(state);
    }
}

}  // namespace

SchedulerRun RunJobToPage(const velmora::testsupport::PrivateCupsServer& server, const QByteArray& queue,
                          const QString& document, const QList<std::pair<QByteArray, QByteArray>>& options,
                          const BeforeJobDocument& bind, const QString& folder, const QString& pageName,
                          std::chrono::milliseconds limit) {
    SchedulerRun run;
    // Followed before the job exists, so that no page can come unseen.
    PageArrival arrival(folder, pageName);
    if (!arrival.Error().isEmpty()) {
        run.error = arrival.Error();
        return run;
    }
    CupsWaitLimit submitLimit(limit);
    submitLimit.Start();
    const auto start = Clock::now();
    const CupsSubmission submitted = SubmitFileToCups(queue, document, "page", options, bind, submitLimit);
    // Kept even when the submission failed, so the caller can still see a job that was created.
    run.jobId = submitted.jobId;
    if (!submitted.submitted) {
        run.error = QStringLiteral("the scheduler did not take the job: ") + submitted.error;
        return run;
    }
    if (const auto seen = arrival.Wait(start + limit)) {
        run.ms = std::chrono::duration<double, std::milli>(*seen - start).count();
        return run;
    }
    // Only now is the scheduler asked, for what became of the job.
    const velmora::testsupport::PrivateJobResult ended =
        server.WaitForJobEnd(submitted.jobId, std::chrono::milliseconds(2000));
    run.error = QStringLiteral("the driver put no page %1 in %2 within %3 ms of the submission; the scheduler's job %4 is %5")
                    .arg(pageName, folder)
                    .arg(limit.count())
                    .arg(submitted.jobId)
                    .arg(JobStateName(ended.state));
    return run;
}

}  // namespace bench
