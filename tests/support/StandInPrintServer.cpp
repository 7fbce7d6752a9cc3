/*
 * Plays a print server for tests: it listens on a local socket, reads HTTP requests that carry IPP
 * messages, keeps one queue with at most one job, and answers properly or in a deliberately broken
 * way. One thread accepts connections and gives each its own thread, which reads a request, picks
 * the answer by the rules set, applies the request to the job, then sends the reply. The rules,
 * the request counts, the job and the list of threads are shared under one mutex, so a test may
 * change them while clients are connected. Loops and waits for input watch a common stop flag, and
 * the destructor joins every thread.
 */
#include "StandInPrintServer.h"

#include "SilencingProxy.h"

#include <QFile>

#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora::testsupport {
namespace {

using StandInClock = std::chrono::steady_clock;

// Waits up to `ms` for `fd` to be readable; false also when the stand-in
// is told to stop meanwhile.
bool ReadableWithin(int fd, int ms, const std::atomic<bool>& stop) {
    // The wait is cut into polls of 20 ms, so that a stop is noticed soon even when `ms` is long.
    const auto end = StandInClock::now() + std::chrono::milliseconds(ms);
    while (!stop && StandInClock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // A closed or broken connection counts as readable too; the read that follows then reports
        // it.
        if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
}

// Sends all of `bytes`; false once the client has gone.
bool SendAll(int fd, const QByteArray& bytes, std::atomic<long long>& sent) {
    // One send may take only part of the bytes, so the loop goes on from `at`. MSG_NOSIGNAL turns
    // a vanished client into an error return instead of a SIGPIPE that would end the test process.
    // `sent` grows with each piece, so an answer broken off half-way still counts for what went
    // out.
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + at, static_cast<std::size_t>(bytes.size() - at), MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += n;
        sent += n;
    }
    return true;
}

// One HTTP request read from a connection: its head and its whole body.
struct ReadRequest {
    // Set only after the whole body has been read; until then head and body may be partial and
    // must not be used.
    bool ok = false;
    QByteArray head;
    QByteArray body;
};

// Cuts the byte stream of one connection into requests. Bytes read beyond the end of a request
// stay in the buffer for the next one, so a single reader has to serve the connection for its
// whole life.
class ConnectionReader {
public:
    ConnectionReader(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {}

    // The next request; not ok when the client closed the connection or
    // the stand-in stops. A client that announces that it waits for the
    // go-ahead gets it.
    ReadRequest Next() {
        ReadRequest request;
        qsizetype end = -1;
        // The whole buffer is searched again after each read, so an end of head that is split
        // between two reads is still found.
        while ((end = buffer_.indexOf("\r\n\r\n")) < 0) {
            if (!Fill()) return request;
        }
        // The blank line stays with the head, so every header line in it ends in CRLF, which the
        // search for the end of the Content-Length value below relies on.
        request.head = buffer_.left(end + 4);
        buffer_.remove(0, end + 4);
        // Header names may come in any case; the searches use this copy and the head itself is
        // kept as sent.
        const QByteArray lower = request.head.toLower();
        // This has to go out before the body is read: the client may be holding the body back
        // until it comes. 25 is the length of the interim answer, which is not counted among the
        // bytes sent.
        if (lower.contains("expect: 100-continue") &&
            ::send(fd_, "HTTP/1.1 100 Continue\r\n\r\n", 25, MSG_NOSIGNAL) != 25) {
            return request;
        }
        if (lower.contains("transfer-encoding: chunked")) {
            while (true) {
                qsizetype line = -1;
                while ((line = buffer_.indexOf("\r\n")) < 0) {
                    if (!Fill()) return request;
                }
                bool ok = false;
                const qsizetype size = buffer_.left(line).trimmed().toLongLong(&ok, 16);
                if (!ok) return request;
                // A chunk is its size line, the data and a closing CRLF. For "5\r\nhello\r\n",
                // `line` is 1, so 1 + 2 + 5 + 2 = 10 bytes are needed, and the data are the 5
                // bytes from position 3.
                while (buffer_.size() < line + 2 + size + 2) {
                    if (!Fill()) return request;
                }
                request.body += buffer_.mid(line + 2, size);
                buffer_.remove(0, line + 2 + size + 2);
                // The chunk of size 0 ends the body; its own bytes have already been removed, so
                // the buffer starts at the next request.
                if (size == 0) break;
            }
        } else {
            // Without the header the body is taken as empty. 15 is the length of
            // "content-length:", so "content-length: 42" leaves " 42", which is trimmed and read
            // as 42.
            const qsizetype at = lower.indexOf("content-length:");
            const qsizetype length =
                at < 0 ? 0 : lower.mid(at + 15, lower.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            while (buffer_.size() < length) {
                if (!Fill()) return request;
            }
            request.body = buffer_.left(length);
            buffer_.remove(0, length);
        }
        request.ok = true;
        return request;
    }

private:
    // Appends whatever has arrived, up to 64 KiB. It fails after 30 s without a byte, when the
    // client has closed, on an error and on a stop; Next() then gives up its request, and Serve()
    // ends the connection.
    bool Fill() {
        if (!ReadableWithin(fd_, 30000, stop_)) return false;
        char piece[65536];
        const ssize_t n = ::recv(fd_, piece, sizeof piece, 0);
        if (n <= 0) return false;
        buffer_.append(piece, n);
        return true;
    }

    int fd_;
    // Refers to the server's own flag, which outlives the reader because the server joins its
    // threads before it goes.
    const std::atomic<bool>& stop_;
    QByteArray buffer_;
};

// Takes over `ipp` and deletes it, so the caller must not use it afterwards. The callback reports
// each block as written in full, and the bytes pile up in the array.
QByteArray IppBytes(ipp_t* ipp) {
    QByteArray bytes;
    const auto toBytes = [](void* context, ipp_uchar_t* data, size_t length) -> ssize_t {
        static_cast<QByteArray*>(context)->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
        return static_cast<ssize_t>(length);
    };
    ippWriteIO(&bytes, toBytes, 1, nullptr, ipp);
    ippDelete(ipp);
    return bytes;
}

// The status is 200 even for an IPP refusal, because IPP carries its own status inside the body.
// `length` is what the client is told, which need not be what is then sent.
QByteArray AnswerHead(qsizetype length) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + QByteArray::number(length) +
           "\r\n\r\n";
}

}  // namespace

// The order matters: the acceptor is joined before the list is taken, so that no thread can be
// added to it afterwards. The serving threads are joined without the mutex, since they lock it
// themselves to choose and build an answer and would otherwise never end. The listener is closed
// only when nobody polls it any more.
StandInPrintServer::~StandInPrintServer() {
    stop_ = true;
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    std::list<std::thread> served;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        served.swap(served_);
    }
    for (std::thread& t : served) t.join();
    if (listener_ >= 0) ::close(listener_);
    if (!path_.isEmpty()) QFile::remove(path_);
}

