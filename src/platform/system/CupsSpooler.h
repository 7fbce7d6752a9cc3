#pragma once

#include "editor/printqueue/Spooler.h"

#include <QByteArray>
#include <QStringList>

#include <map>

// The spooler on the CUPS server that libcups reaches (CUPS_SERVER, else the
// system's). A printer is a CUPS destination; its job list holds the jobs the
// server still knows, active ones and those kept in its history, so a job
// that finishes between two reads is still seen, with its printed or deleted
// bit. CUPS has no direct printing: the direct attribute is never set.
class CupsSpooler final : public printqueue::Spooler {
public:
    QString DefaultPrinterName() override;
    printqueue::PrinterHandle OpenPrinter(const QString& name) override;
    void ClosePrinter(printqueue::PrinterHandle printer) override;
    std::optional<printqueue::PrinterInfo> GetPrinter(printqueue::PrinterHandle printer) override;
    std::optional<std::vector<printqueue::JOB_INFO_1>> EnumJobs(
        printqueue::PrinterHandle printer) override;
    std::optional<printqueue::JOB_INFO_1> GetJob(printqueue::PrinterHandle printer,
                                                 std::int32_t jobId) override;
    bool CancelJob(printqueue::PrinterHandle printer, std::int32_t jobId) override;

private:
    const QByteArray* NameOf(printqueue::PrinterHandle printer) const;

    std::map<printqueue::PrinterHandle, QByteArray> open_;
    printqueue::PrinterHandle next_ = 1;
};

// The status bits of a job in the IPP job state `jobState` (3 pending ..
// 9 completed) on a printer whose printer-state-reasons are `printerReasons`.
std::int32_t JobStatusFromCups(int jobState, const QStringList& printerReasons);
