#include "printhelper/Tarnel.h"

#include "editor/printqueue/PrintQueue.h"
#include "platform/system/CodePage.h"
#include "platform/system/RegistryStore.h"
#include "platform/system/SharedMemoryLibrary.h"
#include "printhelper/TarnelCommandLine.h"
#include "printhelper/TarnelExitCodes.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <exception>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace tarnel {
namespace {

using printqueue::JobWatchEnd;

// The message number the file-writing driver is given with the folder.
constexpr std::int32_t kDriverMessageNumber = 1124;

// How the watch of a print job ended, in words.
QString JobWatchText(const printqueue::JobWatchResult& watched) {
    switch (watched.end) {
        case JobWatchEnd::Finished: return QStringLiteral("finished");
        case JobWatchEnd::Deleted: return QStringLiteral("was cancelled in the print server before it printed");
        case JobWatchEnd::LeftQueue:
            return QStringLiteral("was removed from the queue before it was seen to print");
        case JobWatchEnd::Abnormal:
            // The printer may have ended the job, or stopped it and kept it.
            return watched.job && printqueue::HasJobEnded(watched.job->Status)
                       ? QStringLiteral("was ended in an error state by the printer")
                       : QStringLiteral("stopped in an error state");
        case JobWatchEnd::NeverAppeared: return QStringLiteral("never appeared in the queue");
        case JobWatchEnd::TimedOut: return QStringLiteral("did not finish within the time limit");
        case JobWatchEnd::Cancelled: return QStringLiteral("was given up");
        case JobWatchEnd::ServerSilent: return QStringLiteral("could not be followed");
    }
    return QString();
}

// Says what became of a job the watch gave up, or that stopped in an error
// while still queued: a job for the driver is cancelled with its block (it
// could write nothing later), any other is left in the queue, as is one
// whose cancel the server refused; such a job is noted in `s.jobLeft`. A
// job that ended, or one on a server that did not answer, is not spoken of
// here.
void SettleAbandonedJob(TarnelServices& s, printqueue::PrinterHandle handle, const printqueue::JobWatchResult& r,
                        const QString& path, bool toDriver) {
    if (!printqueue::IsAbandoned(r)) return;
    const std::int32_t id = r.job->JobId;
    if (!toDriver) {
        s.err << "tarnel: the print job " << id << " of " << path << " is left in the queue\n";
        s.jobLeft = id;
        return;
    }
    QString refusal;
    if (printqueue::CancelAbandonedJob(s.spooler, handle, r, refusal)) {
        // A job that ended before the cancel came needed none: one that
        // printed is told as printed.
        printqueue::JOB_INFO_1 now;
        if (!printqueue::GetPrinterJobInfo(s.spooler, handle, id, now) ||
            (now.Status & printqueue::JOB_STATUS_PRINTED) == 0) {
            s.err << "tarnel: the print job " << id << " of " << path << " is cancelled\n";
            return;
        }
        s.err << "tarnel: the print job " << id << " of " << path << " had printed already, before it could be cancelled\n";
        s.jobPrinted = id;
        return;
    }
    s.err << "tarnel: the print job " << id << " of " << path << " could not be cancelled: " << refusal
          << "; it is left in the queue\n";
    s.jobLeft = id;
}

// Closes the printer on every path.
class OpenedPrinter {
public:
    OpenedPrinter(printqueue::Spooler& spooler, printqueue::PrinterHandle handle)
        : spooler_(spooler), handle_(handle) {}
    ~OpenedPrinter() {
        if (handle_ != 0) spooler_.ClosePrinter(handle_);
    }
    OpenedPrinter(const OpenedPrinter&) = delete;
    OpenedPrinter& operator=(const OpenedPrinter&) = delete;

private:
    printqueue::Spooler& spooler_;
    printqueue::PrinterHandle handle_;
};

// ": " and why the print server failed the last spooler call, when it did.
QString ServerFault(printqueue::Spooler& spooler) {
    const QString failure = spooler.ServerFailure();
    return failure.isEmpty() ? QString() : QStringLiteral(": ") + failure;
}

// ": " and why the printer could not be opened or read: the print server's
// failure, else its word that it does not have the printer (a printer is
// otherwise opened and read).
QString PrinterFault(printqueue::Spooler& spooler) {
    const QString failure = ServerFault(spooler);
    return failure.isEmpty() ? QStringLiteral(": the print server does not have it") : failure;
}

// Notes what became of the job of a hand-off that failed, to be told again
// when the run ends by a stop.
void NoteJobOfFailedPrint(TarnelServices& s, const QString& printer, std::int32_t jobId) {
    switch (s.printProgram.JobOfFailedPrint()) {
        case UnfinishedJob::None:
        case UnfinishedJob::Ended:
            return;
        case UnfinishedJob::Printed:
            s.jobPrinted = jobId;
            return;
        case UnfinishedJob::Left:
            s.jobLeft = jobId;
            return;
        case UnfinishedJob::MayBeLeft:
            s.unnamedJobOn = printer;
            return;
    }
}

// The default printer, opened, with the jobs queued before ours: without
// them no job could be told for the new one. `failure` is the exit code
// when there is no default printer (a failed printing step when none is set
// anywhere), when the default set on this machine is not on the server,
// when the print server does not answer, when the printer cannot be opened
// or when its queue cannot be read (`openFailure`); 0 when all went well. The
// printer is closed with this object.
struct DefaultQueue {
    DefaultQueue(TarnelServices& s, std::int32_t openFailure) {
        printer = s.spooler.DefaultPrinterName();
        if (printer.isEmpty()) {
            const QString server = s.spooler.ServerFailure();
            if (!server.isEmpty()) {
                s.err << "tarnel: cannot learn the default printer: " << server << '\n';
                failure = openFailure;
                return;
            }
            // A default set to a destination that is not there: nothing is
            // printed anywhere else.
            const QString missing = s.spooler.MissingDefault();
            if (!missing.isEmpty()) {
                s.err << "tarnel: there is no default printer: " << missing << '\n';
                failure = openFailure;
                return;
            }
            s.err << "tarnel: there is no default printer\n";
            failure = kPrintStepFailed;
            return;
        }
        handle = s.spooler.OpenPrinter(printer);
        opened.emplace(s.spooler, handle);
        if (handle == 0) {
            s.err << "tarnel: cannot open the printer " << printer << PrinterFault(s.spooler) << '\n';
            failure = openFailure;
            return;
        }
        std::int32_t count = 0;
        bool direct = false;
        if (!printqueue::GetPrinterJobs(s.spooler, handle, before, count, direct)) {
            s.err << "tarnel: cannot read the queue of " << printer << PrinterFault(s.spooler) << '\n';
            failure = openFailure;
        }
    }

