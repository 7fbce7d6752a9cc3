#include "platform/system/CupsSpooler.h"

#include "platform/system/CupsClientRules.h"
#include "platform/system/CupsConnection.h"

#include <cups/cups.h>

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <poll.h>

using printqueue::JOB_INFO_1;
using printqueue::PrinterHandle;
using printqueue::PrinterInfo;

namespace {

// The jobs a Get-Jobs request asks for at a time, when it pages.
constexpr int kJobsPage = 200;

bool HasReason(const QStringList& reasons, const char* stem) {
    const QString s = QString::fromLatin1(stem);
    return std::any_of(reasons.begin(), reasons.end(), [&](const QString& r) {
        // "media-empty", "media-empty-error", "media-empty-warning", ...
        return r == s || r.startsWith(s + QLatin1Char('-'));
    });
}

// Whether `state` is one of the IPP job states, pending (3) .. completed (9).
bool IsJobState(int state) { return state >= IPP_JSTATE_PENDING && state <= IPP_JSTATE_COMPLETED; }

// An answer that gives the job `jobId` the state `state`, which is none, in
// words.
QString UnreadableJobState(int jobId, int state) {
    return QStringLiteral("with %1 as the state of job %2, which is no job state").arg(state).arg(jobId);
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

// The destination of the first "Default" line of the lpoptions file at
// `path`, as libcups reads it: a line's words before any "#", the first of
// them "Default" in any case, the second "queue" or "queue/instance".
// Empty when the file has none.
QByteArray OptionsFileDefault(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    QByteArray text = file.readAll();
    text.replace('\r', '\n');
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype comment = line.indexOf('#');
        const QList<QByteArray> words = (comment < 0 ? line : line.left(comment)).simplified().split(' ');
        if (words.size() >= 2 && words.front().compare("default", Qt::CaseInsensitive) == 0) return words[1];
    }
    return QByteArray();
}

// The default destination set on this machine, where libcups looks for it
// before it asks the server: LPDEST when set (even to nothing), else PRINTER
// when set and not "lp", else the user's lpoptions, else the system's
// (CupsClientFiles).
// The first place that names one is the one that counts, as for lp: a
// later place is not looked at, even when the destination named first is
// not there.
struct LocalDefault {
    enum class From { Nowhere, Environment, Options };
    From from = From::Nowhere;
    QByteArray written;  // as it was set: "queue" or "queue/instance"
    QByteArray queue;    // what comes before the "/"
    QString where;       // the variable or the file that set it
};

LocalDefault LocallySetDefault() {
    LocalDefault local;
    const char* lpdest = std::getenv("LPDEST");
    const char* printer = std::getenv("PRINTER");
    if (lpdest == nullptr && printer != nullptr && qstrcmp(printer, "lp") == 0) printer = nullptr;
    if (lpdest != nullptr || printer != nullptr) {
        local.from = LocalDefault::From::Environment;
        local.written = lpdest != nullptr ? lpdest : printer;
        local.where = QString::fromLatin1(lpdest != nullptr ? "LPDEST" : "PRINTER");
    } else {
        for (const QString& file : CupsClientFiles("lpoptions")) {
            local.written = OptionsFileDefault(file);
            if (local.written.isEmpty()) continue;
            local.where = file;
            break;
        }
        if (local.written.isEmpty()) return local;
        local.from = LocalDefault::From::Options;
    }
    const qsizetype slash = local.written.indexOf('/');
    local.queue = slash < 0 ? local.written : local.written.left(slash);
    return local;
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
        if (http_ == nullptr) {
            serverFailure_ = CupsServerFault(nullptr, limit_);
            serverUnreachable_ = CupsServerUnreachable(nullptr, limit_);
        }
    }
    return http_;
}

