#pragma once

// Tarnel's procedures: the entry that reads the command line and chooses by
// document type, the office printing procedures and the PDF printing.

#include "printhelper/TarnelServices.h"

#include <QStringList>

#include <cstdint>

namespace tarnel {

// Runs one print request; the result code (0 or 3020..3025), with the
// reason of a failure written to services.err.
std::int32_t TarnelMain(const QStringList& args, TarnelServices& services);

// The office documents: converted to PDF by the office suite in a temporary
// folder, then handed to the print system; 0 or 3024.
std::int32_t PrintWordDoc(TarnelServices& services, const QString& path);
std::int32_t PrintExcelBook(TarnelServices& services, const QString& path);
std::int32_t PrintPowerPointDoc(TarnelServices& services, const QString& path);

// A PDF printed on the default printer and watched in its queue; with an
// output path, the file-writing driver is told the folder and base name
// first. 0, 3024 or 3025.
std::int32_t PrintPdfDoc(TarnelServices& services, const QString& path, std::int32_t waitMode,
                         const QString& outputPath);

// The document type: "." and the file name's extension in lower case ("."
// alone when there is none).
QString DocumentType(const QString& path);

// The limits tarnel runs with: those of TarnelLimits, with the time a print
// job may take to finish from the "WaitTime" setting of the registry
// (minutes; 2 when missing or below 1).
TarnelLimits ProgramLimits();

}  // namespace tarnel
