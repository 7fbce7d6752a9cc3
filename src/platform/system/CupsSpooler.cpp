#include "platform/system/CupsSpooler.h"

#include "platform/system/CupsConnection.h"

#include <cups/cups.h>

#include <algorithm>

#include <poll.h>

using printqueue::JOB_INFO_1;
using printqueue::PrinterHandle;
using printqueue::PrinterInfo;

namespace {

QByteArray PrinterUri(const QByteArray& name) {
    return "ipp://localhost/printers/" + name;
}

bool HasReason(const QStringList& reasons, const char* stem) {
    const QString s = QString::fromLatin1(stem);
    return std::any_of(reasons.begin(), reasons.end(), [&](const QString& r) {
        // "media-empty", "media-empty-error", "media-empty-warning", ...
        return r == s || r.startsWith(s + QLatin1Char('-'));
    });
}

// Whether the server has closed the connection `http` while it waited for
// our next request: its socket then reads as ended (or failed) at once. A
// connection the server keeps has nothing to read between answers.
bool ClosedByServer(http_t* http) {
    pollfd p{httpGetFd(http), POLLIN, 0};
    if (p.fd < 0) return true;
    if (poll(&p, 1, 0) <= 0) return false;
    return (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

struct CupsSpooler::PrinterState {
    QStringList reasons;
    std::int32_t queuedJobs = 0;
};

CupsSpooler::CupsSpooler(std::chrono::milliseconds answerLimit, std::function<bool()> stop)
    : limit_(answerLimit, std::move(stop)) {}

CupsSpooler::~CupsSpooler() {
    if (http_ != nullptr) httpClose(http_);
}

http_t* CupsSpooler::Http() {
    limit_.Start();
    // A kept connection the server has closed since its last answer (it
    // ended or restarted, or let an idle connection go) is no server fault:
    // the next request goes on a new one.
    if (http_ != nullptr && ClosedByServer(http_)) {
        httpClose(http_);
        http_ = nullptr;
    }
    if (http_ == nullptr) {
        http_ = ConnectToCupsServer(limit_);
        if (http_ == nullptr) serverFailure_ = CupsServerFault(nullptr, limit_);
    }
    return http_;
}

void CupsSpooler::NoteServer() {
    serverFailure_ = CupsServerFault(http_, limit_);
    // A connection whose request went unanswered may still get that answer
    // later, where the next request's would be: the next request makes a
    // new one.
    if (!serverFailure_.isEmpty() && http_ != nullptr) {
        httpClose(http_);
        http_ = nullptr;
    }
}

std::optional<CupsSpooler::PrinterState> CupsSpooler::ReadPrinterState(const QByteArray& name) {
    static const char* const kWanted[] = {"printer-state-reasons", "queued-job-count"};
    http_t* http = Http();
    if (http == nullptr) return std::nullopt;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(name).constData());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                  nullptr, kWanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    NoteServer();
    if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        return std::nullopt;
    }
    PrinterState state;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(a); ++i) {
            state.reasons << QString::fromUtf8(ippGetString(a, i, nullptr));
        }
    }
    if (ipp_attribute_t* a = ippFindAttribute(response, "queued-job-count", IPP_TAG_INTEGER)) {
        state.queuedJobs = ippGetInteger(a, 0);
    }
    ippDelete(response);
    return state;
}

std::int32_t JobStatusFromCups(int jobState, const QStringList& printerReasons) {
    using namespace printqueue;
    // What keeps a job that the printer holds up from going on.
    const auto deviceTrouble = [&]() -> std::int32_t {
        std::int32_t bits = 0;
        if (HasReason(printerReasons, "media-empty") || HasReason(printerReasons, "media-needed")) {
            bits |= JOB_STATUS_PAPEROUT;
        }
        if (HasReason(printerReasons, "offline")) bits |= JOB_STATUS_OFFLINE;
        return bits;
    };
    switch (jobState) {
        case IPP_JSTATE_PENDING:
            return 0;  // queued, its document wholly on the server
        case IPP_JSTATE_HELD:
            return JOB_STATUS_PAUSED;
        case IPP_JSTATE_PROCESSING:
            return JOB_STATUS_PRINTING | deviceTrouble();
        case IPP_JSTATE_STOPPED: {
            const std::int32_t trouble = deviceTrouble();
            if (trouble != 0) return trouble;
            // A queue stopped by hand pauses its job; any other stop is an
            // error of the printer.
            return HasReason(printerReasons, "paused") ? JOB_STATUS_PAUSED : JOB_STATUS_ERROR;
        }
        case IPP_JSTATE_CANCELED:
            return JOB_STATUS_DELETED;
        case IPP_JSTATE_ABORTED:
            return JOB_STATUS_ERROR;
        case IPP_JSTATE_COMPLETED:
            return JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE;
        default:
            return JOB_STATUS_ERROR;
    }
}