bool StandInPrintServer::Start(QString& error) {
    if (!folder_.isValid()) {
        error = QStringLiteral("no folder for the socket: ") + folder_.errorString();
        return false;
    }
    return Start(folder_.filePath(QStringLiteral("cups.sock")), error);
}

bool StandInPrintServer::Start(const QString& path, QString& error) {
    sockaddr_un address{};
    if (!FillLocalAddress(path, address)) {
        error = QStringLiteral("the socket path is too long: ") + path;
        return false;
    }
    // bind() fails on a path that exists, even when it is only a socket left behind by a server
    // that has ended.
    QFile::remove(path);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0) {
        error = QStringLiteral("cannot listen on %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Set only once the socket listens, so the destructor removes no path for a server that never
    // got that far.
    path_ = path;
    acceptor_ = std::thread([this] { Accept(); });
    return true;
}

// Replaces any earlier rule for the operation. `nth` counts from the server's first request, not
// from this call: after two requests, a rule with 3 takes effect at the next one.
void StandInPrintServer::AnswerFrom(int operation, int nth, Answer answer) {
    const std::lock_guard<std::mutex> lock(mutex_);
    rules_[operation] = Rule{nth, answer};
}

// Goes before every rule for a single operation, whichever was set first.
void StandInPrintServer::AnswerAll(Answer answer) {
    const std::lock_guard<std::mutex> lock(mutex_);
    answerAll_ = true;
    all_ = answer;
}

// A request is counted when its answer is chosen, so it shows here even if the answer is never
// sent.
int StandInPrintServer::Requests(int operation) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = requests_.find(operation);
    return it == requests_.end() ? 0 : it->second;
}

