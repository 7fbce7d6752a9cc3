// The print engine: prints the page of a print job (the base image with
// every field of its layout) on the default printer at the page's paper
// size, and returns when the page has been handed to the spooler. Texts come
// in code page 932.

#include "LayoutPage.h"

#include "platform/system/CodePage.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdint>

#define LX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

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

// Least version: the PDF base image cannot be turned into a TIFF through the
// printer driver yet; answers with the image message. Still missing: the
// page printed to the driver's queue.
LX_EXPORT std::int32_t LxPdfToTiff(const char* pdfPath, const char* unused) {
    Q_UNUSED(pdfPath);
    Q_UNUSED(unused);
    return 1206;
}
