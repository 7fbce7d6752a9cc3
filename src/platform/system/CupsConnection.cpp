#include "platform/system/CupsConnection.h"

#include "platform/system/CupsClientRules.h"

#include <QCryptographicHash>
#include <QFile>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The document goes to the server in pieces of this size.
constexpr qint64 kSubmissionPiece = 64 * 1024;
// How often a wait for the server looks at its limit and the stop request.
constexpr double kLookSeconds = 0.1;
// How often a request's watch looks at them (SocketWatch).
constexpr std::chrono::milliseconds kWatchLook{50};

QString CupsServerDisplayName() { return QString::fromUtf8(cupsServer()); }

static_assert(kLongestCupsSocketPath == sizeof(sockaddr_un::sun_path) - 1);

// The path of the local socket that the connection `http` reached, as its
// listener bound it (the name the scheduler gives its backends too); empty
// when the connection is not to a named local socket (a host name, an
// abstract socket).
QByteArray PeerSocketPath(http_t* http) {
    sockaddr_un peer{};
    socklen_t size = sizeof peer;
    const int fd = httpGetFd(http);
    if (fd < 0 || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sun_family != AF_UNIX ||
        size <= offsetof(sockaddr_un, sun_path) || peer.sun_path[0] == '\0') {
        return QByteArray();
    }
    const std::size_t length = std::min<std::size_t>(size - offsetof(sockaddr_un, sun_path), sizeof peer.sun_path);
    return QByteArray(peer.sun_path, static_cast<qsizetype>(strnlen(peer.sun_path, length)));
}

// The limit each connection ConnectToCupsServer made waits by, so that the
// reading of an answer on it looks at that limit between its pieces. A
// limit takes itself out when it ends.
std::mutex& ConnectionLimitsMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<const http_t*, CupsWaitLimit*>& ConnectionLimits() {
    static std::map<const http_t*, CupsWaitLimit*> limits;
    return limits;
}
CupsWaitLimit* LimitOfConnection(const http_t* http) {
    const std::lock_guard<std::mutex> lock(ConnectionLimitsMutex());
    const auto it = ConnectionLimits().find(http);
    return it == ConnectionLimits().end() ? nullptr : it->second;
}

// The SHA-256 digest of the whole of `document`, read from its start; the
// file is then at its start again. Empty when it cannot be read.
QByteArray DocumentDigest(QFile& document) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const bool read = document.seek(0) && hash.addData(&document);
    return document.seek(0) && read ? hash.result() : QByteArray();
}

// Closes `http`, which no limit bounds from then on.
void CloseCupsConnection(http_t* http) {
    if (http == nullptr) return;
    {
        const std::lock_guard<std::mutex> lock(ConnectionLimitsMutex());
        ConnectionLimits().erase(http);
    }
    httpClose(http);
}

// A connection of a caller's own, closed with it. A request asked on it
// (AskCupsServer) may put a new connection in `http`.
struct CupsConnection {
    explicit CupsConnection(http_t* made) : http(made) {}
    ~CupsConnection() { CloseCupsConnection(http); }
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;
    void Close() {
        CloseCupsConnection(http);
        http = nullptr;
    }
    http_t* http;
};

// Ends the socket of a connection from outside the calls that read and
// write on it, as soon as its limit says that the wait is over (the span
// has run out, or the stop says so), for as long as a request is under way
// on it. libcups calls the limit back only when the server has been silent
// for a tenth of a second: while the server keeps sending (an answer's head
// that trickles in line by line, a refusal's body that it reads to the end)
// it never asks, and the read goes on for as long as the server likes. A
// socket ended so fails every read and write on it at once. The watch ends
// a copy of the socket of its own, so that it never touches a file that
// has since taken the number of a socket libcups closed.
class SocketWatch {
public:
    SocketWatch(http_t* http, CupsWaitLimit* limit) {
        if (limit == nullptr || httpGetFd(http) < 0) return;
        socket_ = ::fcntl(httpGetFd(http), F_DUPFD_CLOEXEC, 0);
        if (socket_ < 0) return;
        try {
            thread_ = std::thread([this, limit] { Watch(*limit); });
        } catch (const std::system_error&) {
            // No thread to be had: the waits are left to libcups's calls
            // back alone.
        }
    }
    ~SocketWatch() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
        if (socket_ >= 0) ::close(socket_);
    }
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

