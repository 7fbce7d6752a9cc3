#pragma once

// The spooler as the print-queue procedures see it: printers opened by name
// and read by handle, each with a list of jobs that carry an id and status
// bits. CupsSpooler (platform/system) is the program's; tests use a scripted
// one for the job states a real scheduler cannot show on demand.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace printqueue {

// A job as the procedures copy it: only its id and status are used.
struct JOB_INFO_1 {
    std::int32_t JobId = 0;
    std::int32_t Status = 0;
    friend bool operator==(const JOB_INFO_1&, const JOB_INFO_1&) = default;
};

// Job status bits.
inline constexpr std::int32_t JOB_STATUS_PAUSED = 0x1;
inline constexpr std::int32_t JOB_STATUS_ERROR = 0x2;
inline constexpr std::int32_t JOB_STATUS_DELETING = 0x4;
inline constexpr std::int32_t JOB_STATUS_SPOOLING = 0x8;
inline constexpr std::int32_t JOB_STATUS_PRINTING = 0x10;
inline constexpr std::int32_t JOB_STATUS_OFFLINE = 0x20;
inline constexpr std::int32_t JOB_STATUS_PAPEROUT = 0x40;
inline constexpr std::int32_t JOB_STATUS_PRINTED = 0x80;
inline constexpr std::int32_t JOB_STATUS_DELETED = 0x100;
inline constexpr std::int32_t JOB_STATUS_BLOCKED_DEVQ = 0x200;
inline constexpr std::int32_t JOB_STATUS_USER_INTERVENTION = 0x400;
inline constexpr std::int32_t JOB_STATUS_COMPLETE = 0x1000;
// Kept in the spooler's history after it ended. With JOB_STATUS_ERROR: a job
// the printer ended in error (CUPS "aborted"), which no cancel can reach.
inline constexpr std::int32_t JOB_STATUS_RETAINED = 0x2000;

// Printer attribute bit: jobs go to the device without spooling.
inline constexpr std::int32_t PRINTER_ATTRIBUTE_DIRECT = 0x2;

// The printer facts the procedures read.
struct PrinterInfo {
    std::int32_t Attributes = 0;
    std::int32_t cJobs = 0;
};

// A printer handle; 0 is never a valid one.
using PrinterHandle = std::int32_t;

class Spooler {
public:
    virtual ~Spooler() = default;
    // The default destination's name, as the spooler names it; empty when
    // there is none.
    virtual QString DefaultPrinterName() = 0;
    // Why the last DefaultPrinterName() came back empty when the default
    // was set on this machine to a destination the spooler does not have:
    // that destination and where it was named; empty otherwise.
    virtual QString MissingDefault() { return {}; }
    // Opens a printer by name; 0 when it does not exist or cannot be reached.
    virtual PrinterHandle OpenPrinter(const QString& name) = 0;
    virtual void ClosePrinter(PrinterHandle printer) = 0;
    // Nothing for a handle that is not open or a printer that cannot be read.
    virtual std::optional<PrinterInfo> GetPrinter(PrinterHandle printer) = 0;
    // The printer's jobs, oldest first: those under way and every job that
    // came since the printer was opened, however long the spooler's history
    // is; nothing when the list cannot be read.
    virtual std::optional<std::vector<JOB_INFO_1>> EnumJobs(PrinterHandle printer) = 0;
    // One job of the printer, read by its id alone; nothing when it is not
    // (or no longer) there.
    virtual std::optional<JOB_INFO_1> GetJob(PrinterHandle printer, std::int32_t jobId) = 0;
    // Why the last call came back empty when the print server was at fault
    // (it cannot be reached, did not answer in time, or sent an answer that
    // cannot be read or lacks what it must hold), in words; empty when the
    // server answered.
    virtual QString ServerFailure() { return {}; }
    // Whether that failure is a server that cannot be reached (nothing
    // listens, or the connection broke before its answer was whole), as
    // while it restarts: one worth asking again. False for a server that
    // answered wrongly or not in time.
    virtual bool ServerUnreachable() { return false; }
    // Cancels a job of the printer; false when it was not cancelled (it is
    // not there, has ended already, or the spooler refused), with `why` in
    // the print server's words, or why the server could not be asked.
    virtual bool CancelJob(PrinterHandle printer, std::int32_t jobId, QString& why) = 0;
    // The printer's last word on a job (JOB_INFO_1's status text), such as
    // why it failed; empty when the spooler keeps none.
    virtual QString JobStatusText(PrinterHandle printer, std::int32_t jobId) {
        static_cast<void>(printer);
        static_cast<void>(jobId);
        return {};
    }
};

}  // namespace printqueue