ipp_t* CupsSpooler::Ask(const std::function<ipp_t*()>& makeRequest) {
    refusal_ = Refusal{};
    if (Http() == nullptr) return nullptr;
    ipp_t* response = AskCupsServer(http_, makeRequest, "/");
    // Refused by its HTTP status: no IPP answer, and so none that says
    // anything of the printer or its jobs.
    const bool httpRefusal = response == nullptr && CupsServerFault(http_, limit_).isEmpty();
    const QString httpWords = httpRefusal ? CupsRefusalText(http_, nullptr) : QString();
    NoteServer();
    if (httpRefusal) {
        serverFailure_ = QStringLiteral("the print server %1 refused the request: %2")
                             .arg(QString::fromUtf8(cupsServer()), httpWords);
    }
    if (response != nullptr && ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
        refusal_ = Refusal{ippGetStatusCode(response), CupsAnswerText(response)};
        ippDelete(response);
        return nullptr;
    }
    return response;
}

void CupsSpooler::NoteMalformedAnswer(const QString& answered) {
    serverFailure_ =
        QStringLiteral("the print server %1 answered %2").arg(QString::fromUtf8(cupsServer()), answered);
    serverUnreachable_ = false;
    // What else the connection holds is not to be read as the next answer.
    if (http_ != nullptr) {
        httpClose(http_);
        http_ = nullptr;
    }
}

void CupsSpooler::NoteServer() {
    serverFailure_ = CupsServerFault(http_, limit_);
    serverUnreachable_ = !serverFailure_.isEmpty() && CupsServerUnreachable(http_, limit_);
    // A connection whose request went unanswered may still get that answer
    // later, where the next request's would be: the next request makes a
    // new one.
    if (!serverFailure_.isEmpty() && http_ != nullptr) {
        httpClose(http_);
        http_ = nullptr;
    }
}

std::optional<CupsSpooler::PrinterState> CupsSpooler::ReadPrinterState(const QByteArray& uri) {
    static const char* const kWanted[] = {"printer-state-reasons", "queued-job-count"};
    const auto request = [&] {
        ipp_t* ask = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddStrings(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      static_cast<int>(std::size(kWanted)), nullptr, kWanted);
        return ask;
    };
    ipp_t* response = Ask(request);
    if (response == nullptr) {
        // Only the server's word that there is no such printer says that
        // it is not there; any other refusal tells nothing of it.
        if (serverFailure_.isEmpty() && refusal_.status != IPP_STATUS_ERROR_NOT_FOUND) {
            serverFailure_ = QStringLiteral("the print server %1 would not tell the state of the printer at %2: %3")
                                 .arg(QString::fromUtf8(cupsServer()), QString::fromUtf8(uri), refusal_.words);
        }
        return std::nullopt;
    }
    PrinterState state;
    // Every printer has its state reasons ("none" at the least): an answer
    // without them says nothing of the printer.
    ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
    if (reasons == nullptr) {
        ippDelete(response);
        NoteMalformedAnswer(QStringLiteral("without the printer's state"));
        return std::nullopt;
    }
    for (int i = 0; i < ippGetCount(reasons); ++i) {
        state.reasons << QString::fromUtf8(ippGetString(reasons, i, nullptr));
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
            // Ended by the printer in error, and kept in the history.
            return JOB_STATUS_ERROR | JOB_STATUS_RETAINED;
        case IPP_JSTATE_COMPLETED:
            return JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE;
        default:
            return JOB_STATUS_ERROR;
    }
}

const CupsSpooler::OpenPrinterEntry* CupsSpooler::EntryOf(PrinterHandle printer) const {
    const auto it = open_.find(printer);
    return it == open_.end() ? nullptr : &it->second;
}

