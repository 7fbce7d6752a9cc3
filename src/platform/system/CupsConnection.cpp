#include "platform/system/CupsConnection.h"

#include <QCryptographicHash>
#include <QFile>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// The document goes to the server in pieces of this size.
constexpr qint64 kSubmissionPiece = 64 * 1024;
// How often a wait for the server looks at its limit and the stop request.
constexpr double kLookSeconds = 0.1;

QString CupsServerDisplayName() { return QString::fromUtf8(cupsServer()); }

// The SHA-256 digest of the whole of `document`, read from its start; the
// file is then at its start again. Empty when it cannot be read.
QByteArray DocumentDigest(QFile& document) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const bool read = document.seek(0) && hash.addData(&document);
    return document.seek(0) && read ? hash.result() : QByteArray();
}

struct CupsConnectionCloser {
    void operator()(http_t* http) const { httpClose(http); }
};

// "ipp://localhost/printers/<name>", as the server names its queue.
QByteArray QueueUri(const QByteArray& printer) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     printer.constData());
    return QByteArray(uri);
}

// Creates the job on `http` itself: libcups's own cupsCreateJob first looks
// the queue up, and when that look-up fails asks again on a connection of
// its own that no limit bounds. The job's id, or 0 with cupsLastError() set.
int CreateJob(http_t* http, const QByteArray& printer, const QByteArray& title, int count, cups_option_t* options) {
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(printer).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    if (!title.isEmpty()) ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
    const QByteArray resource = QByteArray("/printers/") + printer;
    ipp_t* response = cupsDoRequest(http, request, resource.constData());
    int jobId = 0;
    if (response != nullptr && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
        if (ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) jobId = ippGetInteger(id, 0);
    }
    ippDelete(response);
    return jobId;
}

// Cancels the job `jobId` of `printer`, whose submission was not finished,
// on a connection of its own: the one it was sent on may still wait for
// the server. The server has only a moment to answer. Says what became of
// the job, for the submission's error.
QString CancelUnfinishedJob(const QByteArray& printer, int jobId) {
    CupsWaitLimit limit(CupsWaitLimit::kTidyUp);
    limit.Start();
    const std::unique_ptr<http_t, CupsConnectionCloser> http(ConnectToCupsServer(limit));
    QString answer;
    const bool cancelled = http && CancelCupsJob(http.get(), printer, jobId, answer) <= IPP_STATUS_OK_CONFLICTING;
    const QString fault = CupsServerFault(http.get(), limit);
    if (fault.isEmpty() && cancelled) return QStringLiteral("; job %1 is cancelled").arg(jobId);
    return QStringLiteral("; job %1 could not be cancelled: %2").arg(jobId).arg(fault.isEmpty() ? answer : fault);
}

}  // namespace

ipp_t* SendCupsRequest(http_t* http, ipp_t* request, const char* resource) {
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, ippLength(request));
    ipp_state_t state = httpPost(http, resource) == 0 ? IPP_STATE_IDLE : IPP_STATE_ERROR;
    while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR) state = ippWrite(http, request);
    ippDelete(request);
    if (state == IPP_STATE_ERROR) return nullptr;
    http_status_t status = HTTP_STATUS_CONTINUE;
    while (status == HTTP_STATUS_CONTINUE) status = httpUpdate(http);
    if (status != HTTP_STATUS_OK) {
        httpFlush(http);
        return nullptr;
    }
    // The whole body first: each read waits as the limit says.
    QByteArray body;
    char piece[8192];
    ssize_t read = 0;
    while ((read = httpRead2(http, piece, sizeof piece)) > 0) body.append(piece, read);
    if (read < 0 || httpGetState(http) != HTTP_STATE_WAITING) return nullptr;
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
        return nullptr;
    }
    return response;
}

QString CupsAnswerText(ipp_t* response) {
    if (ipp_attribute_t* message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT)) {
        return QString::fromUtf8(ippGetString(message, 0, nullptr));
    }
    return QString::fromUtf8(ippErrorString(static_cast<ipp_status_t>(ippGetStatusCode(response))));
}

int CancelCupsJob(http_t* http, const QByteArray& printer, int jobId, QString& answer) {
    answer.clear();
    ipp_t* request = ippNewRequest(IPP_OP_CANCEL_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(printer).constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* response = SendCupsRequest(http, request, "/jobs/");
    if (response == nullptr) {
        // A server that wants to know who asks (over the network) is asked
        // again by libcups, which can tell it.
        if (httpGetStatus(http) == HTTP_STATUS_UNAUTHORIZED) {
            const int status = cupsCancelJob2(http, printer.constData(), jobId, 0);
            answer = QString::fromUtf8(cupsLastErrorString());
            return status;
        }
        // No answer: the connection says why (CupsServerFault).
        return IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    }
    const int status = ippGetStatusCode(response);
    answer = CupsAnswerText(response);
    ippDelete(response);
    return status;
}

bool CupsQueueExists(http_t* http, const QByteArray& printer) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(printer).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ipp_t* response = cupsDoRequest(http, request, "/");
    const bool exists = response != nullptr && cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(response);
    return exists;
}

