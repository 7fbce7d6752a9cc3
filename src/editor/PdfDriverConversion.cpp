// The printer-driver route of a PDF base image: the driver is told through
// the shared block where the page goes, the PDF is handed to the print
// engine, and the driver's queue is watched until the job has ended. Every
// wait is bounded; while it waits only paint events run. The page is written
// beside "dummy.tif" under a name of its own and replaces it only once it
// has passed the image check, so a failed conversion leaves the page on
// show and its file as they were.

#include "editor/PdfConversion.h"
#include "editor/PdfDriverConversion.h"

#include "common/ErrorConvention.h"
#include "common/FileOpenDialog.h"
#include "common/IniHelpers.h"
#include "common/Messages.h"
#include "context/EditorContext.h"
#include "editor/PrintHandOff.h"
#include "editor/printqueue/PrintQueue.h"
#include "platform/controls/CursorCodes.h"
#include "platform/system/CodePage.h"
#include "platform/system/SharedMemoryLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <cstdio>

namespace {

// The window message the driver is given with the block; the editor does
// not handle it.
constexpr std::int32_t kDriverMessageNumber = 1124;
const QString kConvertedFolder = QStringLiteral("TEMP");
// The driver writes the page as "<name>.tif" here; it becomes "dummy.tif".
const QString kPendingBaseName = QStringLiteral("dummy.converting");
// Why the page is missing, as message 1206 says it: the driver's queue did
// not answer in time; or the conversion failed, and how.
const QString kQueueSilent = QStringLiteral("PDF 変換用のプリンタの印刷キューが応答しませんでした。");
const QString kDriverConversionFailed = QStringLiteral("PDF の変換に失敗しました。");
const QString kDriverServerSilent = QStringLiteral("印刷サーバーが応答しませんでした。");
const QString kDriverJobNeverCame = QStringLiteral("変換用のプリンタに印刷ジョブが届きませんでした。");
const QString kDriverJobFailed = QStringLiteral("変換用のプリンタのジョブがエラーで終わりました。");
const QString kDriverNoPageWritten = QStringLiteral("変換用のプリンタがページを書き出しませんでした。");
const QString kDriverJobDeleted = QStringLiteral("変換用のプリンタのジョブは印刷サーバーで取り消されました。");
// A job the wait gave up on that the print server cancelled: its id.
const QString kDriverJobCancelled = QStringLiteral("変換用のプリンタのジョブ %1 を取り消しました。");
// A job the wait gave up on that the print server would not cancel: its id
// and the server's words.
const QString kDriverJobNotCancelled = QStringLiteral("変換用のプリンタのジョブ %1 を取り消せませんでした（%2）。");
// The wait after the driver's job before its page is read.
constexpr unsigned long kAfterDriverMs = 500;

template <class Service>
Service& Need(const std::unique_ptr<Service>& service) {
    if (!service) Raise(VbError::ObjectRequired);
    return *service;
}

// The hourglass and the conversion flag, from the start to every way out.
class ConvertingScope {
public:
    explicit ConvertingScope(EditorContext& ctx)
        : ctx_(ctx), pointer_(ctx.frmMain.window.MousePointer()) {
        ctx_.frmMain.window.SetMousePointer(CursorCode::Hourglass);
        ctx_.editor.reentry.PdfConverting = true;
    }
    ~ConvertingScope() {
        ctx_.frmMain.window.SetMousePointer(pointer_);
        ctx_.editor.reentry.PdfConverting = false;
    }
    ConvertingScope(const ConvertingScope&) = delete;
    ConvertingScope& operator=(const ConvertingScope&) = delete;

private:
    EditorContext& ctx_;
    std::int16_t pointer_;
};

void ShowBlockError(EditorContext& ctx, const char* what, std::int32_t rc) {
    Need(ctx.services.messageBoxes).ShowError(kProgramTitle, SharedMemoryErrorText(what, rc));
}

// The shared block of one conversion: released on every way out. Free()
// is the release whose result the conversion reports; the destructor
// releases a block that an early way out left behind.
class SharedBlock {
public:
    explicit SharedBlock(SharedMemoryLibrary& library) : library_(library) {}
    ~SharedBlock() {
        if (created_) {
            try {
                library_.TSLFreeCommonMemory(handle_);
            } catch (...) {
                // Already on a way out with its own report.
            }
        }
    }
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    std::int32_t Create() {
        const std::int32_t rc = library_.TSLCreateCommonMemory(handle_);
        created_ = rc == 0;
        return rc;
    }
    std::int32_t Free() {
        if (!created_) return 0;
        created_ = false;
        return library_.TSLFreeCommonMemory(handle_);
    }
    bool Created() const { return created_; }

private:
    SharedMemoryLibrary& library_;
    std::int32_t handle_ = 0;
    bool created_ = false;
};

// The driver's printer, closed on every way out.
class OpenedPrinter {
public:
    OpenedPrinter(printqueue::Spooler& spooler, const QString& name)
        : spooler_(spooler), handle_(spooler.OpenPrinter(name)) {}
    ~OpenedPrinter() {
        if (handle_ != 0) spooler_.ClosePrinter(handle_);
    }
    OpenedPrinter(const OpenedPrinter&) = delete;
    OpenedPrinter& operator=(const OpenedPrinter&) = delete;
    printqueue::PrinterHandle Handle() const { return handle_; }

private:
    printqueue::Spooler& spooler_;
    printqueue::PrinterHandle handle_;
};

// Why the driver's job gave no page, as its watch saw it, with the driver's
// own word on a failed job when the spooler keeps it; empty when the job
// ended well.
QString DriverFailureReason(printqueue::Spooler& spooler, printqueue::PrinterHandle printer,
                            const printqueue::JobWatchResult& watched) {
    using printqueue::JobWatchEnd;
    switch (watched.end) {
        case JobWatchEnd::Finished:
        case JobWatchEnd::LeftQueue:
            // Only the page can tell whether a job gone from the queue
            // printed.
            return QString();
        case JobWatchEnd::Deleted:
            return kDriverConversionFailed + kDriverJobDeleted;
        case JobWatchEnd::TimedOut:
        case JobWatchEnd::Cancelled:
            return kQueueSilent;
        case JobWatchEnd::ServerSilent:
            return kDriverConversionFailed + kDriverServerSilent;
        case JobWatchEnd::NeverAppeared:
            return kDriverConversionFailed + kDriverJobNeverCame;
        case JobWatchEnd::Abnormal: {
            const QString why = watched.job ? spooler.JobStatusText(printer, watched.job->JobId) : QString();
            QString reason = kDriverConversionFailed + kDriverJobFailed;
            if (!why.isEmpty()) reason.insert(reason.size() - 1, QStringLiteral("（%1）").arg(why));
            return reason;
        }
    }
    return kDriverConversionFailed;
}

QString PendingPagePath(const EditorContext& ctx) {
    return WorkFolderPath(ctx, kConvertedFolder) + u'/' + kPendingBaseName + QStringLiteral(".tif");
}

}  // namespace