    std::int32_t failure = 0;
    QString printer;
    printqueue::PrinterHandle handle = 0;
    std::vector<printqueue::JOB_INFO_1> before;
    std::optional<OpenedPrinter> opened;
};

// The shared block, freed on every path: Free() reports the result of the
// intended release, the destructor releases it when a failure left early.
class SharedBlock {
public:
    explicit SharedBlock(CommonMemory& memory) : memory_(memory) {}
    ~SharedBlock() {
        if (created_) memory_.Free(handle_);
    }
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    std::int32_t Create() {
        const std::int32_t rc = memory_.Create(handle_);
        created_ = rc == 0;
        return rc;
    }
    std::int32_t Free() {
        if (!created_) return 0;
        created_ = false;
        return memory_.Free(handle_);
    }

private:
    CommonMemory& memory_;
    std::int32_t handle_ = 0;
    bool created_ = false;
};

// Hands a PDF to the default printer and watches its job. `mode` as for
// the queue watch. On failure returns the code of the failed step and sets
// `detail`.
struct HandOff {
    std::int32_t code = 0;
    QString detail;
};

printqueue::JobWatchSettings TarnelJobWatch(const TarnelServices& s, std::int32_t mode) {
    printqueue::JobWatchSettings watch;
    watch.mode = mode;
    watch.appearLimit = s.limits.jobAppear;
    watch.finishLimit = s.limits.jobFinish;
    watch.pollInterval = s.limits.poll;
    return watch;
}

// The file the driver writes for an output path: the folder up to its last
// separator ("\" read as "/") and the name less its four-character
// extension, with the extension ".tif".
QString DriverOutputFile(const QString& folder, const QString& baseName) {
    QString file = folder + baseName + QStringLiteral(".tif");
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return file;
}

// What tells a file at a path from the one there before: a file the driver
// writes is always a new one (it is renamed into place), of the block's
// owner and readable by that user only, so that no file another user puts
// there in the meantime passes for it.
struct OutputFileIdentity {
    bool regular = false;
    bool ownAndPrivate = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    friend bool operator==(const OutputFileIdentity& a, const OutputFileIdentity& b) {
        return a.regular == b.regular && a.device == b.device && a.inode == b.inode &&
               a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
    }
};

OutputFileIdentity OutputFileIdentityOf(const QString& path) {
    OutputFileIdentity identity;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        identity.regular = true;
        identity.ownAndPrivate = st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
        identity.device = st.st_dev;
        identity.inode = st.st_ino;
        identity.changed = st.st_ctim;
    }
    return identity;
}