private:
    void Watch(CupsWaitLimit& limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            if (!limit.GoOn()) {
                ::shutdown(socket_, SHUT_RDWR);
                return;
            }
            wake_.wait_for(lock, kWatchLook, [this] { return done_; });
        }
    }

    int socket_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
};

// The resource part of the printer URI `uri`, unescaped ("/printers/Q%41"
// for "ipp://host/printers/Q%2541"); empty when it is no URI.
QByteArray UriResource(const QByteArray& uri) {
    char scheme[HTTP_MAX_URI];
    char user[HTTP_MAX_URI];
    char host[HTTP_MAX_URI];
    char resource[HTTP_MAX_URI];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.constData(), scheme, sizeof scheme, user, sizeof user, host,
                        sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK) {
        return QByteArray();
    }
    return QByteArray(resource);
}

// The resource part of the printer URI `uri` as it is written (still
// escaped), for an HTTP request line.
QByteArray EscapedResource(const QByteArray& uri) {
    const qsizetype scheme = uri.indexOf("://");
    const qsizetype path = scheme < 0 ? -1 : uri.indexOf('/', scheme + 3);
    return path < 0 ? QByteArray("/") : uri.mid(path);
}

// The request that creates a job titled `title` with the job options
// `options` on `printer`.
ipp_t* CreateJobRequest(const QByteArray& printer, const QByteArray& title, int count, cups_option_t* options) {
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(printer).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    if (!title.isEmpty()) ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
    return request;
}

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppAnswer = std::unique_ptr<ipp_t, IppDeleter>;

// Sends `request` (and frees it) to `resource` on `http`, its head and body
// at once: with no "Expect: 100-continue" there is no go-ahead to wait for,
// a wait of libcups's own that nothing cuts short. With `documentFollows`
// the body is sent in chunks and left open for a document. What libcups
// has found to tell the server of who asks (after a 401, AskCupsServer)
// goes along. False when it could not be sent.
bool PostCupsRequest(http_t* http, ipp_t* request, const char* resource, bool documentFollows) {
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    // A length of 0 is libcups's word for a chunked body.
    httpSetLength(http, documentFollows ? 0 : ippLength(request));
    const char* authorization = httpGetAuthString(http);
    if (authorization != nullptr && *authorization != '\0') {
        httpSetField(http, HTTP_FIELD_AUTHORIZATION, authorization);
    }
    ipp_state_t state = httpPost(http, resource) == 0 ? IPP_STATE_IDLE : IPP_STATE_ERROR;
    while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR) state = ippWrite(http, request);
    ippDelete(request);
    return state != IPP_STATE_ERROR;
}

// Reads the answer to the request sent last on `http` whole, a request
// whose body is still open (a document sent in pieces) ended first. Each
// wait, for the answer and for each of its pieces, is one the connection's
// CupsWaitLimit bounds, and the limit is looked at before each piece of the
// body too: a server that keeps sending is given up at the end of the span
// or at the stop as one that sends nothing is. The answer, or null when
// none came whole: the server was at fault (CupsServerFault; an answer that
// cannot be taken is noted on the limit), refused the request by its HTTP
// status, or no request was waiting for an answer. A refusal's body is not
// read: it holds nothing that is taken, and a server may send it without
// end. The connection is then not ready for another request
// (ReadyForRequest).
ipp_t* ReadCupsAnswer(http_t* http) {
    CupsWaitLimit* limit = LimitOfConnection(http);
    const auto goOn = [limit] { return limit == nullptr || limit->GoOn(); };
    const auto fault = [limit](CupsWaitLimit::AnswerFault what) -> ipp_t* {
        if (limit != nullptr) limit->NoteFault(what);
        return nullptr;
    };
    if (httpGetState(http) == HTTP_STATE_POST_RECV && httpWrite2(http, "", 0) < 0) return nullptr;
    // An interim "100 Continue" is read past.
    http_status_t status = HTTP_STATUS_CONTINUE;
    while (status == HTTP_STATUS_CONTINUE && httpGetState(http) != HTTP_STATE_WAITING) {
        if (!goOn()) return nullptr;
        status = httpUpdate(http);
    }
    if (status == HTTP_STATUS_ERROR) {
        // Given up by the limit, or broken off before any answer (the
        // server ended: httpError says how); else what came was no HTTP
        // answer.
        const bool given = limit != nullptr && (limit->RanOut() || limit->Stopped());
        const int error = httpError(http);
        if (!given && (error == 0 || error == EINVAL)) return fault(CupsWaitLimit::AnswerFault::Unreadable);
        return nullptr;
    }
    if (status != HTTP_STATUS_OK) return nullptr;
    // The whole body first, piece by piece, each within the limit.
    QByteArray body;
    char piece[8192];
    while (true) {
        if (!goOn()) return nullptr;
        const ssize_t read = httpRead2(http, piece, sizeof piece);
        if (read < 0) {
            // A wait the limit gave up, else a body broken off.
            if (limit != nullptr && (limit->RanOut() || limit->Stopped())) return nullptr;
            return fault(CupsWaitLimit::AnswerFault::CutShort);
        }
        if (read == 0) break;
        if (body.size() + read > kLargestCupsAnswer) return fault(CupsWaitLimit::AnswerFault::TooLarge);
        body.append(piece, read);
    }
    if (httpGetState(http) != HTTP_STATE_WAITING) return fault(CupsWaitLimit::AnswerFault::CutShort);
    struct Source {
        const QByteArray* bytes;
        qsizetype at;
    } source{&body, 0};
    const auto fromBody = [](void* context, ipp_uchar_t* buffer, size_t length) -> ssize_t {
        auto* from = static_cast<Source*>(context);
        const auto count = std::min<qsizetype>(static_cast<qsizetype>(length), from->bytes->size() - from->at);
        std::memcpy(buffer, from->bytes->constData() + from->at, static_cast<std::size_t>(count));
        from->at += count;
        return count;
    };
    ipp_t* response = ippNew();
    if (ippReadIO(&source, fromBody, 1, nullptr, response) != IPP_STATE_DATA) {
        ippDelete(response);
        return fault(CupsWaitLimit::AnswerFault::Unreadable);
    }
    return response;
}

