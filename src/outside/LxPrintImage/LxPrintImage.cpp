// The print engine: prints the page of a print job (the base image with
// every field of its layout) on the default printer at the page's paper
// size, and returns when the page has been handed to the spooler. Texts come
// in code page 932.

#include "EngineReport.h"
#include "LayoutPage.h"
#include "TsComMem.h"

#include "platform/system/CodePage.h"
#include "platform/system/CupsConnection.h"
#include "platform/system/IniStore.h"
#include "platform/system/RegistryStore.h"

#include <QFile>
#include <QFileInfo>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <chrono>
#include <cstdint>
#include <dlfcn.h>

#define LX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The messages LxPdfToTiff answers with: the PDF is missing; the driver's
// queue is not there or takes no jobs; the print server cannot be reached;
// it did not answer in time or sent an answer that cannot be read; the job
// could not be handed over.
constexpr std::int32_t kMissingFileMessage = 1219;
constexpr std::int32_t kNoDriverMessage = 5012;
constexpr std::int32_t kServerUnreachableMessage = 5013;
constexpr std::int32_t kServerSilentMessage = 5014;
constexpr std::int32_t kUnusableImageMessage = 1206;

// The message that names a print server at fault: one that cannot be
// reached (`unreachable`, CupsServerUnreachable), unless it broke off an
// answer it had begun, which is one that did not answer readably.
std::int32_t ServerFaultMessage(bool unreachable, const CupsWaitLimit& limit) {
    return unreachable && limit.Fault() != CupsWaitLimit::AnswerFault::CutShort ? kServerUnreachableMessage
                                                                                : kServerSilentMessage;
}

// The driver's printer as the editor knows it, the same way it reads it.
QString DriverQueueName() {
    const QString fallback = QStringLiteral("ORVIK Tessaline");
    const RegistryStore registry(RegistryStore::DefaultFile());
    const auto value = registry.QueryValue(HKEY_LOCAL_MACHINE,
                                           QStringLiteral("SOFTWARE\\ORVIK\\PelmaSolution\\Velmora"),
                                           QStringLiteral("DataPath"));
    if (!value) return fallback;
    const qsizetype nul = value->indexOf('\0');
    const QString workFolder = CodePage::FromSystem(nul < 0 ? *value : value->left(nul)).trimmed();
    QFile file(workFolder + QStringLiteral("/PrintInfo.ini"));
    if (workFolder.isEmpty() || !file.open(QIODevice::ReadOnly)) return fallback;
    const QString name = IniDocument::Parse(file.readAll())
                             .Value(QStringLiteral("Print"), QStringLiteral("DrvNameTessaline"))
                             .value_or(QString());
    return name.isEmpty() ? fallback : name;
}

// How long the engine tries to reach the scheduler to say why it has no
// printer.
constexpr int kConnectMs = 5000;

// Why there is no default printer to print on, in words: the scheduler
// cannot be reached, the printer named as the default is not there, or no
// printer is the default.
QString NoPrinterReason() {
    const char* server = cupsServer();
    http_t* http = httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr);
    if (http == nullptr) {
        return QStringLiteral("印刷サーバー (CUPS: %1) に接続できません。").arg(QString::fromLocal8Bit(server));
    }
    httpClose(http);
    QByteArray named = qgetenv("LPDEST");
    if (named.isEmpty()) named = qgetenv("PRINTER");
    if (!named.isEmpty()) return QStringLiteral("プリンター「%1」がありません。").arg(QString::fromLocal8Bit(named));
    return QStringLiteral("既定のプリンターがありません。");
}

QString Refused(const QPrinterInfo& destination) {
    return QStringLiteral("プリンター「%1」が印刷を受け付けませんでした。").arg(destination.printerName());
}

