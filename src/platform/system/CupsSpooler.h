#pragma once

#include "editor/printqueue/Spooler.h"
#include "platform/system/CupsConnection.h"

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>

// The spooler on the CUPS server that libcups reaches (CUPS_SERVER, else the
// system's). A printer is a CUPS destination; its job list holds the jobs the
// server still knows, active ones and those kept in its history, so a job
// that finishes between two reads is still seen, with its printed or deleted
// bit. CUPS has no direct printing: the direct attribute is never set.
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
    bool CancelJob(printqueue::PrinterHandle printer, std::int32_t jobId) override;
    // The job's "job-printer-state-message": the last message its backend
    // gave (a failed backend's reason).
    QString JobStatusText(printqueue::PrinterHandle printer, std::int32_t jobId) override;

private:
    struct PrinterState;

    const QByteArray* NameOf(printqueue::PrinterHandle printer) const;
    // The connection for the next request, whose answer limit starts now;
    // made on first use; null when the server cannot be reached.
    _http_s* Http();
    // Notes after a request whether the server was at fault: it could not
    // be reached or did not answer in time.
    void NoteServer();
    // The printer's state reasons and queued jobs; nothing when the server
    // does not know it or does not answer.
    std::optional<PrinterState> ReadPrinterState(const QByteArray& name);

    CupsWaitLimit limit_;
    _http_s* http_ = nullptr;
    QString serverFailure_;

    std::map<printqueue::PrinterHandle, QByteArray> open_;
    printqueue::PrinterHandle next_ = 1;
};

// The status bits of a job in the IPP job state `jobState` (3 pending ..
// 9 completed) on a printer whose printer-state-reasons are `printerReasons`.
std::int32_t JobStatusFromCups(int jobState, const QStringList& printerReasons);
