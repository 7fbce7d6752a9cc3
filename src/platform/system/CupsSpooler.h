#pragma once

#include "editor/printqueue/Spooler.h"
#include "platform/system/CupsConnection.h"

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>

// The spooler on the CUPS server that libcups reaches (CUPS_SERVER, else the
// system's). A printer is a CUPS destination; its job list holds the jobs
// under way and every job that came since the printer was opened, also once
// it has finished (the server keeps it in its history), so a job that
// finishes between two reads is still seen, with its printed or deleted bit.
// The older history is left out: the list costs the same however long the
// server's history is (a server asked for it all answers with its oldest
// 500 jobs). CUPS has no direct printing: the direct attribute is never set.
//
// Its requests go through a connection of its own on which the server has
// `answerLimit` to answer each one; a request it does not answer in time
// fails, and ServerFailure() says so (the next request then makes a new
// connection). When `stop` is given, a request under way when it says so is
// given up at once, and the server has only a moment for each request made
// after it (CupsWaitLimit).
class CupsSpooler final : public printqueue::Spooler {
public:
    explicit CupsSpooler(std::chrono::milliseconds answerLimit = std::chrono::seconds(60),
                         std::function<bool()> stop = {});
    ~CupsSpooler() override;
    CupsSpooler(const CupsSpooler&) = delete;
    CupsSpooler& operator=(const CupsSpooler&) = delete;

    QString DefaultPrinterName() override;
    printqueue::PrinterHandle OpenPrinter(const QString& name) override;
    void ClosePrinter(printqueue::PrinterHandle printer) override;
    std::optional<printqueue::PrinterInfo> GetPrinter(printqueue::PrinterHandle printer) override;
    std::optional<std::vector<printqueue::JOB_INFO_1>> EnumJobs(
        printqueue::PrinterHandle printer) override;
    std::optional<printqueue::JOB_INFO_1> GetJob(printqueue::PrinterHandle printer,
                                                 std::int32_t jobId) override;
    QString ServerFailure() override { return serverFailure_; }
    bool ServerUnreachable() override { return serverUnreachable_; }
    QString MissingDefault() override { return missingDefault_; }
    bool CancelJob(printqueue::PrinterHandle printer, std::int32_t jobId, QString& why) override;
    // The job's "job-printer-state-message": the last message its backend
    // gave (a failed backend's reason).
    QString JobStatusText(printqueue::PrinterHandle printer, std::int32_t jobId) override;

private:
    struct PrinterState;
    struct OpenPrinterEntry {
        // The destination's name and URI, as the server gives them.
        QByteArray name;
        QByteArray uri;
        // The id the server's next job gets, as far as the printer's jobs
        // tell when it was opened: the job list holds every job from it on.
        int firstNewJob = 1;
    };
    // A job's id and IPP state.
    struct ListedJob {
        int id = 0;
        int state = 0;
        QByteArray printerUri;  // the destination the server names as the job's
    };

    const OpenPrinterEntry* EntryOf(printqueue::PrinterHandle printer) const;
    // The destination `name` (any spelling the server takes) as the server
    // names it (LookUpCupsQueue); nothing when it has none by that name, or
    // when it did not tell (ServerFailure() says why).
    std::optional<CupsQueue> LookUp(const QByteArray& name);
    // The connection for the next request, whose answer limit starts now;
    // made on first use; null when the server cannot be reached.
    _http_s* Http();
    // Notes after a request whether the server was at fault: it could not
    // be reached, did not answer in time or sent an answer that cannot be
    // read.
    void NoteServer();
    // Notes a successful answer that lacks what every answer of its kind
    // holds, or holds what no answer can ("without the state of job 5"),
    // as the server's fault.
    void NoteMalformedAnswer(const QString& answered);
    // The answer to the request `makeRequest` makes, asked on the
    // connection Http() gives and noted by NoteServer; null when the server
    // cannot be reached, did not answer or refused (an IPP refusal is kept
    // in refusal_; one by HTTP status is a server failure). The caller
    // deletes it.
    _ipp_s* Ask(const std::function<_ipp_s*()>& makeRequest);
    // The state reasons and queued jobs of the printer at `uri`; nothing
    // when the server does not know it or does not answer.
    std::optional<PrinterState> ReadPrinterState(const QByteArray& uri);
    // The printer's jobs of `which` ("all", "completed" or "not-completed")
    // by one Get-Jobs request, each with its id and state alone (what the
    // server answers from memory, however many jobs it keeps): from the job
    // `firstJobId` on when it is above 0, at most `limit` when it is above
    // 0. Nothing when the server does not answer, refuses (any refusal but
    // "not found" is named in ServerFailure()) or lists a job without a
    // job state.
    std::optional<std::vector<ListedJob>> ListJobs(const QByteArray& uri, const char* which, int firstJobId,
                                                   int limit);
    // Every job of the printer from the job `firstJobId` on, page by page.
    std::optional<std::vector<ListedJob>> JobsFrom(const QByteArray& uri, int firstJobId);
    // The id the server's next job for the printer gets, or a lower one;
    // nothing when the server does not answer.
    std::optional<int> FirstNewJob(const QByteArray& uri);

    // The IPP status and words by which the server refused the last request
    // Ask made; status -1 when it did not.
    struct Refusal {
        int status = -1;
        QString words;
    };

    CupsWaitLimit limit_;
    _http_s* http_ = nullptr;
    QString serverFailure_;
    bool serverUnreachable_ = false;
    Refusal refusal_;
    QString missingDefault_;

    std::map<printqueue::PrinterHandle, OpenPrinterEntry> open_;
    printqueue::PrinterHandle next_ = 1;
};

// The status bits of a job in the IPP job state `jobState` (3 pending ..
// 9 completed) on a printer whose printer-state-reasons are `printerReasons`.
// The spooler takes no other state from the server: an answer with one is
// the server's fault.
std::int32_t JobStatusFromCups(int jobState, const QStringList& printerReasons);