// The state of the job `jobId` of `printer` as the server tells it on
// `http`; nothing when it does not.
std::optional<int> JobStateOn(http_t*& http, const QByteArray& printer, int jobId) {
    const auto request = [&] {
        ipp_t* ask = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(printer).constData());
        ippAddInteger(ask, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
        return ask;
    };
    const IppAnswer response(AskCupsServer(http, request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) return std::nullopt;
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (state == nullptr) return std::nullopt;
    return ippGetInteger(state, 0);
}

// Cancels the job `jobId` of `printer` on `http`, whose requests `limit`
// bounds, and says what became of the job, for a submission's error: a
// cancel the server refuses is no word that the job is still there (it may
// have printed or ended meanwhile): the job's state, as the server tells
// it, says which.
QString CancelOn(http_t*& http, const CupsWaitLimit& limit, const QByteArray& printer, int jobId,
                 UnfinishedJob& end) {
    QString answer;
    const bool cancelled = CancelCupsJob(http, printer, jobId, answer) <= IPP_STATUS_OK_CONFLICTING;
    const QString fault = CupsServerFault(http, limit);
    if (fault.isEmpty() && cancelled) {
        end = UnfinishedJob::Ended;
        return QStringLiteral("; job %1 is cancelled").arg(jobId);
    }
    if (fault.isEmpty()) {
        const std::optional<int> state = JobStateOn(http, printer, jobId);
        if (state == IPP_JSTATE_COMPLETED) {
            end = UnfinishedJob::Printed;
            return QStringLiteral("; job %1 had printed already, before it could be cancelled").arg(jobId);
        }
        if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) {
            end = UnfinishedJob::Ended;
            return QStringLiteral("; job %1 had ended already, unprinted").arg(jobId);
        }
    }
    end = UnfinishedJob::Left;
    return QStringLiteral("; job %1 could not be cancelled: %2").arg(jobId).arg(fault.isEmpty() ? answer : fault);
}

