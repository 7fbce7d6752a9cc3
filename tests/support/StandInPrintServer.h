#pragma once

// A stand-in for a print server on a local socket, for the answers a real
// scheduler cannot be made to give on demand: one that cannot be read, a
// successful one that lacks what it must hold, one cut short, one that
// trickles in for minutes, one that never ends, one whose head never ends,
// one that asks who is asking and then never answers, a refusal. It speaks
// just enough IPP over HTTP/1.1 for a printer's facts, the list of the
// server's printers (its one queue), its job list, one job, the creation of
// a job and its document, and a cancel: every request
// gets a proper answer about one queue and its one job, unless the test has
// chosen another answer for that operation. The job is there from the
// start, pending with its document, unless the test removes it; a
// Create-Job makes it anew (held, without a document, under the request's
// name and user), a Send-Document gives it its document, a Cancel-Job
// cancels it (and is refused, as a scheduler refuses it, once the job has
// ended). What the request did is done whatever the answer, but for a
// refusal (a 401 included), and but for a document answered with
// EmptySuccess, which is not taken. Each connection is served by a thread
// of the test process; all end with the object.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <list>
#include <map>
#include <mutex>
#include <thread>

namespace velmora::testsupport {

class StandInPrintServer {
public:
    // The answers the stand-in can give.
    enum class Answer {
        Proper,         // a successful answer with what a scheduler puts in it
        Garbage,        // HTTP 200 with 300 bytes that are no IPP message
        EmptySuccess,   // successful-ok with its operation attributes alone
        WithoutState,   // successful-ok without the job's (or printer's) state, else as proper
        CutShort,       // the proper answer's head and half its body, then the connection closes
        Trickle,        // HTTP 200 with a 20 KB body sent 4 bytes at a time, 20 ms apart
        EndlessChunks,  // a chunked body of 64 KB pieces, one every 10 ms, that never ends
        HeadTrickle,    // "HTTP/1.1 200 OK", then a header line every 10 ms, and never the head's end
        HeadDrip,       // "HTTP/1.1 200 OK", then header lines 1 byte every 90 ms, and never the head's end
        // HTTP 401 asking for the client's local credentials ("PeerCred"),
        // with a chunked body that never ends; a request that tells who asks
        // (an Authorization field) gets HeadTrickle.
        Unauthorized,
        IppRefusal,     // server-error-internal-error, "refused by the stand-in"
        HttpRefusal,    // HTTP 500 with no body
        Forbidden,      // client-error-forbidden, without words
        NotAuthorized,  // client-error-not-authorized, without words
        NotFound,       // client-error-not-found, "not found by the stand-in"
        HttpForbidden,  // HTTP 403 with no body
        Withheld,       // no answer at all: the connection is kept until the client ends it
    };

    // The queue and the job the stand-in tells of.
    static constexpr int kJobId = 5;

    explicit StandInPrintServer(QByteArray queue = "Q") : queue_(std::move(queue)) {}
    ~StandInPrintServer();
    StandInPrintServer(const StandInPrintServer&) = delete;
    StandInPrintServer& operator=(const StandInPrintServer&) = delete;

    // Listens on the local socket `path`; false with `error` set when it
    // cannot.
    bool Start(const QString& path, QString& error);
    // Listens on "cups.sock" in a folder of its own, removed with the object.
    bool Start(QString& error);
    QString SocketPath() const { return path_; }

    // Answers the IPP operation `operation` (0x000B Get-Printer-Attributes,
    // 0x0009 Get-Job-Attributes, ...) with `answer` from its `nth` request
    // on (1: every request), the others of it properly.
    void AnswerFrom(int operation, int nth, Answer answer);
    // Every request, whatever its operation, gets `answer`.
    void AnswerAll(Answer answer);
    // The requests of `operation` read so far.
    int Requests(int operation) const;
    // The bytes of answers sent so far.
    long long BytesSent() const { return sent_; }
    // The requests read so far that told who asks (an Authorization field).
    int Authorized() const { return authorized_; }
    // The user named by the last request that named one
    // ("requesting-user-name"); empty before any did.
    QByteArray LastUser() const;

    // The queue holds no job until a Create-Job makes one.
    void RemoveJob();
    // Its job ends in `state` (an IPP job state), as if it had printed or
    // failed.
    void SetJobState(int state);
    // Every answer that tells the job's state tells `state`, whatever it is.
    void TellJobStateAs(int state);
    // Every answer that names the job's destination names the class
    // `className` instead of the queue, as a scheduler names the job of a
    // class that the queue, one of its members, prints.
    void TellJobOfClass(const QByteArray& className);
    // The queue's job as it stands: "none", or its id, its state and
    // whether it holds its document ("job 5: held, without a document").
    QString JobInQueue() const;

private:
    struct Rule {
        int nth = 1;
        Answer answer = Answer::Proper;
    };
    // The queue's one job.
    struct Job {
        bool there = true;
        int state = 3;  // pending
        bool document = true;
        QByteArray name;
        QByteArray user;
        long long created = 0;
    };
    void Accept();
    void Serve(int client);
    Answer AnswerFor(int operation);
    // Does what the request `request` of `operation` asks of the queue and
    // its job, unless `answer` refuses it, and gives the IPP answer for
    // `answer` (the proper one for the answers that are not IPP).
    QByteArray Act(int operation, int requestId, const QByteArray& request, Answer answer);

    QByteArray queue_;
    QTemporaryDir folder_;  // where Start(error) listens; outlives the socket's removal
    QString path_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<long long> sent_{0};
    std::atomic<int> authorized_{0};
    mutable std::mutex mutex_;
    std::map<int, Rule> rules_;
    std::map<int, int> requests_;
    bool answerAll_ = false;
    Answer all_ = Answer::Proper;
    Job job_;
    QByteArray lastUser_;
    QByteArray jobClass_;  // the class the job is told to be of; empty: the queue's
    bool stateTold_ = false;
    int toldState_ = 0;
    std::thread acceptor_;
    std::list<std::thread> served_;
};

// The answers whose head never ends, each named for a test's rows: a client
// that waits for the head's end waits forever on each of them.
struct EndlessHead {
    const char* name;
    StandInPrintServer::Answer answer;
};
inline constexpr EndlessHead kEndlessHeads[] = {
    {"head trickling", StandInPrintServer::Answer::HeadTrickle},
    {"head dripping", StandInPrintServer::Answer::HeadDrip},
    {"401, endless, then head trickling", StandInPrintServer::Answer::Unauthorized},
};

}  // namespace velmora::testsupport
