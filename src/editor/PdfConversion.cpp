#include "editor/PdfConversion.h"

#include "context/EditorContext.h"

// Least version: reports every PDF as one that cannot be opened. Still
// missing: rendering page 1 into the TIFF.
std::int32_t ConvertPDFAcrobat(EditorContext& ctx, const QString& pdfPath, const QString& tiffPath) {
    Q_UNUSED(ctx);
    Q_UNUSED(pdfPath);
    Q_UNUSED(tiffPath);
    return -2;
}