// The jobs of `printer` not yet finished that this user made under the
// name `title` at `since` or later, as the server lists them on `http`;
// nothing when it does not list them.
std::optional<QList<int>> JobsMadeSince(http_t*& http, const QByteArray& printer, const QByteArray& title,
                                        std::time_t since) {
    static const char* const kWanted[] = {"job-id", "job-name", "job-originating-user-name", "time-at-creation"};
    const auto request = [&] {
        ipp_t* ask = ippNewRequest(IPP_OP_GET_JOBS);
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(printer).constData());
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
        ippAddBoolean(ask, IPP_TAG_OPERATION, "my-jobs", 1);
        ippAddStrings(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, kWanted);
        return ask;
    };
    const IppAnswer response(AskCupsServer(http, request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) return std::nullopt;
    // One group of attributes per job, the groups parted by a nameless one.
    struct Listed {
        int id = 0;
        QByteArray name;
        QByteArray user;
        long long created = -1;
    } job;
    QList<int> made;
    const QByteArray user(cupsUser());
    const auto take = [&] {
        if (job.id > 0 && job.name == title && job.user == user && job.created >= since) made << job.id;
        job = Listed{};
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response.get()); a != nullptr; a = ippNextAttribute(response.get())) {
        const char* name = ippGetName(a);
        if (name == nullptr) {
            take();
        } else if (ippGetGroupTag(a) != IPP_TAG_JOB) {
            continue;
        } else if (qstrcmp(name, "job-id") == 0 && ippGetValueTag(a) == IPP_TAG_INTEGER) {
            job.id = ippGetInteger(a, 0);
        } else if (qstrcmp(name, "job-name") == 0 && ippGetValueTag(a) == IPP_TAG_NAME) {
            job.name = ippGetString(a, 0, nullptr);
        } else if (qstrcmp(name, "job-originating-user-name") == 0 && ippGetValueTag(a) == IPP_TAG_NAME) {
            job.user = ippGetString(a, 0, nullptr);
        } else if (qstrcmp(name, "time-at-creation") == 0 && ippGetValueTag(a) == IPP_TAG_INTEGER) {
            job.created = ippGetInteger(a, 0);
        }
    }
    take();
    return made;
}

// Ends the job of a submission that was not finished, on a connection of
// its own (the one it was sent on may still wait for the server), on which
// the server has only a moment to answer: the job `jobId` is cancelled; when
// the server made a job without naming it (`jobId` 0), the one job of this
// user titled `title` made since `since` is looked for and cancelled, and
// its id goes to `jobId`. Says what became of the job, for the submission's
// error, and notes it in `end`.
QString EndUnfinishedJob(const QByteArray& printer, int& jobId, const QByteArray& title, std::time_t since,
                         UnfinishedJob& end) {
    CupsWaitLimit limit(CupsWaitLimit::kTidyUp);
    limit.Start();
    CupsConnection http(ConnectToCupsServer(limit));
    if (jobId > 0 && http.http == nullptr) {
        end = UnfinishedJob::Left;
        return QStringLiteral("; job %1 could not be cancelled: %2").arg(jobId).arg(CupsServerFault(nullptr, limit));
    }
    if (jobId == 0) {
        const std::optional<QList<int>> made =
            http.http != nullptr && !title.isEmpty() ? JobsMadeSince(http.http, printer, title, since) : std::nullopt;
        if (made && made->isEmpty() && CupsServerFault(http.http, limit).isEmpty()) return QString();
        if (!made || made->size() != 1 || !CupsServerFault(http.http, limit).isEmpty()) {
            end = UnfinishedJob::MayBeLeft;
            return QStringLiteral("; the print server may have made the job without naming it: `lpstat -o %1` "
                                  "lists the jobs of the queue")
                .arg(QString::fromUtf8(printer));
        }
        jobId = made->front();
        return QStringLiteral("; the print server made job %1 all the same").arg(jobId) +
               CancelOn(http.http, limit, printer, jobId, end);
    }
    return CancelOn(http.http, limit, printer, jobId, end);
}

// Whether a request can be posted on `http` as it is. libcups posts on a
// connection that failed, whose last answer was a refusal or was not read
// to its end only after it has made a new one by itself, with a wait for the
// server of its own that no limit bounds, and whose socket no SocketWatch
// knows.
bool ReadyForRequest(http_t* http) {
    const http_status_t status = httpGetStatus(http);
    return httpGetFd(http) >= 0 && httpGetState(http) == HTTP_STATE_WAITING && status != HTTP_STATUS_ERROR &&
           status < HTTP_STATUS_BAD_REQUEST;
}

// Puts a new connection to the server, bounded by `limit`, in the place of
// `http`, which is closed; what libcups has found to tell the server of who
// asks goes along. False, with `http` null, when the server cannot be
// reached.
bool RenewCupsConnection(http_t*& http, CupsWaitLimit& limit) {
    const char* authorization = httpGetAuthString(http);
    const QByteArray told(authorization != nullptr ? authorization : "");
    CloseCupsConnection(http);
    http = ConnectToCupsServer(limit);
    if (http != nullptr && !told.isEmpty()) httpSetAuthString(http, told.constData(), nullptr);
    return http != nullptr;
}

