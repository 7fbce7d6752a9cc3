#pragma once

// The printer-driver route's queue watch (ConvertTiffFromPDF itself is
// declared with the other route in PdfConversion.h).

#include "editor/printqueue/PrintQueue.h"

#include <QString>

struct EditorContext;

// How the route watches the driver's queue for its job: polled ten times a
// second, at most 15 s for the job to show up and 60 s for it to end.
printqueue::JobWatchSettings DriverJobWatchSettings();

// After ConvertTiffFromPDF: the page the driver wrote, when it passes the
// image check, replaces `converted` ("TEMP/dummy.tif") and `usable` is
// true. Otherwise message 1206 says why (the driver's print queue or the
// print server did not answer; the conversion failed, and how when the
// driver said; or the check's reason), the page is removed and `converted`
// stays as it was; when the print engine refused the PDF (its message has
// been shown), nothing more is said. False after an unexpected error
// (reported).
bool TakeDriverPage(EditorContext& ctx, const QString& converted, bool& usable);
