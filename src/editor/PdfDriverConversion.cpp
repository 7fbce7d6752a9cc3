#include "editor/PdfConversion.h"

#include "context/EditorContext.h"

// Least version: converts nothing, so the caller's check finds no TIFF.
// Still missing: the printer-driver job and the wait for it.
bool ConvertTiffFromPDF(EditorContext& ctx, QString& pdfPath) {
    Q_UNUSED(ctx);
    Q_UNUSED(pdfPath);
    return true;
}
