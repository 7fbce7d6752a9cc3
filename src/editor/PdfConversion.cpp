#include "editor/PdfConversion.h"

namespace {

constexpr std::int32_t kUnreadablePdf = -2;

}  // namespace

// Least version: renders nothing yet, so every PDF counts as one that
// cannot be read (the caller shows message 1206). Still missing: rendering
// page 1 to the TIFF at the route's scale.
std::int32_t ConvertPDFAcrobat(EditorContext&, const QString&, const QString&) { return kUnreadablePdf; }

// Least version: no print job is handed to the driver's queue yet, so the
// conversion fails without a message. Still missing: the job, the shared
// block that names the target and the wait on the queue.
bool ConvertTiffFromPDF(EditorContext&, const QString&) { return false; }
