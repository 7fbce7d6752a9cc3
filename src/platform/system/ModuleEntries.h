#pragma once

// The modules the editor loads only when it first needs them, so that their
// libraries (poppler, libcups) are not mapped at start. Each lies beside the
// program as lib<name>.so and exports C entries that make an object of one
// of the program's interfaces; the caller owns it. The modules stay loaded
// to the end of the process.

#include <QDir>
#include <QString>

#include <functional>

class PdfRenderer;
class PrinterList;
namespace printqueue {
class Spooler;
}

// The PDF page renderer (poppler).
inline constexpr char kPdfRendererModule[] = "velmora_poppler";
inline constexpr char kPdfRendererEntry[] = "VelmoraCreatePdfRenderer";
// `paintPending` is called while a page renders (may be empty); a rendering
// longer than `limitMs` milliseconds is stopped.
using PdfRendererFactory = PdfRenderer* (*)(const std::function<void()>* paintPending, long long limitMs);

// The CUPS spooler and printer list. The spooler's server has
// `answerLimitMs` milliseconds to answer each request.
inline constexpr char kCupsModule[] = "velmora_cups";
inline constexpr char kSpoolerEntry[] = "VelmoraCreateSpooler";
inline constexpr char kPrinterListEntry[] = "VelmoraCreatePrinterList";
using SpoolerFactory = printqueue::Spooler* (*)(long long answerLimitMs);
using PrinterListFactory = PrinterList* (*)();
// Puts into `applyElsewhere` a function that gives the thread that calls it
// the CUPS client settings (server, port, user, encryption) that the thread
// calling the entry has now: libcups keeps them for each thread
// (CupsThreadSettings).
inline constexpr char kThreadSettingsEntry[] = "VelmoraCupsThreadSettings";
using ThreadSettingsEntry = void (*)(std::function<void()>* applyElsewhere);

// The file of module `name` in `folder`.
inline QString ModuleFile(const QString& folder, const char* name) {
    return QDir(folder).filePath(QStringLiteral("lib") + QLatin1String(name) + QStringLiteral(".so"));
}