// 0 when the page went to the spooler, else a LayoutPage::Failure with
// `reason` saying what failed. `leftOut` says which fields of the layout the
// page leaves out; empty when it holds them all.
LayoutPage::Failure PrintPage(const QString& jobFile, const QString& folder, QString& reason, QString& leftOut) {
    using LayoutPage::Failure;
    LayoutPage::EnsureApplication();
    LayoutPage::Problem problem;
    const auto page = LayoutPage::Load(jobFile, folder, problem);
    if (!page) {
        reason = LayoutPage::Describe(problem);
        return problem.failure;
    }
    leftOut = page->LeftOut();

    // Qt's printing reaches the server through libcups, which would take
    // such a socket path cut short and print on whatever listens there.
    if (!CupsServerAddressFault().isEmpty()) {
        reason = QStringLiteral("印刷サーバーのソケットのパス %1 は、ソケットのアドレスに入る %2 バイトより長いため使えません。")
                     .arg(QString::fromLocal8Bit(cupsServer()))
                     .arg(kLongestCupsSocketPath);
        return Failure::Printer;
    }
    const QPrinterInfo destination = QPrinterInfo::defaultPrinter();
    if (destination.isNull()) {
        reason = NoPrinterReason();
        return Failure::Printer;
    }
    QPrinter printer(destination, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Velmora"));
    printer.setColorMode(QPrinter::Color);
    printer.setFullPage(true);
    const QSizeF mm = page->SizeMm();
    const QPageSize size(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (printer.setPageLayout(layout)) {
        if (!page->Prepare(printer.resolution())) {
            reason = LayoutPage::Describe({Failure::Fields, QString()});
            return Failure::Fields;
        }
        QPainter painter;
        if (painter.begin(&printer)) {
            page->Paint(painter, printer.resolution());
            // Ending the painter hands the job to the spooler.
            if (painter.end()) return Failure::None;
        }
    }
    reason = Refused(destination);
    return Failure::Printer;
}

}  // namespace

// `flags` are the caller's. 0 when printed, else the reason it was not
// (LayoutPage::Failure), after a message that says what failed, owned by the
// calling program's main window. A page printed without fields of its
// layout that were left out is still printed (0), after a message of the
// same kind that says which.
LX_EXPORT std::int32_t LxPrintImage(const char* jobFile, const char* folder, std::int32_t flags) {
    Q_UNUSED(flags);
    LayoutPage::Failure failure = LayoutPage::Failure::JobFile;
    QString reason = LayoutPage::Describe({failure, QString()});
    QString leftOut;
    try {
        if (jobFile != nullptr && folder != nullptr) {
            failure = PrintPage(CodePage::FromSystem(QByteArray(jobFile)), CodePage::FromSystem(QByteArray(folder)),
                                reason, leftOut);
        }
    } catch (...) {
        failure = LayoutPage::Failure::Printer;
        reason = LayoutPage::Describe({failure, QString()});
    }
    if (failure != LayoutPage::Failure::None) {
        LayoutPage::ReportFailure("LxPrintImage", QStringLiteral("印刷"),
                                  QStringLiteral("印刷できませんでした。\n") + reason, 0);
    } else if (!leftOut.isEmpty()) {
        // The page went to the printer without them: still a page printed.
        LayoutPage::ReportNotice("LxPrintImage", QStringLiteral("印刷"),
                                 leftOut + QStringLiteral("\n印刷したページには、読み込んだフィールドだけがあります。"), 0);
    }
    return static_cast<std::int32_t>(failure);
}

namespace {

// How long the scheduler has for a whole hand-off: the look-up of the
// queue and the job's submission.
constexpr std::chrono::seconds kSchedulerAnswer{60};

// The calling process's shared block for the driver, through the
// shared-block library the caller has loaded: the ticket of the block it
// created last, and the binding of that block to the job made for it.
class DriverBlock {
public:
    DriverBlock() : library_(dlopen("libTsComMem.so", RTLD_LAZY | RTLD_NOLOAD)) {
        if (library_ == nullptr) return;
        using TicketEntry = std::int32_t (*)(char*, std::int32_t);
        const auto ticketEntry = reinterpret_cast<TicketEntry>(dlsym(library_, "TSLGetCommonMemoryTicket"));
        bind_ = reinterpret_cast<BindEntry>(dlsym(library_, "TSLSetCommonMemoryJob"));
        QByteArray ticket(TSL_TICKET_BYTES, '\0');
        if (ticketEntry != nullptr && ticketEntry(ticket.data(), TSL_TICKET_BYTES) == 0) {
            ticket_ = QByteArray(ticket.constData());
        }
    }
    ~DriverBlock() {
        if (library_ != nullptr) dlclose(library_);
    }
    DriverBlock(const DriverBlock&) = delete;
    DriverBlock& operator=(const DriverBlock&) = delete;

    // Empty when the caller has no block (the driver then writes nothing
    // for the job).
    const QByteArray& Ticket() const { return ticket_; }
    bool Bind(const CreatedJob& job) const {
        return bind_ != nullptr && job.documentDigest.size() == TSL_DIGEST_BYTES &&
               bind_(job.id, job.scheduler.constData(),
                     reinterpret_cast<const unsigned char*>(job.documentDigest.constData())) == 0;
    }

private:
    using BindEntry = std::int32_t (*)(std::int32_t, const char*, const unsigned char*);
    void* library_;
    BindEntry bind_ = nullptr;
    QByteArray ticket_;
};

}  // namespace

// Hands the PDF `pdfPath` to the file-writing printer driver's queue and
// returns once the scheduler has taken the job; the job carries the ticket
// of the caller's shared block, the block is bound to the job before the
// job's document is sent, and the driver writes the page where that block
// says. The queue is the printer named by "DrvNameTessaline" in
// "PrintInfo.ini" of the work folder. The scheduler has 60 s for the whole
// hand-off; a job it did not take wholly in that time is cancelled. 0 when
// the job was taken, else the number of the message that says why not.
LX_EXPORT std::int32_t LxPdfToTiff(const char* pdfPath, const char* unused) {
    Q_UNUSED(unused);
    if (pdfPath == nullptr) return kMissingFileMessage;
    try {
        const QString pdf = CodePage::FromSystem(QByteArray(pdfPath));
        if (!QFileInfo(pdf).isFile()) return kMissingFileMessage;
        const QByteArray queue = DriverQueueName().toUtf8();
        // A queue that is not there is told apart before the job is sent:
        // the scheduler's answer to a job for it names no such case.
        CupsWaitLimit limit(kSchedulerAnswer);
        limit.Start();
        http_t* http = ConnectToCupsServer(limit);
        const bool queueThere = http != nullptr && CupsQueueExists(http, queue);
        // A server that did not tell is named, never taken for one without
        // the queue.
        // No connection at all (nothing listens, or an address that cannot
        // be used) is a server that cannot be reached.
        const std::int32_t serverFault =
            CupsServerFault(http, limit).isEmpty()
                ? 0
                : ServerFaultMessage(http == nullptr || CupsServerUnreachable(http, limit), limit);
        if (http != nullptr) httpClose(http);
        if (serverFault != 0) return serverFault;
        if (!queueThere) return kNoDriverMessage;
        // The job carries the block's ticket, and the block is bound to the
        // job before its document goes: the driver writes for this job only.
        const DriverBlock block;
        QList<std::pair<QByteArray, QByteArray>> options;
        BeforeJobDocument bind;
        if (!block.Ticket().isEmpty()) {
            options.append({QByteArray(TSL_TICKET_OPTION), block.Ticket()});
            bind = [&block](const CreatedJob& job, QString& error) {
                if (block.Bind(job)) return true;
                error = QStringLiteral("the shared block cannot be bound to job %1").arg(job.id);
                return false;
            };
        }
        const CupsSubmission submitted =
            SubmitFileToCups(queue, pdf, QFileInfo(pdf).fileName().toUtf8(), options, bind, limit);
        if (submitted.submitted) return 0;
        if (submitted.serverSilent) return ServerFaultMessage(submitted.serverUnreachable, limit);
        if (submitted.jobId == 0 && (submitted.refusal == IPP_STATUS_ERROR_NOT_FOUND ||
                                     submitted.refusal == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)) {
            return kNoDriverMessage;
        }
        return kUnusableImageMessage;
    } catch (...) {
        return kUnusableImageMessage;
    }
}
