#pragma once

// What tarnel works through: the office suite that turns a document into a
// PDF, the program that hands a PDF to the print system, the spooler whose
// queue it watches, the shared block of the file-writing driver, the wait
// host and the time limits. The program's own are in TarnelBackends.h; tests
// put fakes in their place.

#include "editor/printqueue/QueueWait.h"
#include "editor/printqueue/Spooler.h"
#include "platform/system/CupsConnection.h"

#include <QString>
#include <QTextStream>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace tarnel {

enum class OfficeKind { WordProcessor, Spreadsheet, Presentation };

struct OfficeConversion {
    // Stopped: ended because tarnel was asked to stop.
    enum class Outcome { Converted, Failed, TimedOut, Stopped };
    Outcome outcome = Outcome::Failed;
    QString pdfPath;  // the PDF written, when converted
    QString detail;   // why not
};

class OfficeConverter {
public:
    virtual ~OfficeConverter() = default;
    // Opens `document` as the type its extension names, without showing
    // it, and writes it as a PDF into `outputFolder`, within `limit`; a run
    // that does not end in time, or is asked to stop, is killed with all it
    // started before this returns.
    virtual OfficeConversion ConvertToPdf(OfficeKind kind, const QString& document,
                                          const QString& outputFolder,
                                          std::chrono::milliseconds limit) = 0;
};

// What a job for the file-writing driver carries and does: the shared
// block's ticket as a job option, and `bindJob`, which binds the block to
// the job (its id, its scheduler, its document's digest) once the job exists
// and before its document is sent, so that the driver writes for that job
// only (0 when bound, else the library's code).
struct DriverJob {
    QByteArray ticket;
    std::function<std::int32_t(const CreatedJob& job)> bindJob;
};

class PrintProgram {
public:
    virtual ~PrintProgram() = default;
    // Hands `pdf` to the print system for `printer` as one job, whose id
    // goes to `jobId`; a job for the file-writing driver is made as `driver`
    // says (null for any other job). False, with `error` set, when that
    // failed; a job whose binding failed is cancelled.
    virtual bool Print(const QString& printer, const QString& pdf, const QString& title,
                       const DriverJob* driver, std::int32_t& jobId, QString& error) = 0;
    // What became of the job of the last Print() that failed, as the print
    // server told it (`error` says it in words): none was made, it was
    // cancelled, it had printed, it is left, or one may be left unnamed.
    virtual UnfinishedJob JobOfFailedPrint() const { return UnfinishedJob::None; }
};

// Reads PDF files before they go to the print system.
class PdfReader {
public:
    virtual ~PdfReader() = default;
    // The number of pages of the PDF at `path`, each of which can be read;
    // nothing when the file is no PDF that can be read.
    virtual std::optional<int> PageCount(const QString& path) = 0;
};

// The shared block's three calls, as the library answers them (0 = done).
class CommonMemory {
public:
    virtual ~CommonMemory() = default;
    virtual std::int32_t Create(std::int32_t& handle) = 0;
    virtual std::int32_t Set(std::int32_t windowHandle, std::int32_t messageNumber,
                             const QByteArray& folder, const QByteArray& baseName) = 0;
    virtual std::int32_t Free(std::int32_t handle) = 0;
    // The ticket of the block created last, for the print job.
    virtual std::int32_t Ticket(QByteArray& ticket) = 0;
    // Binds the block created last to the print job `job`.
    virtual std::int32_t BindJob(const CreatedJob& job) = 0;
};

struct TarnelLimits {
    std::chrono::milliseconds officeConversion{120000};
    std::chrono::milliseconds jobAppear{15000};  // for the print job to show up
    std::chrono::milliseconds jobFinish{120000}; // for it to finish ("WaitTime")
    std::chrono::milliseconds poll{1000};        // one queue read a second
};

struct TarnelServices {
    OfficeConverter& office;
    PrintProgram& printProgram;
    printqueue::Spooler& spooler;
    CommonMemory& commonMemory;
    printqueue::QueueWaitHost& wait;  // its cancel request: tarnel was asked to stop
    TarnelLimits limits;
    QTextStream& err;  // where failures are told
    PdfReader& pdf;
    // The print job the run leaves in the queue (given up and not
    // cancelled, or its cancel refused), told again when the run ends by a
    // stop; 0 when none.
    std::int32_t jobLeft = 0;
    // The print job that had printed before the run could cancel it, told
    // again when the run ends by a stop; 0 when none.
    std::int32_t jobPrinted = 0;
    // The printer on which the print server may have made a job that it
    // did not name and that could not be found; empty when none.
    QString unnamedJobOn;
};

}  // namespace tarnel