const QByteArray* CupsSpooler::NameOf(PrinterHandle printer) const {
    const auto it = open_.find(printer);
    return it == open_.end() ? nullptr : &it->second;
}

QString CupsSpooler::DefaultPrinterName() {
    http_t* http = Http();
    if (http == nullptr) return QString();
    cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr);
    NoteServer();
    if (dest == nullptr) {
        // A server that did not answer has no default to tell.
        if (!serverFailure_.isEmpty()) return QString();
        // A default that names no existing destination is still the default
        // (it then cannot be opened).
        const char* named = cupsGetDefault2(http);
        NoteServer();
        return named ? QString::fromUtf8(named) : QString();
    }
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

PrinterHandle CupsSpooler::OpenPrinter(const QString& name) {
    if (name.isEmpty()) return 0;
    const QByteArray utf8 = name.toUtf8();
    if (!ReadPrinterState(utf8)) return 0;
    if (next_ == INT32_MAX) return 0;
    const PrinterHandle handle = next_++;
    open_.emplace(handle, utf8);
    return handle;
}

void CupsSpooler::ClosePrinter(PrinterHandle printer) { open_.erase(printer); }

std::optional<PrinterInfo> CupsSpooler::GetPrinter(PrinterHandle printer) {
    const QByteArray* name = NameOf(printer);
    if (name == nullptr) return std::nullopt;
    const auto state = ReadPrinterState(*name);
    if (!state) return std::nullopt;
    PrinterInfo info;
    info.Attributes = 0;
    info.cJobs = state->queuedJobs;
    return info;
}

std::optional<std::vector<JOB_INFO_1>> CupsSpooler::EnumJobs(PrinterHandle printer) {
    const QByteArray* name = NameOf(printer);
    if (name == nullptr) return std::nullopt;
    const auto state = ReadPrinterState(*name);
    if (!state) return std::nullopt;
    http_t* http = Http();
    if (http == nullptr) return std::nullopt;
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(http, &jobs, name->constData(), 0, CUPS_WHICHJOBS_ALL);
    NoteServer();
    if (n < 0 || (n == 0 && cupsLastError() > IPP_STATUS_OK_CONFLICTING)) {
        cupsFreeJobs(std::max(n, 0), jobs);
        return std::nullopt;
    }
    std::vector<JOB_INFO_1> list;
    list.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        list.push_back({jobs[i].id, JobStatusFromCups(jobs[i].state, state->reasons)});
    }
    cupsFreeJobs(n, jobs);
    std::sort(list.begin(), list.end(),
              [](const JOB_INFO_1& a, const JOB_INFO_1& b) { return a.JobId < b.JobId; });
    return list;
}

std::optional<JOB_INFO_1> CupsSpooler::GetJob(PrinterHandle printer, std::int32_t jobId) {
    const QByteArray* name = NameOf(printer);
    if (name == nullptr || jobId <= 0) return std::nullopt;
    static const char* const kWanted[] = {"job-state", "job-printer-uri"};
    http_t* http = Http();
    if (http == nullptr) return std::nullopt;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(*name).constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                  nullptr, kWanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    NoteServer();
    if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        return std::nullopt;
    }
    ipp_attribute_t* stateAttr = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    ipp_attribute_t* printerAttr = ippFindAttribute(response, "job-printer-uri", IPP_TAG_URI);
    const int jobState = stateAttr ? ippGetInteger(stateAttr, 0) : 0;
    // The job must be one of this printer's.
    const QByteArray uri = printerAttr ? QByteArray(ippGetString(printerAttr, 0, nullptr)) : QByteArray();
    ippDelete(response);
    if (stateAttr == nullptr || !uri.endsWith("/printers/" + *name)) return std::nullopt;
    const auto state = ReadPrinterState(*name);
    return JOB_INFO_1{jobId, JobStatusFromCups(jobState, state ? state->reasons : QStringList())};
}

bool CupsSpooler::CancelJob(PrinterHandle printer, std::int32_t jobId) {
    const QByteArray* name = NameOf(printer);
    if (name == nullptr || jobId <= 0) return false;
    _http_s* http = Http();
    if (http == nullptr) return false;
    const bool cancelled = CancelCupsJob(http, *name, jobId) <= IPP_STATUS_OK_CONFLICTING;
    NoteServer();
    return cancelled;
}

QString CupsSpooler::JobStatusText(PrinterHandle printer, std::int32_t jobId) {
    const QByteArray* name = NameOf(printer);
    if (name == nullptr || jobId <= 0) return QString();
    http_t* http = Http();
    if (http == nullptr) return QString();
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(*name).constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "job-printer-state-message");
    ipp_t* response = cupsDoRequest(http, request, "/");
    NoteServer();
    QString text;
    if (response != nullptr && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
        if (ipp_attribute_t* a = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT)) {
            text = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
        }
    }
    ippDelete(response);
    return text;
}