CupsWaitLimit::CupsWaitLimit(std::chrono::milliseconds limit, std::function<bool()> stop)
    : limit_(limit), stop_(std::move(stop)) {}

void CupsWaitLimit::Start() {
    const bool stopRequested = StopRequested();
    stopWatched_ = stop_ && !stopRequested;
    span_ = stopRequested ? std::min(limit_, kTidyUp) : limit_;
    end_ = Clock::now() + span_;
    ranOut_ = false;
    stopped_ = false;
}

std::chrono::milliseconds CupsWaitLimit::Left() const {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()),
                    std::chrono::milliseconds(0));
}

int CupsWaitLimit::KeepWaiting(http_t*, void* data) {
    auto* self = static_cast<CupsWaitLimit*>(data);
    if (self->stopWatched_ && self->stop_()) {
        self->stopped_ = true;
        return 0;
    }
    if (Clock::now() >= self->end_) {
        self->ranOut_ = true;
        return 0;
    }
    return 1;
}

http_t* ConnectToCupsServer(CupsWaitLimit& limit) {
    const int ms = static_cast<int>(std::clamp<long long>(limit.Left().count(), 1, INT32_MAX));
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ms, nullptr);
    // Every wait on the connection, for an answer or for the server to take
    // more of a request, asks the limit every tenth of a second whether to
    // go on; a wait it ends fails the request.
    if (http != nullptr) httpSetTimeout(http, kLookSeconds, &CupsWaitLimit::KeepWaiting, &limit);
    return http;
}

QString CupsServerFault(http_t* http, const CupsWaitLimit& limit) {
    if (http == nullptr) return QStringLiteral("the print server %1 cannot be reached").arg(CupsServerDisplayName());
    if (limit.Stopped()) {
        return QStringLiteral("the print server %1 was not waited for: asked to stop").arg(CupsServerDisplayName());
    }
    const int error = httpError(http);
    if (limit.RanOut() || error == ETIMEDOUT) {
        return QStringLiteral("the print server %1 did not answer within %2 s")
            .arg(CupsServerDisplayName())
            .arg(static_cast<double>(limit.Span().count()) / 1000.0);
    }
    if (error == 0) return QString();
    return QStringLiteral("the print server %1 cannot be reached (%2)")
        .arg(CupsServerDisplayName(), QString::fromLocal8Bit(strerror(error)));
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
    std::unique_ptr<http_t, CupsConnectionCloser> http(ConnectToCupsServer(limit));
    // A job that was created but is not wholly submitted is cancelled: it
    // must neither print part of its document nor wait in the queue for the
    // rest. Its connection is closed first, which ends its document there.
    const auto withdrawn = [&](const QString& why) {
        result.error = why;
        if (result.jobId > 0) {
            http.reset();
            result.error += CancelUnfinishedJob(printer, result.jobId);
        }
        return result;
    };
    // Says why a request failed: the server's silence or the stop, else
    // its answer.
    const auto failed = [&](const QString& what) {
        const QString fault = CupsServerFault(http.get(), limit);
        result.serverSilent = !fault.isEmpty() && !limit.Stopped();
        return withdrawn(what + QStringLiteral(": ") +
                         (fault.isEmpty() ? QString::fromUtf8(cupsLastErrorString()) : fault));
    };
    if (!http) return failed(QStringLiteral("cannot create the print job"));

    cups_option_t* list = nullptr;
    int count = 0;
    for (const auto& [name, value] : options) count = cupsAddOption(name.constData(), value.constData(), count, &list);
    result.jobId = CreateJob(http.get(), printer, title, count, list);
    cupsFreeOptions(count, list);
    if (result.jobId <= 0) {
        result.jobId = 0;
        return failed(QStringLiteral("cannot create the print job"));
    }
    if (beforeDocument) {
        QString error;
        if (!beforeDocument({result.jobId, cupsServer(), DocumentDigest(document)}, error)) return withdrawn(error);
    }

    const QString sending = QStringLiteral("cannot send the document of job %1").arg(result.jobId);
    const QByteArray name = QFile::encodeName(file);
    if (cupsStartDocument(http.get(), printer.constData(), result.jobId, name.constData(), CUPS_FORMAT_AUTO, 1) !=
        HTTP_STATUS_CONTINUE) {
        return failed(sending);
    }
    bool written = true;
    bool read = true;
    while (written && read && !document.atEnd()) {
        const QByteArray piece = document.read(kSubmissionPiece);
        read = !piece.isEmpty();
        written = read && cupsWriteRequestData(http.get(), piece.constData(), static_cast<size_t>(piece.size())) ==
                              HTTP_STATUS_CONTINUE;
    }
    if (!read) return withdrawn(QStringLiteral("cannot read %1: %2").arg(file, document.errorString()));
    // A server that did not take the document in time, or a stop, is not
    // waited for again; after any other failed write its answer says why.
    if (!written && (limit.RanOut() || limit.Stopped())) return failed(sending);
    const ipp_status_t status = cupsFinishDocument(http.get(), printer.constData());
    if (!written || status > IPP_STATUS_OK_CONFLICTING || !CupsServerFault(http.get(), limit).isEmpty()) {
        return failed(sending);
    }
    result.submitted = true;
    return result;
}
