#pragma once

// The printer-driver route's queue watch (ConvertTiffFromPDF itself is
// declared with the other route in PdfConversion.h).

#include "editor/printqueue/PrintQueue.h"

// How the route watches the driver's queue for its job: polled ten times a
// second, at most 15 s for the job to show up and 60 s for it to end.
printqueue::JobWatchSettings DriverJobWatchSettings();
