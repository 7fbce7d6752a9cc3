#pragma once

// Requests to the CUPS server on a connection of their own, on which every
// wait for the server is bounded: a server that stops answering is named as
// such instead of being waited for, or taken for an answer. The spooler
// reads its queues this way; tarnel and the print engine submit their jobs
// this way.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

struct _http_s;
struct _ipp_s;

// How long the requests on a connection may wait for the print server, and
// what else ends their waits. Start() begins a span of `limit`: every wait
// of the requests made from then on (for an answer, or for the server to
// take more of a document) gives up once the span has run out, or as soon as
// `stop` (when given) says so, whatever the server sends meanwhile. The
// waits look at both every tenth of a second, and a watch of each request
// looks at them every twentieth from a thread of its own and ends the
// connection's socket (so `stop` must be safe to ask from any thread): a
// server that keeps an answer's head or a refusal coming, which libcups
// reads without asking, holds a request up no longer than one that is
// silent. Once `stop` has said so before a span begins, the span is only
// kTidyUp and `stop` no longer ends it: a request that tidies up after a
// stop (cancelling a job) still gets its chance, but a silent server does
// not hold the program up.
//
// It also keeps what was wrong with the last answer read on a connection it
// bounds, when the server sent one that cannot be taken: every answer is the
// server's fault that is not read whole, as the server framed it, into an
// IPP message; so is a successful one without what its kind must hold, and a
// refusal that says nothing of what was asked (noted by the caller that
// knows what the answer must say).
class CupsWaitLimit {
public:
    using Clock = std::chrono::steady_clock;
    // The span of a request that tidies up after a stop or a failure.
    static constexpr std::chrono::milliseconds kTidyUp{500};

    // What was wrong with an answer the server sent.
    enum class AnswerFault {
        None,
        CutShort,    // the connection ended before the answer was whole
        Unreadable,  // not an HTTP answer, or its body is no IPP message
        TooLarge,    // longer than kLargestCupsAnswer
        Lacking,     // successful, without what every answer of its kind holds
        Refused,     // a refusal that tells nothing of what was asked
    };

    explicit CupsWaitLimit(std::chrono::milliseconds limit, std::function<bool()> stop = {});
    ~CupsWaitLimit();
    CupsWaitLimit(const CupsWaitLimit&) = delete;
    CupsWaitLimit& operator=(const CupsWaitLimit&) = delete;

    // Begins a new span; the last answer's fault is forgotten.
    void Start();
    // The span Start() began, and what is left of it.
    std::chrono::milliseconds Span() const { return span_; }
    std::chrono::milliseconds Left() const;
    // Why the last wait was given up: the span ran out, or `stop` said so.
    bool RanOut() const { return ranOut_.load(); }
    bool Stopped() const { return stopped_.load(); }
    bool StopRequested() const { return stop_ && stop_(); }
    // Whether a wait may go on now: false, noted as RanOut() or Stopped(),
    // once the span has run out or `stop` says so. Asked at every piece of
    // an answer, however fast the pieces come, and by the watch of a
    // request under way, from its own thread.
    bool GoOn();
    AnswerFault Fault() const { return fault_; }
    // Notes `fault`; `said`, when given, tells it after the server's name
    // ("answered without ...", "refused ...: Forbidden").
    void NoteFault(AnswerFault fault, QString said = {}) {
        fault_ = fault;
        said_ = std::move(said);
    }
    const QString& FaultWords() const { return said_; }

    // libcups's answer to a wait that has gone on for a tenth of a second:
    // 1 to wait on, 0 to give up.
    static int KeepWaiting(_http_s* http, void* limit);

private:
    std::chrono::milliseconds limit_;
    std::function<bool()> stop_;
    std::chrono::milliseconds span_{0};
    Clock::time_point end_{};
    bool stopWatched_ = false;
    std::atomic<bool> ranOut_{false};
    std::atomic<bool> stopped_{false};
    AnswerFault fault_ = AnswerFault::None;
    QString said_;
};

// The longest answer the server's is taken to be, far above any real one
// (a job list of thousands of jobs is well under a megabyte): a server that
// sends more is at fault, not waited for to the end.
inline constexpr long long kLargestCupsAnswer = 16LL * 1024 * 1024;