printqueue::JobWatchSettings DriverJobWatchSettings() {
    using namespace std::chrono_literals;
    printqueue::JobWatchSettings settings;
    // Only a printed or deleted job counts as ended.
    settings.mode = 1;
    // As long as fifteen one-second waits for the job to show up, but
    // polled ten times a second so the page is taken as soon as it is there.
    settings.appearLimit = 15s;
    settings.pollInterval = 100ms;
    // A job that stays paused or stuck ends the wait here; the caller's
    // image check then finds no page.
    settings.finishLimit = 60s;
    return settings;
}

bool ConvertTiffFromPDF(EditorContext& ctx, QString& pdfPath) {
    Q_UNUSED(pdfPath);  // the hand-off prints the file BaseImagePath names
    return Guarded(ctx, "ConvertTiffFromPDF", [&]() -> bool {
        const ConvertingScope converting(ctx);
        SharedMemoryLibrary& memory = Need(ctx.services.sharedMemory);
        printqueue::Spooler& spooler = Need(ctx.services.spooler);
        printqueue::QueueWaitHost& wait = Need(ctx.services.conversionWait);

        SharedBlock block(memory);
        if (const std::int32_t rc = block.Create(); rc != 0) ShowBlockError(ctx, "Create Memory Error!->", rc);

        // A page an earlier conversion left behind is not taken for this one.
        const QString folder = WorkFolderPath(ctx, kConvertedFolder);
        const QString pending = PendingPagePath(ctx);
        bool exists = false;
        Require(CheckFileExist(ctx, pending, exists));
        if (exists && !QFile::remove(pending)) Raise(VbError::PermissionDenied);
        ctx.editor.pdf.DriverFailure.clear();
        ctx.editor.pdf.HandOffRefused = false;

        // The folder always ends in exactly one separator.
        QString announced = folder;
        while (announced.endsWith(u'/')) announced.chop(1);
        announced += u'/';
        const QByteArray folderText = CodePage::ToSystem(announced);
        const QByteArray baseText = CodePage::ToSystem(kPendingBaseName);
        if (const std::int32_t rc = memory.TSLSetCommonMemory(MainWindowHandle(ctx), kDriverMessageNumber,
                                                              folderText.constData(), baseText.constData());
            rc != 0) {
            ShowBlockError(ctx, "Set Memory Error!->", rc);
        }

        // The queue before the hand-off, so that the new job is told apart.
        const OpenedPrinter printer(spooler, ctx.editor.DriverPrinterName);
        std::vector<printqueue::JOB_INFO_1> before;
        std::int32_t count = 0;
        bool direct = false;
        printqueue::GetPrinterJobs(spooler, printer.Handle(), before, count, direct);

        bool started = false;
        if (!KickDllProc(ctx, HandOffKind::PdfToTiff, started)) return false;

        // The job the hand-off bound to the block is the one watched, by its
        // id (and cancelled, were it given up), not another user's job that
        // came into the queue meanwhile; without one bound, the new job of
        // the queue. A binding the library refused is told as the block's
        // other failures are.
        printqueue::JobWatchSettings watch = DriverJobWatchSettings();
        std::int32_t boundJob = 0;
        const std::int32_t binding = memory.TSLGetCommonMemoryJob(boundJob);
        if (binding == 0 && boundJob > 0) watch.jobId = boundJob;
        if (binding != 0 && block.Created()) ShowBlockError(ctx, "Set Memory Error!->", binding);
        // A PDF the print engine refused (its message, and a refused
        // binding's reason, have been shown) sends the driver no job: there
        // is nothing to wait for.
        if (ctx.editor.pdf.HandOffRefused) {
            if (const std::int32_t rc = block.Free(); rc != 0) ShowBlockError(ctx, "Free Memory Error!->", rc);
            return true;
        }
        const printqueue::JobWatchResult watched =
            printqueue::WatchNewJob(spooler, printer.Handle(), before, wait, watch);
        ctx.editor.pdf.DriverFailure = DriverFailureReason(spooler, printer.Handle(), watched);
        // What became of a job given up is said: cancelled, or left with
        // the server's words.
        QString refusal;
        if (!printqueue::CancelAbandonedJob(spooler, printer.Handle(), watched, refusal)) {
            ctx.editor.pdf.DriverFailure += kDriverJobNotCancelled.arg(watched.job->JobId).arg(refusal);
        } else if (printqueue::IsAbandoned(watched)) {
            ctx.editor.pdf.DriverFailure += kDriverJobCancelled.arg(watched.job->JobId);
        }

        if (const std::int32_t rc = block.Free(); rc != 0) ShowBlockError(ctx, "Free Memory Error!->", rc);
        return true;
    });
}