// Whether the PDF at `path` can be read and has a page to print.
bool HasPrintablePages(TarnelServices& s, const QString& path) {
    const std::optional<int> pages = s.pdf.PageCount(path);
    return pages && *pages > 0;
}

std::int32_t PrintOfficeDocument(TarnelServices& s, OfficeKind kind, const QString& path) {
    QTemporaryDir folder;
    if (!folder.isValid()) {
        s.err << "tarnel: cannot make a temporary folder: " << folder.errorString() << '\n';
        return kPrintStepFailed;
    }
    const OfficeConversion converted =
        s.office.ConvertToPdf(kind, path, folder.path(), s.limits.officeConversion);
    if (converted.outcome != OfficeConversion::Outcome::Converted) {
        s.err << "tarnel: the office suite could not convert " << path << ": " << converted.detail
              << '\n';
        return kPrintStepFailed;
    }
    // A document the suite could not make sense of must not print as
    // pages of something else, nor as nothing.
    if (!HasPrintablePages(s, converted.pdfPath)) {
        s.err << "tarnel: the office suite made no readable page of " << path << '\n';
        return kPrintStepFailed;
    }
    // Printed in the foreground: done once the job is wholly in the queue.
    const DefaultQueue queue(s, kPrintStepFailed);
    if (queue.failure != 0) return queue.failure;
    const QString& printer = queue.printer;
    const printqueue::PrinterHandle handle = queue.handle;
    const std::vector<printqueue::JOB_INFO_1>& before = queue.before;
    QString error;
    std::int32_t jobId = 0;
    if (!s.printProgram.Print(printer, converted.pdfPath, QFileInfo(path).fileName(), nullptr, jobId, error)) {
        s.err << "tarnel: cannot print " << path << ": " << error << '\n';
        NoteJobOfFailedPrint(s, printer, jobId);
        return kPrintStepFailed;
    }
    // The job tarnel created is followed by its id.
    printqueue::JobWatchSettings watch = TarnelJobWatch(s, 0);
    watch.jobId = jobId;
    const auto r = printqueue::WatchNewJob(s.spooler, handle, before, s.wait, watch);
    if (r.end != JobWatchEnd::Finished) {
        s.err << "tarnel: the print job of " << path << ' ' << JobWatchText(r) << ServerFault(s.spooler)
              << '\n';
        SettleAbandonedJob(s, handle, r, path, false);
        return kPrintStepFailed;
    }
    return kPrinted;
}

}  // namespace

QString ExitCodeMeaning(std::int32_t code) {
    switch (code) {
        case kPrinted: return QStringLiteral("the document was handed to the printer");
        case kUnexpectedError: return QStringLiteral("unexpected error");
        case kBadCommandLine: return QStringLiteral("the command line is empty or has more than two switches");
        case kNoSuchFile: return QStringLiteral("no file exists at the document path");
        case kUnknownDocumentType: return QStringLiteral("the document type is not handled");
        case kPrintStepFailed: return QStringLiteral("a printing step failed");
        case kPdfSetupFailed: return QStringLiteral("setting up or finishing the PDF printing failed");
        default: return QStringLiteral("unknown result");
    }
}

QString DocumentType(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return QLatin1Char('.') + (dot < 0 ? QString() : name.mid(dot + 1).toLower());
}

TarnelLimits ProgramLimits() {
    const RegistryStore registry(RegistryStore::DefaultFile());
    const auto value = registry.QueryValue(
        HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\ORVIK\\PelmaSolution\\Sorvel"),
        QStringLiteral("WaitTime"));
    long long minutes = 0;
    if (value) {
        QByteArray text = value->trimmed();
        bool ok = false;
        if (text.toLower().startsWith("dword:")) {
            minutes = text.mid(6).toLongLong(&ok, 16);
        } else {
            minutes = text.toLongLong(&ok, 10);
        }
        if (!ok) minutes = 0;
    }
    if (minutes < 1) minutes = 2;
    minutes = std::min<long long>(minutes, 24 * 60);
    TarnelLimits limits;
    limits.jobFinish = std::chrono::minutes(minutes);
    return limits;
}

