#pragma once

#include <QString>

struct EditorContext;

// Writes the print-job file for the print, preview and thumbnail engines:
// one drawing, the layout `layoutName` over the image `fileName`. The file
// takes the mode of `modeOf` when that is given (the layout file the job is
// made from), and is readable by its writer alone until it is whole; it is
// written anew before each use, so it is not flushed to disk.
bool WriteTempXMLFile(EditorContext& ctx, const QString& path, const QString& layoutName,
                      const QString& fileName, const QString& modeOf = QString());

// The installation's version and build number ("" when not recorded).
bool GetVersion(EditorContext& ctx, QString& version);
bool GetBuild(EditorContext& ctx, QString& build);

// Whether the optional PDF component is installed.
bool CheckPDFOption(EditorContext& ctx, bool& installed);

// Whether the printer of the PDF/TIFF printer driver (DriverPrinterName) is
// installed: a printer whose name the print server takes for it (the same
// name, its ASCII letters in any case, as the server finds a destination).
bool CheckTSL(EditorContext& ctx, bool& installed);