// The longest path of a local socket that a socket address holds, without
// its terminating zero.
inline constexpr std::size_t kLongestCupsSocketPath = 107;

// Why the address of the CUPS server that libcups names cannot be used,
// naming it: a local socket's path longer than a socket address holds (107
// bytes), which libcups would reach cut short, at another socket. Empty when
// it can be used.
QString CupsServerAddressFault();

// A connection to the CUPS server that libcups names (CUPS_SERVER, else the
// system's) whose waits `limit` bounds (it must outlive the connection):
// Start() it before the requests it is to bound. Null when the server
// cannot be reached, or its address cannot be used (CupsServerAddressFault:
// then nothing is sent anywhere).
_http_s* ConnectToCupsServer(CupsWaitLimit& limit);

// Why the last request on `http` failed when the print server was at fault,
// in words: its address cannot be used (CupsServerAddressFault), it cannot
// be reached (`http` null, or the connection broke), it
// did not answer within the span of `limit`, or its answer could not be
// taken (cut short, not an IPP answer, larger than kLargestCupsAnswer,
// lacking what it must hold, a refusal noted as the server's fault); or the
// request was not waited for because the program was asked to stop. Empty
// when the server answered, whatever its answer.
QString CupsServerFault(_http_s* http, const CupsWaitLimit& limit);

// Whether that fault is a server that cannot be reached: nothing listens
// at its address, or the connection broke before its answer was whole, as
// when the server ends or restarts. False for a server that sent what
// cannot be taken or did not answer in time, for an address that cannot be
// used, and for a stop.
bool CupsServerUnreachable(_http_s* http, const CupsWaitLimit& limit);

// A destination as the server names it: its own name (in its own case,
// whatever spelling found it) and its URI ("printer-uri-supported": a
// class's is under "/classes/"), escaped as the server escapes it.
struct CupsQueue {
    QByteArray name;
    QByteArray uri;
};

// The URI by which the server finds the destination `printer` (a name in
// any case, a printer's or a class's), its name escaped: the server reads
// "%" and bytes outside ASCII only escaped, and finds nothing by a name
// written in them raw.
QByteArray QueueUri(const QByteArray& printer);

// The destination `printer` as the server names it, asked by QueueUri on
// `http` alone (libcups's look-up of a destination by name asks again on a
// connection that no limit bounds when the server does not answer) and its
// answer read as AskCupsServer reads it, which may put a new connection in
// the place of `http`. Nothing when the server does not have it (its answer
// is "not found") or did not tell: only "not found" says that a destination
// is not there. Any other refusal (forbidden, not authorized, an internal
// error, an HTTP status) and a successful answer without the destination's
// name and URI are the server's fault, noted on the connection's
// CupsWaitLimit, so that CupsServerFault names them as it names a server
// that did not answer.
std::optional<CupsQueue> LookUpCupsQueue(_http_s*& http, const QByteArray& printer);
// Whether the server has the destination `printer` (LookUpCupsQueue).
bool CupsQueueExists(_http_s*& http, const QByteArray& printer);

// Whether the printer URIs `a` and `b` name the same destination, as the
// server tells its destinations apart: the same kind ("/printers/" or
// "/classes/") and the same name once unescaped (SameCupsName); the host
// part is left aside (the server writes the one each client reached it by).
bool SameCupsQueue(const QByteArray& a, const QByteArray& b);

// Writes a request's document on the connection it is given, after the
// request itself: false when it could not be written whole.
using CupsDocumentWriter = std::function<bool(_http_s* http)>;

// Sends the request that `makeRequest` makes to `resource` on `http`, then
// the document `document` writes (when given: the request's body is then
// sent in chunks), and reads the server's answer whole. Every wait, for the
// answer and for each of its pieces, is one that the connection's
// CupsWaitLimit bounds, its head included: libcups's own reading of an
// answer gives up as soon as its next piece is a tenth of a second late, as
// a busy server's may be, and reads a head that keeps coming for as long as
// it comes. The span and the stop are looked at before every piece of the
// body, however fast they come, and a body past kLargestCupsAnswer is given
// up (CupsWaitLimit::Fault). The request goes whole at once, with no
// "Expect: 100-continue" to wait for. A server that answers that it wants to
// know who asks (401: one reached over the network, or a policy that asks)
// is asked once more, with what libcups can tell it, and that answer is
// read the same way; when libcups cannot tell it, its words for that come
// as the answer. A refusal's body is never read. A connection that is not
// ready for a request (it failed, or its last answer was a refusal or was
// not read to its end), on which libcups would make a new one of its own
// that no limit bounds, is closed and a new one bounded by the same limit
// takes its place in `http` (null when the server cannot be reached). The
// answer (whatever its status), or null when none came whole
// (CupsServerFault says why when the server was at fault).
struct _ipp_s* AskCupsServer(_http_s*& http, const std::function<struct _ipp_s*()>& makeRequest,
                             const char* resource, const CupsDocumentWriter& document = {});