// Sends `request` (and frees it) to `resource` on `http`, then the document
// `document` writes (when given), and reads the answer whole, while a
// SocketWatch holds the connection to its limit; null when none came.
ipp_t* ExchangeOnce(http_t* http, ipp_t* request, const char* resource, const CupsDocumentWriter& document) {
    const SocketWatch watch(http, LimitOfConnection(http));
    if (!PostCupsRequest(http, request, resource, static_cast<bool>(document))) return nullptr;
    if (document && !document(http)) return nullptr;
    return ReadCupsAnswer(http);
}

}  // namespace

ipp_t* AskCupsServer(http_t*& http, const std::function<ipp_t*()>& makeRequest, const char* resource,
                     const CupsDocumentWriter& document) {
    CupsWaitLimit* limit = LimitOfConnection(http);
    const auto givenUp = [limit] { return limit != nullptr && (limit->RanOut() || limit->Stopped()); };
    for (bool askedAgain = false;; askedAgain = true) {
        if (limit != nullptr && !ReadyForRequest(http) && !RenewCupsConnection(http, *limit)) return nullptr;
        ipp_t* response = ExchangeOnce(http, makeRequest(), resource, document);
        if (response != nullptr || givenUp() || askedAgain || httpGetStatus(http) != HTTP_STATUS_UNAUTHORIZED) {
            return response;
        }
        // A server that wants to know who asks (one reached over the
        // network, or a policy that asks) is asked once more, with what
        // libcups can tell it, on a new connection.
        if (cupsDoAuthentication(http, "POST", resource) != 0) {
            // Refused all the same: libcups's words for it, as the answer.
            response = ippNew();
            ippSetStatusCode(response, IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED);
            ippAddString(response, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message", nullptr,
                         httpStatus(HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED));
            return response;
        }
    }
}

QString CupsAnswerText(ipp_t* response) {
    if (ipp_attribute_t* message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT)) {
        return QString::fromUtf8(ippGetString(message, 0, nullptr));
    }
    return QString::fromUtf8(ippErrorString(static_cast<ipp_status_t>(ippGetStatusCode(response))));
}

QString CupsRefusalText(http_t* http, ipp_t* response) {
    if (response != nullptr) return CupsAnswerText(response);
    const http_status_t status = http != nullptr ? httpGetStatus(http) : HTTP_STATUS_ERROR;
    if (status >= HTTP_STATUS_MULTIPLE_CHOICES) return QString::fromUtf8(httpStatus(status));
    return QStringLiteral("its answer cannot be read");
}