void StandInPrintServer::Accept() {
    while (!stop_) {
        if (!ReadableWithin(listener_, 100, stop_)) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // The lock guards the list against the destructor. Threads that have finished stay in it
        // until they are joined there.
        const std::lock_guard<std::mutex> lock(mutex_);
        // With a thread for each connection, one that is left without an answer does not hold up
        // the others. The socket is closed here, after Serve(), so that each of its returns closes
        // it.
        served_.emplace_back([this, client] {
            Serve(client);
            ::close(client);
        });
    }
}

StandInPrintServer::Answer StandInPrintServer::AnswerFor(int operation) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Counted before the rules are looked at, and also while one answer is set for all. With a
    // rule from the 2nd request on, the first gets the proper answer and the second and later ones
    // the rule's.
    const int nth = ++requests_[operation];
    if (answerAll_) return all_;
    const auto it = rules_.find(operation);
    return it != rules_.end() && nth >= it->second.nth ? it->second.answer : Answer::Proper;
}

// Only the flag is cleared; the next Create-Job writes all the other fields anew.
void StandInPrintServer::RemoveJob() {
    const std::lock_guard<std::mutex> lock(mutex_);
    job_.there = false;
}

// Changes the job itself, and with it whether it is listed, counted as queued or can be cancelled.
void StandInPrintServer::SetJobState(int state) {
    const std::lock_guard<std::mutex> lock(mutex_);
    job_.state = state;
}

// Changes only the "job-state" that answers report. Listing, the queued count and cancelling still
// go by the job's real state.
void StandInPrintServer::TellJobStateAs(int state) {
    const std::lock_guard<std::mutex> lock(mutex_);
    stateTold_ = true;
    toldState_ = state;
}

// Affects only the job's "job-printer-uri", which then points below /classes/; the queue's own URI
// stays as it is.
void StandInPrintServer::TellJobOfClass(const QByteArray& className) {
    const std::lock_guard<std::mutex> lock(mutex_);
    jobClass_ = className;
}

QByteArray StandInPrintServer::LastUser() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return lastUser_;
}

QString StandInPrintServer::JobInQueue() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!job_.there) return QStringLiteral("none");
    // Tests may set any number as the state, so only those in IPP's range are turned into a name.
    const char* state = job_.state >= IPP_JSTATE_PENDING && job_.state <= IPP_JSTATE_COMPLETED
                            ? ippEnumString("job-state", job_.state)
                            : "?";
    return QStringLiteral("job %1: %2, %3")
        .arg(kJobId)
        .arg(QString::fromUtf8(state), job_.document ? QStringLiteral("with its document")
                                                     : QStringLiteral("without a document"));
}