std::int32_t PrintWordDoc(TarnelServices& s, const QString& path) {
    return PrintOfficeDocument(s, OfficeKind::WordProcessor, path);
}

std::int32_t PrintExcelBook(TarnelServices& s, const QString& path) {
    return PrintOfficeDocument(s, OfficeKind::Spreadsheet, path);
}

std::int32_t PrintPowerPointDoc(TarnelServices& s, const QString& path) {
    return PrintOfficeDocument(s, OfficeKind::Presentation, path);
}

std::int32_t PrintPdfDoc(TarnelServices& s, const QString& path, std::int32_t waitMode,
                         const QString& outputPath) {
    try {
        if (!HasPrintablePages(s, path)) {
            s.err << "tarnel: " << path << " is no PDF that can be read, or has no page\n";
            return kPdfSetupFailed;
        }
        const DefaultQueue queue(s, kPdfSetupFailed);
        if (queue.failure != 0) return queue.failure;
        const QString& printer = queue.printer;
        const printqueue::PrinterHandle handle = queue.handle;
        const std::vector<printqueue::JOB_INFO_1>& before = queue.before;

        SharedBlock block(s.commonMemory);
        const bool toDriver = !outputPath.isEmpty();
        DriverJob driver;
        std::int32_t bindResult = 0;
        QString outputFile;
        OutputFileIdentity previousOutput;
        if (toDriver) {
            if (const std::int32_t rc = block.Create(); rc != 0) {
                s.err << SharedMemoryErrorText("Create Memory Error!->", rc) << '\n';
                return kPdfSetupFailed;
            }
            // The folder up to its last separator (kept), the base name the
            // rest less its four-character extension.
            const qsizetype sep = std::max(outputPath.lastIndexOf(QLatin1Char('/')),
                                           outputPath.lastIndexOf(QLatin1Char('\\')));
            const QString rest = outputPath.mid(sep + 1);
            if (rest.size() < 4) {
                s.err << "tarnel: the output file name \"" << rest
                      << "\" is shorter than its four-character extension\n";
                return kPrintStepFailed;
            }
            bool exactFolder = true;
            bool exactBase = true;
            const QByteArray folder = CodePage::ToSystem(outputPath.left(sep + 1), exactFolder);
            const QByteArray base = CodePage::ToSystem(rest.left(rest.size() - 4), exactBase);
            if (!exactFolder || !exactBase) {
                s.err << "tarnel: the output path " << outputPath
                      << " holds characters the printer driver cannot take\n";
                return kPrintStepFailed;
            }
            if (const std::int32_t rc = s.commonMemory.Set(0, kDriverMessageNumber, folder, base);
                rc != 0) {
                s.err << SharedMemoryErrorText("Set Memory Error!->", rc) << '\n';
                return kPdfSetupFailed;
            }
            // The job carries the block's ticket, and the block is bound to
            // the job before its document goes: the driver writes for this
            // job only.
            if (const std::int32_t rc = s.commonMemory.Ticket(driver.ticket); rc != 0) {
                s.err << SharedMemoryErrorText("Set Memory Error!->", rc) << '\n';
                return kPdfSetupFailed;
            }
            driver.bindJob = [&s, &bindResult](const CreatedJob& job) {
                bindResult = s.commonMemory.BindJob(job);
                return bindResult;
            };
            outputFile = DriverOutputFile(outputPath.left(sep + 1), rest.left(rest.size() - 4));
            previousOutput = OutputFileIdentityOf(outputFile);
        }

        QString error;
        std::int32_t jobId = 0;
        if (!s.printProgram.Print(printer, path, QFileInfo(path).fileName(), toDriver ? &driver : nullptr, jobId,
                                  error)) {
            if (bindResult != 0) {
                s.err << SharedMemoryErrorText("Set Memory Error!->", bindResult) << '\n';
            } else {
                s.err << "tarnel: cannot hand " << path << " to the print system: " << error << '\n';
            }
            NoteJobOfFailedPrint(s, printer, jobId);
            return kPdfSetupFailed;
        }
        // A job for the driver reads its block while it runs: the block is
        // kept until the job has ended, whatever the wait mode. The job tarnel
        // created (for the driver, the one bound to the block) is the one
        // followed, by its id (and cancelled, were it given up), not another
        // user's job that came into the queue meanwhile.
        printqueue::JobWatchSettings watch = TarnelJobWatch(s, toDriver ? 1 : waitMode);
        watch.jobId = jobId;
        const auto r = printqueue::WatchNewJob(s.spooler, handle, before, s.wait, watch);
        std::int32_t result = kPrinted;
        switch (r.end) {
            case JobWatchEnd::Finished:
                break;
            case JobWatchEnd::LeftQueue:
                // Gone without a word of its end: only the page the driver
                // wrote for it can say that it printed.
                if (!toDriver) result = kPrintStepFailed;
                break;
            case JobWatchEnd::NeverAppeared:
            case JobWatchEnd::ServerSilent:
                result = kPdfSetupFailed;
                break;
            case JobWatchEnd::Deleted:
            case JobWatchEnd::Abnormal:
            case JobWatchEnd::TimedOut:
            case JobWatchEnd::Cancelled:
                result = kPrintStepFailed;
                break;
        }
        if (result != kPrinted) {
            s.err << "tarnel: the print job of " << path << ' ' << JobWatchText(r) << ServerFault(s.spooler)
                  << '\n';
        }
        SettleAbandonedJob(s, handle, r, path, toDriver);
        // Success with an output path means the page is there.
        if (result == kPrinted && toDriver) {
            const OutputFileIdentity written = OutputFileIdentityOf(outputFile);
            if (!written.regular || !written.ownAndPrivate || written == previousOutput) {
                s.err << "tarnel: the print job of " << path << " ended, but the printer driver wrote no "
                      << outputFile << '\n';
                result = kPdfSetupFailed;
            }
        }
        if (const std::int32_t rc = block.Free(); rc != 0) {
            s.err << SharedMemoryErrorText("Free Memory Error!->", rc) << '\n';
            result = kPdfSetupFailed;
        }
        return result;
    } catch (const std::exception& e) {
        s.err << "tarnel: " << e.what() << '\n';
        return kPrintStepFailed;
    } catch (...) {
        s.err << "tarnel: unexpected error while printing the PDF\n";
        return kPrintStepFailed;
    }
}