int CancelCupsJob(http_t*& http, const QByteArray& printer, int jobId, QString& answer) {
    const auto request = [&] {
        ipp_t* cancel = ippNewRequest(IPP_OP_CANCEL_JOB);
        ippAddString(cancel, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(printer).constData());
        ippAddInteger(cancel, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
        ippAddString(cancel, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        return cancel;
    };
    const IppAnswer response(AskCupsServer(http, request, "/jobs/"));
    answer = CupsRefusalText(http, response.get());
    // No answer: the connection says why (CupsServerFault), or its HTTP
    // status does.
    return response ? ippGetStatusCode(response.get()) : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

QByteArray QueueUri(const QByteArray& printer) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     printer.constData());
    return QByteArray(uri);
}

namespace {

// The request that asks the server for the destination `printer`.
ipp_t* CupsQueueRequest(const QByteArray& printer) {
    static const char* const kWanted[] = {"printer-name", "printer-uri-supported"};
    ipp_t* lookUp = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(lookUp, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(printer).constData());
    ippAddStrings(lookUp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kWanted);
    return lookUp;
}

// The destination the successful answer `response` names; nothing when it
// names none.
std::optional<CupsQueue> CupsQueueOf(ipp_t* response) {
    ipp_attribute_t* name = ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
    ipp_attribute_t* uri = ippFindAttribute(response, "printer-uri-supported", IPP_TAG_URI);
    if (name == nullptr || uri == nullptr) return std::nullopt;
    CupsQueue queue{QByteArray(ippGetString(name, 0, nullptr)), QByteArray(ippGetString(uri, 0, nullptr))};
    if (queue.name.isEmpty() || UriResource(queue.uri).isEmpty()) return std::nullopt;
    return queue;
}

}  // namespace

std::optional<CupsQueue> LookUpCupsQueue(http_t*& http, const QByteArray& printer) {
    const IppAnswer response(AskCupsServer(http, [&] { return CupsQueueRequest(printer); }, "/"));
    CupsWaitLimit* limit = LimitOfConnection(http);
    const QString destination = QString::fromUtf8(printer);
    if (!response) {
        // No IPP answer, and not for the server's silence: refused by its
        // HTTP status, which says nothing of the destination.
        if (limit != nullptr && CupsServerFault(http, *limit).isEmpty()) {
            limit->NoteFault(CupsWaitLimit::AnswerFault::Refused,
                             QStringLiteral("refused the look-up of the destination \"%1\": %2")
                                 .arg(destination, CupsRefusalText(http, nullptr)));
        }
        return std::nullopt;
    }
    const int status = ippGetStatusCode(response.get());
    if (status == IPP_STATUS_ERROR_NOT_FOUND) return std::nullopt;
    if (status > IPP_STATUS_OK_CONFLICTING) {
        // Forbidden, not authorized, an internal error ...: the server
        // would not tell, which is no word that the destination is not there.
        if (limit != nullptr) {
            limit->NoteFault(CupsWaitLimit::AnswerFault::Refused,
                             QStringLiteral("refused the look-up of the destination \"%1\": %2")
                                 .arg(destination, CupsAnswerText(response.get())));
        }
        return std::nullopt;
    }
    std::optional<CupsQueue> queue = CupsQueueOf(response.get());
    // A successful answer without the destination's name and URI says
    // nothing of the destination: the server is at fault, not the queue
    // missing.
    if (!queue && limit != nullptr) {
        limit->NoteFault(CupsWaitLimit::AnswerFault::Lacking,
                         QStringLiteral("answered without the name and URI of the destination %1").arg(destination));
    }
    return queue;
}

bool CupsQueueExists(http_t*& http, const QByteArray& printer) { return LookUpCupsQueue(http, printer).has_value(); }

bool SameCupsQueue(const QByteArray& a, const QByteArray& b) {
    const QByteArray first = UriResource(a);
    const QByteArray second = UriResource(b);
    return !first.isEmpty() && SameCupsName(first, second);
}

CupsWaitLimit::CupsWaitLimit(std::chrono::milliseconds limit, std::function<bool()> stop)
    : limit_(limit), stop_(std::move(stop)) {}

CupsWaitLimit::~CupsWaitLimit() {
    const std::lock_guard<std::mutex> lock(ConnectionLimitsMutex());
    std::erase_if(ConnectionLimits(), [this](const auto& entry) { return entry.second == this; });
}

void CupsWaitLimit::Start() {
    const bool stopRequested = StopRequested();
    stopWatched_ = stop_ && !stopRequested;
    span_ = stopRequested ? std::min(limit_, kTidyUp) : limit_;
    end_ = Clock::now() + span_;
    ranOut_ = false;
    stopped_ = false;
    fault_ = AnswerFault::None;
}

std::chrono::milliseconds CupsWaitLimit::Left() const {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()),
                    std::chrono::milliseconds(0));
}

bool CupsWaitLimit::GoOn() {
    if (stopWatched_ && stop_()) {
        stopped_ = true;
        return false;
    }
    if (Clock::now() >= end_) {
        ranOut_ = true;
        return false;
    }
    return true;
}

int CupsWaitLimit::KeepWaiting(http_t*, void* data) { return static_cast<CupsWaitLimit*>(data)->GoOn() ? 1 : 0; }

QString CupsServerAddressFault() {
    const QByteArray address(cupsServer());
    if (!address.startsWith('/') || static_cast<std::size_t>(address.size()) <= kLongestCupsSocketPath) return QString();
    return QStringLiteral("the print server's socket path %1 is %2 bytes long, longer than the %3 bytes a local "
                          "socket's address holds: another socket, at the path cut short, would be reached")
        .arg(QString::fromLocal8Bit(address))
        .arg(address.size())
        .arg(kLongestCupsSocketPath);
}

http_t* ConnectToCupsServer(CupsWaitLimit& limit) {
    // libcups would connect to such a path cut short.
    if (!CupsServerAddressFault().isEmpty()) return nullptr;
    const int ms = static_cast<int>(std::clamp<long long>(limit.Left().count(), 1, INT32_MAX));
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ms, nullptr);
    // Every wait on the connection, for an answer or for the server to take
    // more of a request, asks the limit every tenth of a second whether to
    // go on; a wait it ends fails the request.
    if (http != nullptr) {
        httpSetTimeout(http, kLookSeconds, &CupsWaitLimit::KeepWaiting, &limit);
        const std::lock_guard<std::mutex> lock(ConnectionLimitsMutex());
        ConnectionLimits()[http] = &limit;
    }
    return http;
}

