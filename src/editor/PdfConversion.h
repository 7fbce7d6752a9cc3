#pragma once

#include <QString>

#include <cstdint>

struct EditorContext;

// Page 1 of the PDF `pdfPath` as the TIFF `tiffPath` through the renderer
// route: 0 when written, -2 when the PDF cannot be opened, any other value
// for a failure that has been reported.
std::int32_t ConvertPDFAcrobat(EditorContext& ctx, const QString& pdfPath, const QString& tiffPath);

// Page 1 of the PDF that BaseImagePath names as the TIFF ConvertedImagePath
// through the printer-driver route. True when the conversion ran to its end
// (the caller checks the TIFF); false after a reported failure.
bool ConvertTiffFromPDF(EditorContext& ctx, QString& pdfPath);
