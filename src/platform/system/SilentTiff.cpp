/*
 * Opens TIFF files with message handlers that swallow what libtiff reports.
 */
#include "platform/system/SilentTiff.h"

#include <cstdarg>

namespace {

int IgnoreTiffMessage(TIFF*, void*, const char*, const char*, va_list) {
    return 1;  // handled: nothing goes to stderr
}

}  // namespace

TIFF* OpenTiffSilently(const QByteArray& fileName, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    // Set through the open options, the handlers apply to this file alone and leave libtiff's
    // global ones untouched.
    TIFFOpenOptionsSetErrorHandlerExtR(options, IgnoreTiffMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreTiffMessage, nullptr);
    TIFF* tiff = TIFFOpenExt(fileName.constData(), mode, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}
