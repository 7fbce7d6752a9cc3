#pragma once

#include <QByteArray>

#include <tiffio.h>

// Opens a TIFF file through libtiff ("r" or "w", as TIFFOpen takes) with its
// errors and warnings kept off stderr: the callers report a failure their
// own way. nullptr when the file cannot be opened.
TIFF* OpenTiffSilently(const QByteArray& fileName, const char* mode);