namespace {

// The request's IPP message; empty when it is none.
ipp_t* ReadIpp(const QByteArray& bytes) {
    // Serves as a read position in the bytes. Each call hands over at most what is left, and 0 at
    // the end, so a truncated message cannot make the reader run past the array.
    struct Source {
        const QByteArray* bytes;
        qsizetype at;
    } source{&bytes, 0};
    const auto fromBytes = [](void* context, ipp_uchar_t* buffer, size_t length) -> ssize_t {
        auto* from = static_cast<Source*>(context);
        const auto count = std::min<qsizetype>(static_cast<qsizetype>(length), from->bytes->size() - from->at);
        std::memcpy(buffer, from->bytes->constData() + from->at, static_cast<std::size_t>(count));
        from->at += count;
        return count;
    };
    ipp_t* ipp = ippNew();
    // The outcome is not looked at: attributes that could not be read are simply not found later.
    // The caller owns the message and must delete it.
    ippReadIO(&source, fromBytes, 1, nullptr, ipp);
    return ipp;
}

// Any value type is accepted, since a name may come with or without a language. The result is a
// copy, so it stays valid after the message is deleted.
QByteArray StringOf(ipp_t* ipp, const char* name) {
    ipp_attribute_t* a = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
    const char* text = a != nullptr ? ippGetString(a, 0, nullptr) : nullptr;
    return text != nullptr ? QByteArray(text) : QByteArray();
}

int IntegerOf(ipp_t* ipp, const char* name, int otherwise) {
    ipp_attribute_t* a = ippFindAttribute(ipp, name, IPP_TAG_INTEGER);
    return a != nullptr ? ippGetInteger(a, 0) : otherwise;
}

// Whether the printer URI `uri` names the queue `queue`, its ASCII letters
// in any case, as a scheduler finds its queues.
bool NamesQueue(const QByteArray& uri, const QByteArray& queue) {
    char scheme[HTTP_MAX_URI], user[HTTP_MAX_URI], host[HTTP_MAX_URI], resource[HTTP_MAX_URI];
    int port = 0;
    // Statuses below OK are errors; those above it are mere warnings about a URI that could still
    // be split.
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.constData(), scheme, sizeof scheme, user, sizeof user, host,
                        sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK) {
        return false;
    }
    const QByteArray path(resource);
    return path.startsWith("/printers/") && path.mid(10).compare(queue, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Applies the request to the job and builds the IPP reply under one lock, so that the reply shows
// the state this request left. It runs for every kind of answer, also those whose reply is cut or
// never sent: with a withheld answer to Create-Job, the job exists although the client never hears
// of it.
QByteArray StandInPrintServer::Act(int operation, int requestId, const QByteArray& requestBytes, Answer answer) {
    ipp_t* request = ReadIpp(requestBytes);
    const std::lock_guard<std::mutex> lock(mutex_);
    ipp_status_t status = IPP_STATUS_OK;
    const char* words = nullptr;
    switch (answer) {
        case Answer::IppRefusal:
            status = IPP_STATUS_ERROR_INTERNAL;
            words = "refused by the stand-in";
            break;
        case Answer::Forbidden:
            status = IPP_STATUS_ERROR_FORBIDDEN;
            break;
        case Answer::NotAuthorized:
            status = IPP_STATUS_ERROR_NOT_AUTHORIZED;
            break;
        case Answer::NotFound:
            status = IPP_STATUS_ERROR_NOT_FOUND;
            words = "not found by the stand-in";
            break;
        default:
            break;
    }
    // The HTTP refusals have no IPP status of their own here, but like the IPP ones they must
    // leave the job untouched.
    const bool refused = status != IPP_STATUS_OK || answer == Answer::HttpRefusal ||
                         answer == Answer::HttpForbidden || answer == Answer::Unauthorized;
    // A request without an integer "job-id" is taken to mean this job.
    const bool ours = IntegerOf(request, "job-id", kJobId) == kJobId;
    // What the request does to the queue and its job, and the proper
    // answer's refusal where a scheduler would refuse it.
    if (!refused) {
        switch (operation) {
            case IPP_OP_GET_PRINTER_ATTRIBUTES:
                if (!NamesQueue(StringOf(request, "printer-uri"), queue_)) {
                    status = IPP_STATUS_ERROR_NOT_FOUND;
                    words = "The printer or class does not exist.";
                }
                break;
            case IPP_OP_GET_JOB_ATTRIBUTES:
                if (!job_.there || !ours) {
                    status = IPP_STATUS_ERROR_NOT_FOUND;
                    words = "Job does not exist.";
                }
                break;
            case IPP_OP_CREATE_JOB:
                // There is only ever one job, with a fixed id, so a new one replaces the last. It
                // is held and without a document until Send-Document makes it pending.
                job_ = Job{true, IPP_JSTATE_HELD, false, StringOf(request, "job-name"),
                           StringOf(request, "requesting-user-name"), static_cast<long long>(std::time(nullptr))};
                break;
            case IPP_OP_SEND_DOCUMENT:
                // With an empty success the client is told that all went well, yet the job stays
                // held without its document.
                if (job_.there && ours && answer != Answer::EmptySuccess) {
                    job_.document = true;
                    job_.state = IPP_JSTATE_PENDING;
                }
                break;
            case IPP_OP_CANCEL_JOB:
                if (!job_.there || !ours) {
                    status = IPP_STATUS_ERROR_NOT_FOUND;
                    words = "Job does not exist.";
                } else if (job_.state >= IPP_JSTATE_CANCELED && job_.state <= IPP_JSTATE_COMPLETED) {
                    status = IPP_STATUS_ERROR_NOT_POSSIBLE;
                    words = job_.state == IPP_JSTATE_COMPLETED ? "Job #5 is already completed - can't cancel."
                                                               : "Job #5 is already canceled - can't cancel.";
                } else {
                    job_.state = IPP_JSTATE_CANCELED;
                }
                break;
            default:
                break;
        }
    }
    // Refused requests count here too; one that names no user leaves the former name in place.
    if (const QByteArray user = StringOf(request, "requesting-user-name"); !user.isEmpty()) lastUser_ = user;
    const QByteArray which = StringOf(request, "which-jobs");
    const int firstJob = IntegerOf(request, "first-job-id", 0);
    // Everything needed from the request was copied out above; it must not be read after this.
    ippDelete(request);

    ipp_t* ipp = ippNew();
    ippSetVersion(ipp, 2, 0);
    ippSetStatusCode(ipp, status);
    // The client's own request id goes back, as IPP asks, so that the answer can be matched to its
    // request.
    ippSetRequestId(ipp, requestId);
    // IPP wants the charset first and the language second, ahead of all other attributes.
    ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "attributes-charset", nullptr, "utf-8");
    ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_LANGUAGE, "attributes-natural-language", nullptr, "en");
    if (words != nullptr) ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message", nullptr, words);
    // A refusal and an empty success end here, with the operation attributes alone.
    if (status != IPP_STATUS_OK || answer == Answer::EmptySuccess) return IppBytes(ipp);
    const bool withState = answer != Answer::WithoutState;
    const int jobState = stateTold_ ? toldState_ : job_.state;
    const QByteArray uri = "ipp://localhost/printers/" + queue_;
    const QByteArray jobUri = jobClass_.isEmpty() ? uri : "ipp://localhost/classes/" + jobClass_;
    // Pending, held, processing and stopped are consecutive numbers, so a held job counts as
    // queued as well.
    const bool jobUnderWay = job_.there && job_.state >= IPP_JSTATE_PENDING && job_.state <= IPP_JSTATE_STOPPED;
    switch (operation) {
        case IPP_OP_GET_PRINTER_ATTRIBUTES:
        case IPP_OP_CUPS_GET_DEFAULT:
        case IPP_OP_CUPS_GET_PRINTERS:
            ippAddString(ipp, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, queue_.constData());
            ippAddString(ipp, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr, uri.constData());
            if (withState) {
                ippAddInteger(ipp, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
                ippAddString(ipp, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", nullptr, "none");
            }
            ippAddInteger(ipp, IPP_TAG_PRINTER, IPP_TAG_INTEGER, "queued-job-count", jobUnderWay ? 1 : 0);
            break;
        case IPP_OP_GET_JOB_ATTRIBUTES:
            ippAddInteger(ipp, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", kJobId);
            ippAddString(ipp, IPP_TAG_JOB, IPP_TAG_URI, "job-printer-uri", nullptr, jobUri.constData());
            if (withState) ippAddInteger(ipp, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", jobState);
            break;
        case IPP_OP_CREATE_JOB:
        case IPP_OP_SEND_DOCUMENT:
            ippAddInteger(ipp, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", kJobId);
            if (withState) ippAddInteger(ipp, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", jobState);
            break;
        case IPP_OP_GET_JOBS: {
            // Its job, when the request's "which-jobs" and "first-job-id"
            // take it in.
            const bool ended = job_.state >= IPP_JSTATE_CANCELED && job_.state <= IPP_JSTATE_COMPLETED;
            // "completed" takes ended jobs, "all" takes both, and anything else, a missing value
            // included, takes those not ended. So a canceled job is listed for "completed" but not
            // for "not-completed". A missing "first-job-id" was read as 0 and excludes nothing.
            const bool listed = job_.there && kJobId >= firstJob &&
                                (which == "completed" ? ended : which == "all" || !ended);
            // The answer is still a success, only without a job in it.
            if (!listed) break;
            ippAddInteger(ipp, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", kJobId);
            ippAddString(ipp, IPP_TAG_JOB, IPP_TAG_URI, "job-printer-uri", nullptr, jobUri.constData());
            if (withState) ippAddInteger(ipp, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", jobState);
            if (!job_.name.isEmpty()) {
                ippAddString(ipp, IPP_TAG_JOB, IPP_TAG_NAME, "job-name", nullptr, job_.name.constData());
            }
            if (!job_.user.isEmpty()) {
                ippAddString(ipp, IPP_TAG_JOB, IPP_TAG_NAME, "job-originating-user-name", nullptr,
                             job_.user.constData());
            }
            ippAddInteger(ipp, IPP_TAG_JOB, IPP_TAG_INTEGER, "time-at-creation", static_cast<int>(job_.created));
            break;
        }
        default:
            // Cancel-Job: done.
            break;
    }
    return IppBytes(ipp);
}

// Answers one connection's requests in turn. An answer that leaves the switch keeps the connection
// open for the next request, while one that returns has it closed.
void StandInPrintServer::Serve(int client) {
    ConnectionReader reader(client, stop_);
    while (!stop_) {
        const ReadRequest request = reader.Next();
        // An IPP message starts with 8 bytes: version (2), operation (2) and request id (4), so a
        // shorter body cannot be decoded.
        if (!request.ok || request.body.size() < 8) return;
        const auto byte = [&](int i) { return static_cast<unsigned char>(request.body[i]); };
        // The numbers come with the high byte first: 0x00 0x0B gives 11, Get-Printer-Attributes.
        // The bytes are taken as unsigned, since a negative char would spill into the higher bits.
        const int operation = byte(2) << 8 | byte(3);
        const int requestId = byte(4) << 24 | byte(5) << 16 | byte(6) << 8 | byte(7);
        Answer answer = AnswerFor(operation);
        // The line break in front makes sure that a header of this very name is meant, not one
        // that merely ends in it.
        const bool authorized = request.head.toLower().contains("\r\nauthorization:");
        if (authorized) ++authorized_;
        // A client that comes back with credentials gets a head that never ends instead of another
        // 401. The switch has to come before Act(), which then treats the request as accepted and
        // applies it.
        if (answer == Answer::Unauthorized && authorized) answer = Answer::HeadTrickle;
        const QByteArray proper = Act(operation, requestId, request.body, answer);
        switch (answer) {
            case Answer::Proper:
            case Answer::EmptySuccess:
            case Answer::WithoutState:
            case Answer::IppRefusal:
            case Answer::Forbidden:
            case Answer::NotAuthorized:
            case Answer::NotFound:
                if (!SendAll(client, AnswerHead(proper.size()) + proper, sent_)) return;
                break;
            case Answer::HttpRefusal:
                if (!SendAll(client, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n", sent_)) return;
                break;
            case Answer::HttpForbidden:
                if (!SendAll(client, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", sent_)) return;
                break;
            case Answer::Withheld:
                // The client gives up and closes the connection, or the
                // stand-in ends.
                while (!stop_) {
                    pollfd p{client, POLLIN, 0};
                    // Either the client closed or it sent something more; both end the connection
                    // without an answer.
                    if (::poll(&p, 1, 20) > 0) return;
                }
                return;
            case Answer::Garbage: {
                QByteArray body;
                while (body.size() < 300) body += "this is no answer a print server gives; ";
                // The length matches the head, so the HTTP side is in order and only the IPP
                // parser finds fault.
                body.truncate(300);
                if (!SendAll(client, AnswerHead(body.size()) + body, sent_)) return;
                break;
            }
            case Answer::CutShort:
                // The head promises the full length, so for 100 bytes the client gets 50 and then
                // the end of the connection.
                SendAll(client, AnswerHead(proper.size()) + proper.left(proper.size() / 2), sent_);
                return;
            case Answer::Trickle: {
                // 4 bytes every 20 ms make 5120 pieces, over 100 s in all. Data keep arriving the
                // whole time, so a client that only limits the silence between reads does not give
                // up.
                constexpr int kBody = 20 * 1024;
                if (!SendAll(client, AnswerHead(kBody), sent_)) return;
                for (int at = 0; at < kBody && !stop_; at += 4) {
                    if (!SendAll(client, QByteArray(4, '\x01'), sent_)) return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                break;
            }
            case Answer::EndlessChunks: {
                if (!SendAll(client,
                             "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nTransfer-Encoding: chunked\r\n\r\n",
                             sent_)) {
                    return;
                }
                // 10000 is hexadecimal for 65536, the 64 KiB that follow. The closing chunk of
                // size 0 is never sent, so the body has no end.
                const QByteArray piece = "10000\r\n" + QByteArray(64 * 1024, '\x01') + "\r\n";
                while (!stop_) {
                    if (!SendAll(client, piece, sent_)) return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                return;
            }
            case Answer::HeadTrickle:
            case Answer::HeadDrip: {
                // Header lines that libcups knows no field of, so that it
                // keeps none of them.
                if (!SendAll(client, "HTTP/1.1 200 OK\r\n", sent_)) return;
                const QByteArray line = "X-Stand-In: still answering\r\n";
                const bool drip = answer == Answer::HeadDrip;
                // The blank line that would end the head never comes. A trickle repeats the whole
                // line every 10 ms; a drip sends its 29 bytes singly, 90 ms apart, about 2.6 s a
                // line, and starts over.
                for (qsizetype at = 0; !stop_; at = (at + 1) % line.size()) {
                    if (!SendAll(client, drip ? line.mid(at, 1) : line, sent_)) return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(drip ? 90 : 10));
                }
                return;
            }
            case Answer::Unauthorized: {
                if (!SendAll(client,
                             "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: PeerCred\r\n"
                             "Content-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n",
                             sent_)) {
                    return;
                }
                // The refusal's own body never ends either, so a client that wants to read it to
                // the end before it authenticates gets stuck here.
                const QByteArray piece = "10000\r\n" + QByteArray(64 * 1024, 'x') + "\r\n";
                while (!stop_) {
                    if (!SendAll(client, piece, sent_)) return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                return;
            }
        }
    }
}

}  // namespace velmora::testsupport
