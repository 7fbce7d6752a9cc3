#pragma once

// A private CUPS scheduler for tests: its own server root in a temporary
// folder, listening only on a local socket inside that folder, with one PDF
// queue whose backend writes each job's document to a file the test can
// read. While it runs, the process's environment points every CUPS client
// (libcups in this process, lp/lpstat and programs the test starts) at it and
// names its queue the default destination; stop() (or the destructor) ends
// the scheduler and restores the environment.
//
// The scheduler runs as the test's user (or as root, whose backend then runs
// as root too), never touches /etc/cups and needs no network. It has the
// policy Debian's scheduler ships: only a job's owner (as the request names
// it) or the test's user acts on a job; other users reach its socket. It
// keeps every job in its history (MaxJobs 0) and logs every request it
// answers.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

class QTemporaryDir;

namespace velmora::testsupport {

// What became of a job, as the scheduler reports it.
struct PrivateJobResult {
    bool completed = false;  // the job reached "completed" and its output exists
    int state = 0;           // the last IPP job-state seen (3 pending .. 9 completed)
    QString outputPath;      // the document the queue wrote (empty when none)
    QString error;           // why the wait failed: state, reason, scheduler log
};

class PrivateCupsServer {
public:
    static constexpr const char* kDefaultQueue = "VelmoraPDF";

    PrivateCupsServer();
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    // Starts the scheduler with the PDF queue `queue` as the default
    // destination and waits (bounded) until it answers. On failure returns
    // false, sets `error` to the reason (with the scheduler's log) and leaves
    // nothing running.
    bool Start(QString& error, const QString& queue = kDefaultQueue);
    // Before Start: the scheduler listens on a port of the loopback address
    // as well, where a client reaches it by host name ("localhost:<port>").
    void ListenByHostName() { listenByHostName_ = true; }
    // That port; 0 when it listens on its socket alone.
    int HostPort() const { return hostPort_; }
    // Ends the scheduler (TERM, then KILL after a bounded wait), restores the
    // environment and removes the server root. Safe to call twice.
    void Stop();
    // Ends the scheduler as one that has gone away does: the environment
    // keeps pointing at its socket, where nothing answers, until Stop().
    void Halt();
    // Ends the scheduler as Halt() does and, `away` later, starts it again
    // on the same folder, as a restart of the service does: its queues and
    // the jobs it had not finished are there again, under their ids.
    bool Restart(QString& error, std::chrono::milliseconds away = std::chrono::milliseconds(0));
    bool Running() const { return pid_ > 0; }
    // The scheduler's process, for tests that stop it (SIGSTOP) to see a
    // server that does not answer; -1 when it does not run.
    pid_t Pid() const { return pid_; }

    QString SocketPath() const;   // the value CUPS_SERVER holds while running
    QString QueueName() const { return queue_; }
    QString OutputDir() const;    // where the queue's backend writes job-<id>.pdf
    QString RootDir() const;
    QString OutputPathOf(int jobId) const;

    // Another PDF queue on the same backend, written to the same folder or
    // to `folder` (a folder that cannot be written makes every job abort).
    bool AddQueue(const QString& name, QString& error, const QString& folder = QString());
    // A queue on another backend: `program` is installed in the scheduler's
    // backend folder as the backend of `scheme` (run as the scheduler's
    // user) and the queue's device is "<scheme>:/". A job its backend fails
    // is aborted; the queue goes on.
    bool AddBackendQueue(const QString& name, const QString& program, const QString& scheme,
                         QString& error);
    // A class of the queues `members`, started and taking jobs.
    bool AddClass(const QString& name, const QStringList& members, QString& error);
    // Stops a queue (jobs stay pending) or starts it again.
    bool SetQueueEnabled(const QString& name, bool enabled, QString& error);
    // Has a queue refuse new jobs (the server answers a job for it with
    // "server-error-not-accepting-jobs") or take them again.
    bool SetQueueAccepting(const QString& name, bool accepting, QString& error);

    // Submits a file to a queue (the default queue when empty), in the name
    // of `user` when one is given, with the job options `options`; the job
    // id or nothing, with `error` set. With `beforeDocument` the job is
    // created first and the function runs with its id before the document
    // is sent (as a program that binds a shared block to its job does); a
    // false from it cancels the job.
    std::optional<int> PrintFile(const QString& path, QString& error,
                                 const QString& queue = QString(),
                                 const QString& title = QStringLiteral("velmora test"),
                                 const QString& user = QString(),
                                 const QMap<QByteArray, QByteArray>& options = {},
                                 const std::function<bool(int jobId, QString& error)>& beforeDocument = {});
    // The attributes of a job that has not ended, as the job list (Get-Jobs
    // with every attribute) shows them to `user`: each attribute's first
    // value as text.
    QMap<QByteArray, QByteArray> ListedJobAttributes(int jobId, const QString& user,
                                                     QString& error) const;

    // Waits until the job ends (completed, canceled or aborted) or `limit`
    // runs out, polling the scheduler on a monotonic clock.
    PrivateJobResult WaitForJob(int jobId,
                                std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    // The same for a queue that writes no document of its own: `state` is
    // the state the job ended in (0 with `error` set when it did not end).
    PrivateJobResult WaitForJobEnd(int jobId,
                                   std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    // The job ids the scheduler knows (any state, however many), oldest
    // first.
    QList<int> AllJobIds(QString& error) const;
    // Puts `count` finished jobs into the history of the queue (the default
    // queue when empty): each is created held, without a document, and then
    // cancelled, all by IPP requests, so that the history fills quickly.
    bool FillJobHistory(int count, QString& error, const QString& queue = QString());
    // The requests the scheduler has answered so far, one line each as its
    // access log has them ("... Get-Jobs successful-ok"); the harness's own
    // Validate-Job requests, which tell when the log is up to date, are left
    // out.
    QStringList AnsweredRequests() const;

    // The last lines of the scheduler's error log, for failure messages.
    QString LogTail(int lines = 30) const;

private:
    void RestoreEnvironment();
    // Starts the scheduler on the prepared folder, and waits until it
    // answers; false with `error` set (nothing left running).
    bool Launch(QString& error);
    bool WaitUntilAnswering(QString& error);

    std::unique_ptr<QTemporaryDir> root_;
    pid_t pid_ = -1;
    bool listenByHostName_ = false;
    int hostPort_ = 0;
    QString queue_;
    struct SavedVar {
        QByteArray name;
        std::optional<QByteArray> value;
    };
    QList<SavedVar> saved_;
};

// Points this process's CUPS clients (and the programs it starts) at
// `server`, a socket or "host:port", while it lives.
class CupsServerScope {
public:
    explicit CupsServerScope(const QByteArray& server);
    ~CupsServerScope();
    CupsServerScope(const CupsServerScope&) = delete;
    CupsServerScope& operator=(const CupsServerScope&) = delete;

private:
    QByteArray previous_;
};

// Facts of a PDF file read with poppler's command-line tools.
struct PdfFacts {
    bool ok = false;
    int pages = 0;
    QString text;   // the text of every page
    QString error;
};
PdfFacts ReadPdf(const QString& path);

}  // namespace velmora::testsupport
