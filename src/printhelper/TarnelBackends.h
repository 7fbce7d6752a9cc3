#pragma once

// Tarnel's own back-ends: LibreOffice in headless mode for office documents,
// CUPS for handing a PDF to the print system, poppler for reading PDFs and
// our TsComMem library.

#include "printhelper/TarnelServices.h"

#include <QProcessEnvironment>

#include <functional>

namespace tarnel {

// Converts with LibreOffice (soffice --headless --convert-to pdf), with a
// profile and a temporary folder of its own in the output folder, so that no
// other LibreOffice of the user is disturbed or reused and nothing it writes
// outlives the output folder: the one thing it puts elsewhere, its socket in
// /tmp (named after the run's own profile), is removed after every run,
// also one that was killed. The document is opened with the import
// filter its content names within its kind's family (OfficeFormat.h); a
// file that is none of the family's formats is refused before LibreOffice
// runs, and one that is cut short fails to load, instead of being read as
// plain text. The whole process group is killed when it does not end within
// the limit, or as soon as `stopFd` (when not -1) becomes readable.
class LibreOfficeConverter final : public OfficeConverter {
public:
    explicit LibreOfficeConverter(int stopFd = -1) : stopFd_(stopFd) {}
    OfficeConversion ConvertToPdf(OfficeKind kind, const QString& document,
                                  const QString& outputFolder,
                                  std::chrono::milliseconds limit) override;

private:
    int stopFd_;
};

// Page counts by poppler.
class PopplerPdfReader final : public PdfReader {
public:
    PopplerPdfReader();
    std::optional<int> PageCount(const QString& path) override;
};

// Submits the file to the CUPS server as a print job, on a connection of
// its own on which the server has `answerLimit` for the whole submission
// (creating the job, taking its document, answering); returns once the
// server holds the whole document. A job for the driver is created first,
// bound, and only then given its document. `stop` (when given) ends the
// submission at any moment, a send the server does not take included. A job
// that was not wholly submitted is cancelled.
class CupsPrintSubmission final : public PrintProgram {
public:
    explicit CupsPrintSubmission(std::chrono::milliseconds answerLimit = std::chrono::seconds(60),
                                 std::function<bool()> stop = {})
        : answerLimit_(answerLimit), stop_(std::move(stop)) {}
    bool Print(const QString& printer, const QString& pdf, const QString& title, const DriverJob* driver,
               std::int32_t& jobId, QString& error) override;
    UnfinishedJob JobOfFailedPrint() const override { return unfinished_; }

private:
    std::chrono::milliseconds answerLimit_;
    std::function<bool()> stop_;
    UnfinishedJob unfinished_ = UnfinishedJob::None;
};

class TsComMemLibrary final : public CommonMemory {
public:
    std::int32_t Create(std::int32_t& handle) override;
    std::int32_t Set(std::int32_t windowHandle, std::int32_t messageNumber,
                     const QByteArray& folder, const QByteArray& baseName) override;
    std::int32_t Free(std::int32_t handle) override;
    std::int32_t Ticket(QByteArray& ticket) override;
    std::int32_t BindJob(const CreatedJob& job) override;
};

// Runs a program with an argument vector in a process group of its own,
// within `limit`; the group is killed when the limit runs out or when
// `stopFd` (when not -1) is readable, and also after the program ended, so
// that nothing it started outlives the run: every process of the group has
// ended (and is reaped) when this returns. The exit code, or nothing when it
// did not start or end; `output` holds what it wrote.
struct ProgramRun {
    bool started = false;
    bool finished = false;
    bool stopped = false;  // ended because stopFd became readable
    int exitCode = -1;
    QString output;
};
ProgramRun RunProgram(const QString& program, const QStringList& args,
                      std::chrono::milliseconds limit, int stopFd = -1,
                      const QProcessEnvironment& environment =
                          QProcessEnvironment::systemEnvironment());

// The name of the local socket through which a LibreOffice run with the user
// installation `userInstallationUrl` (as -env:UserInstallation gives it)
// answers later starts of the same installation. LibreOffice (its launcher
// and its program alike) makes it in /tmp, or in /var/tmp when /tmp cannot
// be written, whatever TMPDIR or its options say, and leaves it there when
// it is killed.
QString LibreOfficePipeName(const QString& userInstallationUrl);

}  // namespace tarnel
