#pragma once

#include <QString>

#include <cstdint>

struct EditorContext;

// Turns the first page of the PDF into the TIFF `tiffPath` through the
// direct rendering route: 0 on success, -2 for a PDF that cannot be read,
// any other value after a failure that has been reported.
std::int32_t ConvertPDFAcrobat(EditorContext& ctx, const QString& pdfPath, const QString& tiffPath);

// Turns the PDF that BaseImagePath names into "dummy.tif" of the TEMP
// folder through the printer driver's queue. True when the conversion ran
// to its end (the caller checks the TIFF); false after a reported failure.
bool ConvertTiffFromPDF(EditorContext& ctx, const QString& unusedPath);