bool TakeDriverPage(EditorContext& ctx, const QString& converted, bool& usable) {
    usable = false;
    return Guarded(ctx, "TakeDriverPage", [&] {
        // The print engine's refusal of the PDF has been told; a page some
        // other job wrote is not taken for it.
        if (ctx.editor.pdf.HandOffRefused) {
            QFile::remove(PendingPagePath(ctx));
            return;
        }
        // The driver closes the file a moment after its job ends.
        QThread::msleep(kAfterDriverMs);
        const QString pending = PendingPagePath(ctx);
        bool passed = false;
        QString reason = ctx.editor.pdf.DriverFailure;
        if (reason.isEmpty()) {
            Require(CheckImageFile(ctx, pending, true, passed, reason));
            // The file missing is the conversion's failure, not the chosen
            // file's.
            if (!passed && !QFileInfo::exists(pending)) reason = kDriverConversionFailed + kDriverNoPageWritten;
        }
        if (!passed) {
            QFile::remove(pending);
            Require(ShowMessage(ctx, MessageNo::ImageUnusable, ctx.common.MsgResult, kProgramTitle, reason,
                                MainWindowHandle(ctx)));
            return;
        }
        // In one step, so that "dummy.tif" is always a whole page.
        if (std::rename(QFile::encodeName(pending).constData(), QFile::encodeName(converted).constData()) != 0) {
            Raise(VbError::PermissionDenied);
        }
        usable = true;
    });
}
