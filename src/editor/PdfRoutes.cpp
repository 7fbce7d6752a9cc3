/*
 * Settles at run time how PDF base images are handled, leaving the answer in the shared editor
 * context. Settings are read and brought into range first, since the component check may still
 * raise the mode and the two probes depend on the final values.
 */
#include "editor/PdfRoutes.h"

#include "common/ErrorConvention.h"
#include "common/IniHelpers.h"
#include "common/PrintJob.h"
#include "context/EditorContext.h"

namespace {

const QString kDefaultDriverPrinter = QStringLiteral("ORVIK Tessaline");
// The mode that offers PDF base images when the component is installed.
constexpr std::int32_t kComponentPdfMode = 3;

std::int32_t ReadNumber(EditorContext& ctx, const QString& section, const QString& key) {
    std::int32_t number = 0;
    QString unused;
    Require(GetIniValue(ctx, WorkFolderPath(ctx, kPrintInfoFile), section, key, IniKind::Number, number, unused));
    return number;
}

}  // namespace

bool ReadPdfRoutes(EditorContext& ctx) {
    return Guarded(ctx, "InitFirst", [&] {
        PdfFacts& pdf = ctx.editor.pdf;
        std::int32_t unusedNumber = 0;
        QString driver;
        Require(GetIniValue(ctx, WorkFolderPath(ctx, kPrintInfoFile), QStringLiteral("Print"),
                            QStringLiteral("DrvNameTessaline"), IniKind::Text, unusedNumber, driver));
        ctx.editor.DriverPrinterName = driver.isEmpty() ? kDefaultDriverPrinter : driver;

        pdf.PdfMode = ReadNumber(ctx, QStringLiteral("PDF"), QStringLiteral("PdfMode"));
        pdf.PdfToTiffConvert = ReadNumber(ctx, QStringLiteral("PDF"), QStringLiteral("PdfToTiffConvert"));
        if (pdf.PdfToTiffConvert < 0 || pdf.PdfToTiffConvert > 1) pdf.PdfToTiffConvert = 0;
        // A negative mode passes this test unchanged; it then misses the component's default and
        // both probes, so PDF stays off.
        if (pdf.PdfMode > 4) pdf.PdfMode = 0;

        Require(CheckPDFOption(ctx, pdf.PdfOptionInstalled));
        // With the component installed, a stored 7 becomes 0 above and 3 here, so a probe still
        // runs; a stored 2 is kept.
        if (pdf.PdfMode == 0 && pdf.PdfOptionInstalled) pdf.PdfMode = kComponentPdfMode;

        // Cleared before the probe, so a skipped or failing one leaves no earlier answer standing.
        pdf.PdfDriverPresent = false;
        if (pdf.PdfToTiffConvert == 1 && pdf.PdfMode > 0) Require(CheckTSL(ctx, pdf.PdfDriverPresent));

        pdf.AcrobatReady = false;
        if (pdf.PdfMode > 0 && pdf.PdfToTiffConvert == 0 && ctx.services.pdfRenderer) {
            pdf.AcrobatReady = ctx.services.pdfRenderer->RendererInstalled();
        }
    });
}