QString CupsServerFault(http_t* http, const CupsWaitLimit& limit) {
    if (http == nullptr) {
        const QString address = CupsServerAddressFault();
        if (!address.isEmpty()) return address;
        return QStringLiteral("the print server %1 cannot be reached").arg(CupsServerDisplayName());
    }
    if (limit.Stopped()) {
        return QStringLiteral("the print server %1 was not waited for: asked to stop").arg(CupsServerDisplayName());
    }
    const int error = httpError(http);
    if (limit.RanOut() || error == ETIMEDOUT) {
        return QStringLiteral("the print server %1 did not answer within %2 s")
            .arg(CupsServerDisplayName())
            .arg(static_cast<double>(limit.Span().count()) / 1000.0);
    }
    switch (limit.Fault()) {
        case CupsWaitLimit::AnswerFault::None:
            break;
        case CupsWaitLimit::AnswerFault::CutShort:
            return QStringLiteral("the print server %1 broke its answer off").arg(CupsServerDisplayName());
        case CupsWaitLimit::AnswerFault::Unreadable:
            return QStringLiteral("the print server %1 sent an answer that cannot be read").arg(CupsServerDisplayName());
        case CupsWaitLimit::AnswerFault::Lacking:
            if (!limit.FaultWords().isEmpty()) break;
            return QStringLiteral("the print server %1 sent a successful answer without what it must hold")
                .arg(CupsServerDisplayName());
        case CupsWaitLimit::AnswerFault::Refused:
            if (!limit.FaultWords().isEmpty()) break;
            return QStringLiteral("the print server %1 refused the request").arg(CupsServerDisplayName());
        case CupsWaitLimit::AnswerFault::TooLarge:
            return QStringLiteral("the print server %1 sent an answer larger than %2 MB")
                .arg(CupsServerDisplayName())
                .arg(kLargestCupsAnswer / (1024 * 1024));
    }
    if (!limit.FaultWords().isEmpty()) {
        return QStringLiteral("the print server %1 %2").arg(CupsServerDisplayName(), limit.FaultWords());
    }
    if (error == 0) return QString();
    return QStringLiteral("the print server %1 cannot be reached (%2)")
        .arg(CupsServerDisplayName(), QString::fromLocal8Bit(strerror(error)));
}

bool CupsServerUnreachable(http_t* http, const CupsWaitLimit& limit) {
    // An address that cannot be used is no server away: asking again does
    // not mend it.
    if (http == nullptr) return CupsServerAddressFault().isEmpty();
    if (limit.Stopped() || limit.RanOut()) return false;
    // An answer broken off is what a server that ends (or restarts) in the
    // middle of it leaves.
    if (limit.Fault() == CupsWaitLimit::AnswerFault::CutShort) return true;
    if (limit.Fault() != CupsWaitLimit::AnswerFault::None) return false;
    const int error = httpError(http);
    return error != 0 && error != ETIMEDOUT;
}