std::optional<std::vector<CupsSpooler::ListedJob>> CupsSpooler::ListJobs(const QByteArray& uri, const char* which,
                                                                         int firstJobId, int limit) {
    static const char* const kWanted[] = {"job-id", "job-state", "job-printer-uri"};
    const auto request = [&] {
        ipp_t* ask = ippNewRequest(IPP_OP_GET_JOBS);
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
        if (firstJobId > 0) ippAddInteger(ask, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id", firstJobId);
        if (limit > 0) ippAddInteger(ask, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", limit);
        ippAddStrings(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      static_cast<int>(std::size(kWanted)), nullptr, kWanted);
        return ask;
    };
    ipp_t* response = Ask(request);
    if (response == nullptr) {
        // Only the server's word that there is no such printer says that it
        // is not there; any other refusal tells nothing of its jobs.
        if (serverFailure_.isEmpty() && refusal_.status != IPP_STATUS_ERROR_NOT_FOUND) {
            serverFailure_ = QStringLiteral("the print server %1 would not list the jobs of the printer at %2: %3")
                                 .arg(QString::fromUtf8(cupsServer()), QString::fromUtf8(uri), refusal_.words);
        }
        return std::nullopt;
    }
    // One group of attributes per job, the groups parted by a nameless one.
    std::vector<ListedJob> jobs;
    ListedJob job;
    bool hasState = false;
    QString unreadable;  // what is wrong with a job listed
    const auto take = [&] {
        if (job.id > 0 && unreadable.isEmpty()) {
            if (!hasState) {
                unreadable = QStringLiteral("without the state of job %1, which it listed").arg(job.id);
            } else if (!IsJobState(job.state)) {
                unreadable = UnreadableJobState(job.id, job.state);
            }
        }
        if (job.id > 0) jobs.push_back(job);
        job = ListedJob{};
        hasState = false;
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
        const char* attribute = ippGetName(a);
        if (attribute == nullptr) {
            take();
        } else if (ippGetGroupTag(a) == IPP_TAG_JOB && ippGetValueTag(a) == IPP_TAG_INTEGER &&
                   qstrcmp(attribute, "job-id") == 0) {
            job.id = ippGetInteger(a, 0);
        } else if (ippGetGroupTag(a) == IPP_TAG_JOB && ippGetValueTag(a) == IPP_TAG_ENUM &&
                   qstrcmp(attribute, "job-state") == 0) {
            job.state = ippGetInteger(a, 0);
            hasState = true;
        } else if (ippGetGroupTag(a) == IPP_TAG_JOB && ippGetValueTag(a) == IPP_TAG_URI &&
                   qstrcmp(attribute, "job-printer-uri") == 0) {
            job.printerUri = ippGetString(a, 0, nullptr);
        }
    }
    take();
    ippDelete(response);
    if (!unreadable.isEmpty()) {
        NoteMalformedAnswer(unreadable);
        return std::nullopt;
    }
    return jobs;
}

std::optional<std::vector<CupsSpooler::ListedJob>> CupsSpooler::JobsFrom(const QByteArray& uri, int firstJobId) {
    // The server lists all jobs by their ids: each page goes on after the
    // last job of the one before.
    std::vector<ListedJob> jobs;
    int from = std::max(firstJobId, 1);
    while (true) {
        auto page = ListJobs(uri, "all", from, kJobsPage);
        if (!page) return std::nullopt;
        const bool full = page->size() >= static_cast<std::size_t>(kJobsPage);
        const int last = page->empty() ? 0 : page->back().id;
        jobs.insert(jobs.end(), page->begin(), page->end());
        if (!full || last < from || last == INT32_MAX) return jobs;
        from = last + 1;
    }
}

std::optional<int> CupsSpooler::FirstNewJob(const QByteArray& uri) {
    // The newest job of those under way and of the one that finished last
    // (the server lists finished jobs by the time they ended), then any job
    // after it, in one answer: one that ended at the same moment or before
    // it. Should the server leave some of those out, the list only holds
    // them too.
    const auto active = ListJobs(uri, "not-completed", 0, 0);
    if (!active) return std::nullopt;
    const auto finished = ListJobs(uri, "completed", 0, 1);
    if (!finished) return std::nullopt;
    int newest = 0;
    for (const auto* list : {&*active, &*finished}) {
        for (const ListedJob& job : *list) newest = std::max(newest, job.id);
    }
    if (newest == INT32_MAX) return newest;
    const auto later = ListJobs(uri, "all", newest + 1, 0);
    if (!later) return std::nullopt;
    for (const ListedJob& job : *later) newest = std::max(newest, job.id);
    return newest == INT32_MAX ? newest : newest + 1;
}

QString CupsSpooler::DefaultPrinterName() {
    missingDefault_.clear();
    const LocalDefault local = LocallySetDefault();
    // A default the environment sets to nothing (or to an instance alone)
    // names no queue.
    if (local.from == LocalDefault::From::Environment && local.queue.isEmpty()) {
        return QString::fromUtf8(local.written);
    }
    if (local.from != LocalDefault::From::Nowhere && !local.queue.isEmpty()) {
        // The destination set here, as the server names it. One it does not
        // have is no default at all, as lp says: the job goes nowhere else.
        const std::optional<CupsQueue> queue = LookUp(local.queue);
        if (queue) return QString::fromUtf8(queue->name);
        if (serverFailure_.isEmpty()) {
            missingDefault_ =
                QStringLiteral("%1 names the default destination \"%2\", which the print server does not have")
                    .arg(local.where, QString::fromUtf8(local.written));
        }
        return QString();
    }
    const auto request = [] {
        ipp_t* ask = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
        return ask;
    };
    ipp_t* response = Ask(request);
    if (response == nullptr) {
        // "Not found" is the server's word that it has no default; any other
        // refusal tells nothing of it.
        if (serverFailure_.isEmpty() && refusal_.status != IPP_STATUS_ERROR_NOT_FOUND) {
            serverFailure_ = QStringLiteral("the print server %1 would not tell its default destination: %2")
                                 .arg(QString::fromUtf8(cupsServer()), refusal_.words);
        }
        return QString();
    }
    ipp_attribute_t* a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
    const QString name = a != nullptr ? QString::fromUtf8(ippGetString(a, 0, nullptr)) : QString();
    ippDelete(response);
    // A successful answer names the default destination.
    if (name.isEmpty()) NoteMalformedAnswer(QStringLiteral("without the name of its default destination"));
    return name;
}

PrinterHandle CupsSpooler::OpenPrinter(const QString& name) {
    if (name.isEmpty()) return 0;
    // The destination as the server names it, whatever the spelling that
    // found it: every later request names it by its own URI, and its jobs
    // are told by it.
    const std::optional<CupsQueue> queue = LookUp(name.toUtf8());
    if (!queue) return 0;
    const std::optional<int> firstNewJob = FirstNewJob(queue->uri);
    if (!firstNewJob) return 0;
    if (next_ == INT32_MAX) return 0;
    const PrinterHandle handle = next_++;
    open_.emplace(handle, OpenPrinterEntry{queue->name, queue->uri, *firstNewJob});
    return handle;
}

std::optional<CupsQueue> CupsSpooler::LookUp(const QByteArray& name) {
    if (Http() == nullptr) return std::nullopt;
    std::optional<CupsQueue> queue = LookUpCupsQueue(http_, name);
    NoteServer();
    return queue;
}

void CupsSpooler::ClosePrinter(PrinterHandle printer) { open_.erase(printer); }

std::optional<PrinterInfo> CupsSpooler::GetPrinter(PrinterHandle printer) {
    const OpenPrinterEntry* entry = EntryOf(printer);
    if (entry == nullptr) return std::nullopt;
    const auto state = ReadPrinterState(entry->uri);
    if (!state) return std::nullopt;
    PrinterInfo info;
    info.Attributes = 0;
    info.cJobs = state->queuedJobs;
    return info;
}

std::optional<std::vector<JOB_INFO_1>> CupsSpooler::EnumJobs(PrinterHandle printer) {
    const OpenPrinterEntry* entry = EntryOf(printer);
    if (entry == nullptr) return std::nullopt;
    const auto state = ReadPrinterState(entry->uri);
    if (!state) return std::nullopt;
    // The jobs under way, however old, and every job since the printer was
    // opened (those that finished included), read in this order: a job
    // listed by both is taken as the second read saw it.
    const auto active = ListJobs(entry->uri, "not-completed", 0, 0);
    if (!active) return std::nullopt;
    const auto recent = JobsFrom(entry->uri, entry->firstNewJob);
    if (!recent) return std::nullopt;
    // The server lists under a printer also the job of a class that one of
    // the class's members is printing; the job is the class's, as the server
    // names it when asked for the job (GetJob), and is not listed here.
    std::map<int, int> states;
    for (const auto* list : {&*active, &*recent}) {
        for (const ListedJob& job : *list) {
            if (SameCupsQueue(job.printerUri, entry->uri)) states[job.id] = job.state;
        }
    }
    std::vector<JOB_INFO_1> list;
    list.reserve(states.size());
    for (const auto& [id, jobState] : states) list.push_back({id, JobStatusFromCups(jobState, state->reasons)});
    return list;
}

std::optional<JOB_INFO_1> CupsSpooler::GetJob(PrinterHandle printer, std::int32_t jobId) {
    const OpenPrinterEntry* entry = EntryOf(printer);
    if (entry == nullptr || jobId <= 0) return std::nullopt;
    static const char* const kWanted[] = {"job-state", "job-printer-uri"};
    const auto request = [&] {
        ipp_t* ask = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, entry->uri.constData());
        ippAddInteger(ask, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
        ippAddStrings(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      static_cast<int>(std::size(kWanted)), nullptr, kWanted);
        return ask;
    };
    ipp_t* response = Ask(request);
    if (response == nullptr) {
        // Only the server's word that there is no such job is one that the
        // job is gone; any other refusal tells nothing of the job.
        if (serverFailure_.isEmpty() && refusal_.status != IPP_STATUS_ERROR_NOT_FOUND) {
            serverFailure_ = QStringLiteral("the print server %1 would not tell the state of job %2: %3")
                                 .arg(QString::fromUtf8(cupsServer()))
                                 .arg(jobId)
                                 .arg(refusal_.words);
        }
        return std::nullopt;
    }
    ipp_attribute_t* stateAttr = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    ipp_attribute_t* printerAttr = ippFindAttribute(response, "job-printer-uri", IPP_TAG_URI);
    const int jobState = stateAttr ? ippGetInteger(stateAttr, 0) : 0;
    // The job must be one of this destination's, as the server names it
    // (escaped, under "/classes/" for a class).
    const QByteArray uri = printerAttr ? QByteArray(ippGetString(printerAttr, 0, nullptr)) : QByteArray();
    ippDelete(response);
    if (stateAttr == nullptr) {
        NoteMalformedAnswer(QStringLiteral("without the state of job %1").arg(jobId));
        return std::nullopt;
    }
    if (!IsJobState(jobState)) {
        NoteMalformedAnswer(UnreadableJobState(jobId, jobState));
        return std::nullopt;
    }
    if (!SameCupsQueue(uri, entry->uri)) return std::nullopt;
    // The job's state bits need the printer's reasons: without them the job
    // is not told at all, rather than told wrong.
    const auto state = ReadPrinterState(entry->uri);
    if (!state) return std::nullopt;
    return JOB_INFO_1{jobId, JobStatusFromCups(jobState, state->reasons)};
}

bool CupsSpooler::CancelJob(PrinterHandle printer, std::int32_t jobId, QString& why) {
    why.clear();
    const OpenPrinterEntry* entry = EntryOf(printer);
    if (entry == nullptr || jobId <= 0) {
        why = QStringLiteral("the printer is not open");
        return false;
    }
    if (Http() == nullptr) {
        why = serverFailure_;
        return false;
    }
    QString answer;
    const bool cancelled = CancelCupsJob(http_, entry->name, jobId, answer) <= IPP_STATUS_OK_CONFLICTING;
    NoteServer();
    // The server's own words, unless it did not answer.
    if (!cancelled) why = serverFailure_.isEmpty() ? answer : serverFailure_;
    return cancelled;
}

QString CupsSpooler::JobStatusText(PrinterHandle printer, std::int32_t jobId) {
    const OpenPrinterEntry* entry = EntryOf(printer);
    if (entry == nullptr || jobId <= 0) return QString();
    const auto request = [&] {
        ipp_t* ask = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, entry->uri.constData());
        ippAddInteger(ask, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "job-printer-state-message");
        return ask;
    };
    ipp_t* response = Ask(request);
    QString text;
    if (response != nullptr) {
        if (ipp_attribute_t* a = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT)) {
            text = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
        }
    }
    ippDelete(response);
    return text;
}
