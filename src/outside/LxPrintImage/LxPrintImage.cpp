// The print engine: prints the page of a print job (the base image with
// every field of its layout) on the default printer at the page's paper
// size, and returns when the page has been handed to the spooler. Texts come
// in code page 932.

#include "LayoutPage.h"
#include "TsComMem.h"

#include "platform/system/CodePage.h"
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

#include <cstdint>
#include <dlfcn.h>

#define LX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The messages LxPdfToTiff answers with: the PDF is missing; the driver's
// queue is not there or takes no jobs; the job could not be handed over.
constexpr std::int32_t kMissingFileMessage = 1219;
constexpr std::int32_t kNoDriverMessage = 5012;
constexpr std::int32_t kUnusableImageMessage = 1206;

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

// 0 when the page went to the spooler, else a LayoutPage::Failure.
std::int32_t PrintPage(const QString& jobFile, const QString& folder) {
    LayoutPage::EnsureApplication();
    LayoutPage::Failure failure = LayoutPage::Failure::None;
    const auto page = LayoutPage::Load(jobFile, folder, failure);
    if (!page) return static_cast<std::int32_t>(failure);

    const QPrinterInfo destination = QPrinterInfo::defaultPrinter();
    if (destination.isNull()) return static_cast<std::int32_t>(LayoutPage::Failure::Printer);
    QPrinter printer(destination, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Velmora"));
    printer.setColorMode(QPrinter::Color);
    printer.setFullPage(true);
    const QSizeF mm = page->SizeMm();
    const QPageSize size(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!printer.setPageLayout(layout)) return static_cast<std::int32_t>(LayoutPage::Failure::Printer);

    if (!page->Prepare(printer.resolution())) return static_cast<std::int32_t>(LayoutPage::Failure::Fields);
    QPainter painter;
    if (!painter.begin(&printer)) return static_cast<std::int32_t>(LayoutPage::Failure::Printer);
    page->Paint(painter, printer.resolution());
    // Ending the painter hands the job to the spooler.
    if (!painter.end()) return static_cast<std::int32_t>(LayoutPage::Failure::Printer);
    return 0;
}

}  // namespace

// `flags` are the caller's. 0 when printed, else the reason it was not.
LX_EXPORT std::int32_t LxPrintImage(const char* jobFile, const char* folder, std::int32_t flags) {
    Q_UNUSED(flags);
    if (jobFile == nullptr || folder == nullptr) return static_cast<std::int32_t>(LayoutPage::Failure::JobFile);
    try {
        return PrintPage(CodePage::FromSystem(QByteArray(jobFile)), CodePage::FromSystem(QByteArray(folder)));
    } catch (...) {
        return static_cast<std::int32_t>(LayoutPage::Failure::Printer);
    }
}

namespace {

// The ticket of the shared block this process created last for the driver,
// from the shared-block library the caller has loaded; empty when it has
// none (the driver then writes nothing for the job).
QByteArray CurrentDriverTicket() {
    void* library = dlopen("libTsComMem.so", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) return QByteArray();
    using Entry = std::int32_t (*)(char*, std::int32_t);
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "TSLGetCommonMemoryTicket"));
    QByteArray ticket(TSL_TICKET_BYTES, '\0');
    const bool got = entry != nullptr && entry(ticket.data(), TSL_TICKET_BYTES) == 0;
    dlclose(library);
    return got ? QByteArray(ticket.constData()) : QByteArray();
}

}  // namespace

// Hands the PDF `pdfPath` to the file-writing printer driver's queue and
// returns once the scheduler has taken the job; the job carries the ticket
// of the caller's shared block, and the driver writes the page where that
// block says. The queue is the printer named by
// "DrvNameTessaline" in "PrintInfo.ini" of the work folder. 0 when the job
// was taken, else the number of the message that says why not.
LX_EXPORT std::int32_t LxPdfToTiff(const char* pdfPath, const char* unused) {
    Q_UNUSED(unused);
    if (pdfPath == nullptr) return kMissingFileMessage;
    try {
        const QString pdf = CodePage::FromSystem(QByteArray(pdfPath));
        if (!QFileInfo(pdf).isFile()) return kMissingFileMessage;
        const QByteArray queue = DriverQueueName().toUtf8();
        // A queue that is not there is told apart before the job is sent:
        // the scheduler's answer to a job for it names no such case.
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
        if (dest == nullptr) return kNoDriverMessage;
        cupsFreeDests(1, dest);
        const QByteArray ticket = CurrentDriverTicket();
        cups_option_t* options = nullptr;
        const int optionCount =
            ticket.isEmpty() ? 0 : cupsAddOption(TSL_TICKET_OPTION, ticket.constData(), 0, &options);
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(pdf).constData(),
                                       QFileInfo(pdf).fileName().toUtf8().constData(), optionCount, options);
        cupsFreeOptions(optionCount, options);
        if (job > 0) return 0;
        const ipp_status_t status = cupsLastError();
        return status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS
                   ? kNoDriverMessage
                   : kUnusableImageMessage;
    } catch (...) {
        return kUnusableImageMessage;
    }
}