std::int32_t TarnelMain(const QStringList& args, TarnelServices& s) {
    std::int32_t result = kUnexpectedError;
    QString detail;
    try {
        TarnelCommand command;
        result = ParseCommandLine(args, command, detail);
        if (result == 0) {
            const QFileInfo file(command.documentPath);
            const QString type = DocumentType(command.documentPath);
            if (command.documentPath.isEmpty() || !file.isFile()) {
                result = kNoSuchFile;
                detail = command.documentPath;
            } else if (type == QLatin1String(".docx") || type == QLatin1String(".doc") ||
                       type == QLatin1String(".docm")) {
                result = PrintWordDoc(s, command.documentPath);
            } else if (type == QLatin1String(".xls")) {
                result = PrintExcelBook(s, command.documentPath);
            } else if (type == QLatin1String(".ppt")) {
                result = PrintPowerPointDoc(s, command.documentPath);
            } else if (type == QLatin1String(".pdf")) {
                result = PrintPdfDoc(s, command.documentPath, command.waitMode, command.outputPath);
            } else {
                result = kUnknownDocumentType;
                detail = type;
            }
        }
    } catch (const std::exception& e) {
        result = kUnexpectedError;
        detail = QString::fromLocal8Bit(e.what());
    } catch (...) {
        result = kUnexpectedError;
    }
    if (result < kUnexpectedError || result > kPdfSetupFailed) {
        if (result != kPrinted) result = kUnexpectedError;
    }
    if (s.wait.CancelRequested()) {
        // The program ends by its stop signal, not with a code; a print job
        // it leaves behind is named again.
        if (s.jobLeft > 0) {
            s.err << "tarnel: asked to stop; its files are removed, but its print job " << s.jobLeft
                  << " is left in the queue\n";
        } else if (s.jobPrinted > 0) {
            s.err << "tarnel: asked to stop; its files are removed, but its print job " << s.jobPrinted
                  << " had printed already\n";
        } else if (!s.unnamedJobOn.isEmpty()) {
            s.err << "tarnel: asked to stop; its files are removed, but the print server may have made a job of it"
                  << " that is left in the queue (`lpstat -o " << s.unnamedJobOn << "` lists it)\n";
        } else {
            s.err << "tarnel: asked to stop; what it had started is ended and its files removed\n";
        }
    } else if (result != kPrinted) {
        s.err << "tarnel: " << result << " (exit status " << ProcessExitStatus(result)
              << "): " << ExitCodeMeaning(result);
        if (!detail.isEmpty()) s.err << ": " << detail;
        s.err << '\n';
    }
    s.err.flush();
    return result;
}

}  // namespace tarnel