CupsSubmission SubmitFileToCups(const QByteArray& printer, const QString& file, const QByteArray& title,
                                const QList<std::pair<QByteArray, QByteArray>>& options,
                                const BeforeJobDocument& beforeDocument, CupsWaitLimit& limit) {
    CupsSubmission result;
    QFile document(file);
    if (!document.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot read %1: %2").arg(file, document.errorString());
        return result;
    }
    if (limit.StopRequested()) {
        result.error = QStringLiteral("asked to stop before the print job was created");
        return result;
    }
    CupsConnection http(ConnectToCupsServer(limit));
    // Whether the server may have made a job that it did not name: the
    // answer to its creation did not come whole, or named no job.
    bool unnamedJob = false;
    // When the job's creation was asked for, on the server's clock when it
    // is this machine's.
    std::time_t creationAsked = 0;
    // A job that was created but is not wholly submitted is cancelled: it
    // must neither print part of its document nor wait in the queue for the
    // rest. Its connection is closed first, which ends its document there.
    const auto withdrawn = [&](const QString& why) {
        result.error = why;
        if (result.jobId > 0 || unnamedJob) {
            http.Close();
            result.error += EndUnfinishedJob(printer, result.jobId, title, creationAsked, result.unfinished);
        }
        return result;
    };
    // Says why a request failed: the server's silence or the stop, else
    // `refused`, its refusal in words.
    const auto failed = [&](const QString& what, const QString& refused) {
        const QString fault = CupsServerFault(http.http, limit);
        result.serverSilent = !fault.isEmpty() && !limit.Stopped();
        result.serverUnreachable = result.serverSilent && CupsServerUnreachable(http.http, limit);
        return withdrawn(what + QStringLiteral(": ") + (fault.isEmpty() ? refused : fault));
    };
    const QString creating = QStringLiteral("cannot create the print job");
    if (http.http == nullptr) return failed(creating, QString());

    // The job is created on this connection: libcups's own cupsCreateJob
    // first looks the queue up, and when that look-up fails asks again on a
    // connection of its own that no limit bounds.
    cups_option_t* list = nullptr;
    int count = 0;
    for (const auto& [name, value] : options) count = cupsAddOption(name.constData(), value.constData(), count, &list);
    const QByteArray queueResource = EscapedResource(QueueUri(printer));
    creationAsked = std::time(nullptr);
    const IppAnswer created(AskCupsServer(
        http.http, [&] { return CreateJobRequest(printer, title, count, list); }, queueResource.constData()));
    cupsFreeOptions(count, list);
    if (created) {
        result.refusal = ippGetStatusCode(created.get());
        if (result.refusal <= IPP_STATUS_OK_CONFLICTING) {
            result.refusal = -1;
            if (ipp_attribute_t* id = ippFindAttribute(created.get(), "job-id", IPP_TAG_INTEGER)) {
                result.jobId = std::max(ippGetInteger(id, 0), 0);
            }
            // A job made is a job with an id: a success without one is the
            // server's fault.
            if (result.jobId == 0) {
                limit.NoteFault(CupsWaitLimit::AnswerFault::Lacking);
                unnamedJob = true;
            }
        }
    } else {
        // No answer for the server's silence, a broken or unreadable answer
        // or a stop: the request may have made the job all the same. A
        // refusal by HTTP status made none.
        unnamedJob = !CupsServerFault(http.http, limit).isEmpty();
    }
    if (result.jobId == 0) return failed(creating, CupsRefusalText(http.http, created.get()));
    if (beforeDocument) {
        QString error;
        // The scheduler is the socket this connection reached, as its
        // listener names it: the name libcups was given may lead elsewhere
        // by now (a link changed since), or may never have been the one
        // reached.
        if (!beforeDocument({result.jobId, PeerSocketPath(http.http), DocumentDigest(document)}, error)) {
            return withdrawn(error);
        }
    }

    const QString sending = QStringLiteral("cannot send the document of job %1").arg(result.jobId);
    const QByteArray name = QFile::encodeName(file);
    const auto sendDocument = [&] {
        ipp_t* request = ippNewRequest(IPP_OP_SEND_DOCUMENT);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(printer).constData());
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", result.jobId);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, name.constData());
        // Its type is left to the server to tell.
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_AUTO);
        ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
        return request;
    };
    // The document follows the request in pieces, each within the limit.
    bool unreadable = false;
    const auto writeDocument = [&](http_t* to) {
        if (!document.seek(0)) {
            unreadable = true;
            return false;
        }
        while (!document.atEnd()) {
            if (!limit.GoOn()) return false;
            const QByteArray piece = document.read(kSubmissionPiece);
            if (piece.isEmpty()) {
                unreadable = true;
                return false;
            }
            if (httpWrite2(to, piece.constData(), static_cast<size_t>(piece.size())) < 0) return false;
        }
        return true;
    };
    const IppAnswer finished(AskCupsServer(http.http, sendDocument, queueResource.constData(), writeDocument));
    if (unreadable) return withdrawn(QStringLiteral("cannot read %1: %2").arg(file, document.errorString()));
    if (finished && ippGetStatusCode(finished.get()) > IPP_STATUS_OK_CONFLICTING) {
        result.refusal = ippGetStatusCode(finished.get());
    } else if (finished) {
        // The document taken is the job's, in a state: a success that does
        // not name them does not say that the server took it.
        ipp_attribute_t* id = ippFindAttribute(finished.get(), "job-id", IPP_TAG_INTEGER);
        if (id == nullptr || ippGetInteger(id, 0) != result.jobId ||
            ippFindAttribute(finished.get(), "job-state", IPP_TAG_ENUM) == nullptr) {
            limit.NoteFault(CupsWaitLimit::AnswerFault::Lacking,
                            QStringLiteral("answered the document of job %1 without the job's id and state")
                                .arg(result.jobId));
        }
    }
    if (!finished || result.refusal >= 0 || !CupsServerFault(http.http, limit).isEmpty()) {
        return failed(sending, CupsRefusalText(http.http, finished.get()));
    }
    result.submitted = true;
    return result;
}
