// A stand-in for an engine library, for the launcher tests: it records the
// arguments it was called with in the file named by VELMORA_FAKE_ENGINE_LOG
// (texts as hex, so that every byte shows) and returns the number in
// VELMORA_FAKE_ENGINE_RESULT (0 when unset). Built as libLxPreviewImage.so
// (FAKE_PREVIEW), as libLxPrintImage.so (FAKE_PRINT), and as a
// libLxPrintImage.so without the print entry (FAKE_WITHOUT_ENTRY).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void WriteHex(std::FILE* out, const char* name, const char* text) {
    std::fprintf(out, "%s=", name);
    if (text != nullptr) {
        for (const char* p = text; *p != '\0'; ++p) std::fprintf(out, "%02x", static_cast<unsigned char>(*p));
    } else {
        std::fprintf(out, "null");
    }
    std::fprintf(out, "\n");
}

std::int32_t Record(const char* engine, const char* jobFile, const char* folder, std::int32_t owner,
                    std::int32_t flags) {
    if (const char* log = std::getenv("VELMORA_FAKE_ENGINE_LOG"); log != nullptr && *log != '\0') {
        if (std::FILE* out = std::fopen(log, "a")) {
            std::fprintf(out, "engine=%s\n", engine);
            WriteHex(out, "job", jobFile);
            WriteHex(out, "folder", folder);
            std::fprintf(out, "owner=%ld\nflags=%ld\n", static_cast<long>(owner), static_cast<long>(flags));
            std::fclose(out);
        }
    }
    const char* result = std::getenv("VELMORA_FAKE_ENGINE_RESULT");
    return result != nullptr ? static_cast<std::int32_t>(std::strtol(result, nullptr, 10)) : 0;
}

}  // namespace

#if defined(FAKE_PREVIEW)
FAKE_EXPORT std::int32_t LxPreviewImage(const char* jobFile, const char* folder, std::int32_t ownerWindow,
                                        std::int32_t flags) {
    return Record("preview", jobFile, folder, ownerWindow, flags);
}
#elif defined(FAKE_PRINT)
FAKE_EXPORT std::int32_t LxPrintImage(const char* jobFile, const char* folder, std::int32_t flags) {
    return Record("print", jobFile, folder, -1, flags);
}
#elif defined(FAKE_WITHOUT_ENTRY)
// The print library's other entry only.
FAKE_EXPORT std::int32_t LxPdfToTiff(const char* pdfPath, const char* unused) {
    return Record("pdftotiff", pdfPath, unused, -1, 0);
}
#endif
