#pragma once

// Tarnel's own back-ends: LibreOffice in headless mode for office documents,
// CUPS for handing a PDF to the print system, and our TsComMem library.

#include "printhelper/TarnelServices.h"

namespace tarnel {

// Converts with LibreOffice (soffice --headless --convert-to pdf), with a
// profile of its own in the output folder, so that no other LibreOffice of
// the user is disturbed or reused; the whole process group is killed when it
// does not end within the limit.
class LibreOfficeConverter final : public OfficeConverter {
public:
    OfficeConversion ConvertToPdf(OfficeKind kind, const QString& document,
                                  const QString& outputFolder,
                                  std::chrono::milliseconds limit) override;
};

// Submits the file to the CUPS server as a print job; returns once the
// server holds the whole document.
class CupsPrintSubmission final : public PrintProgram {
public:
    bool Print(const QString& printer, const QString& pdf, const QString& title,
               const QByteArray& driverTicket, QString& error) override;
};

class TsComMemLibrary final : public CommonMemory {
public:
    std::int32_t Create(std::int32_t& handle) override;
    std::int32_t Set(std::int32_t windowHandle, std::int32_t messageNumber,
                     const QByteArray& folder, const QByteArray& baseName) override;
    std::int32_t Free(std::int32_t handle) override;
    std::int32_t Ticket(QByteArray& ticket) override;
};

// Runs a program with an argument vector in a process group of its own,
// within `limit`; the group is killed when the limit runs out. The exit code,
// or nothing when it did not start or end; `output` holds what it wrote.
struct ProgramRun {
    bool started = false;
    bool finished = false;
    int exitCode = -1;
    QString output;
};
ProgramRun RunProgram(const QString& program, const QStringList& args,
                      std::chrono::milliseconds limit);

}  // namespace tarnel