// The words of the server's answer `response`: its status message, else
// the name of its status.
QString CupsAnswerText(struct _ipp_s* response);

// The words of the server's answer `response` to the last request on
// `http`, or, when none came that could be read, the HTTP status by which
// the server refused it.
QString CupsRefusalText(_http_s* http, struct _ipp_s* response);

// Cancels the job `jobId` of the queue `printer` on `http` (AskCupsServer,
// which may put a new connection in its place). libcups's own requests wait
// up to a second for the server's go-ahead before they send their body, a
// wait that nothing cuts short, not even the stop of CupsWaitLimit: this one
// sends the request whole at once, so that a silent server holds up a
// cancel after a stop only for the tidy-up's span. The IPP status of the
// answer, whose words go to `answer` (CupsRefusalText).
int CancelCupsJob(_http_s*& http, const QByteArray& printer, int jobId, QString& answer);

// What became of a job that a submission made but did not finish, as the
// server told it.
enum class UnfinishedJob {
    None,       // no job is known to be made, or the submission finished
    Ended,      // cancelled, or ended unprinted before the cancel came
    Printed,    // it had printed before the cancel came
    Left,       // in the queue still: its cancel was refused or not answered
    MayBeLeft,  // the server may have made a job it did not name, and it could not be found
};

// What became of a file handed to CUPS as a print job.
struct CupsSubmission {
    int jobId = 0;           // above 0 once the job was created (or found, when the server did not name it)
    bool submitted = false;  // the server holds the whole document
    bool serverSilent = false;  // the server did not answer, cannot be reached, or sent an answer that cannot be read
    bool serverUnreachable = false;  // that fault is a server that cannot be reached (CupsServerUnreachable)
    int refusal = -1;        // the IPP status by which the server refused the job or its document; -1 when it did not
    UnfinishedJob unfinished = UnfinishedJob::None;
    QString error;           // why it was not submitted, and what became of its job
};

// A job just created, before its document is sent: its id, the scheduler
// that holds it (the path of the local socket its connection reached, as
// the socket's listener bound it; empty when it was reached by host name)
// and the SHA-256 digest of the document about to be sent.
struct CreatedJob {
    int id = 0;
    QByteArray scheduler;
    QByteArray documentDigest;
};

// Runs once the job exists and before its document is sent (no backend can
// run the job before that): false, with `error` set, cancels the job.
using BeforeJobDocument = std::function<bool(const CreatedJob& job, QString& error)>;

// Submits `file` to `printer` as one job titled `title`, with the job
// options `options`, on a connection of its own: the job is created,
// `beforeDocument` runs (when given), then the document is sent, its type
// left to the server to tell. The whole submission is bounded by the span
// of `limit` that the caller started (its `stop` ends it at any moment, a
// send that the server does not take included); both requests, the
// document with its request, are asked as AskCupsServer asks. A successful
// answer to the document must name the job and its state. A job that was
// created but not wholly submitted is cancelled on a new connection, on
// which the server has kTidyUp to answer; a cancel the server refuses is
// followed by a read of the job's state, which tells a job that had printed
// or ended already from one that is left. When the answer to the job's
// creation did not come whole, or named no job, the server may have made
// the job all the same: it is looked for on that connection (a job not yet
// finished, of this user and title, made since the request) and cancelled
// when it is the only one; when none can be told for sure, `error` says
// that a job may be left and how to list it. `error` and `unfinished` say
// what became of the job.
CupsSubmission SubmitFileToCups(const QByteArray& printer, const QString& file, const QByteArray& title,
                                const QList<std::pair<QByteArray, QByteArray>>& options,
                                const BeforeJobDocument& beforeDocument, CupsWaitLimit& limit);
