/*
 * Binds the preview and print libraries when they are first needed and calls their C entries
 * through function pointers. LxPrintImage and LxPdfToTiff share the library kept in print_, so
 * whichever runs first loads it for both. Only LxPdfToTiff can be run through handOff_.
 */
#include "platform/system/ImageEngines.h"

#include "common/Errors.h"

#include <QDir>

DynamicImageEngines::DynamicImageEngines(QString folder, StepRunner handOff)
    : folder_(std::move(folder)), handOff_(std::move(handOff)) {}

// A failed load leaves `library` empty, so the next call searches again. The error names the
// library even when it was loaded and only the entry is missing.
QFunctionPointer DynamicImageEngines::Resolve(std::unique_ptr<QLibrary>& library, const QString& name,
                                              const char* entry) {
    if (!library) {
        for (const QString& file : {QDir(folder_).filePath(QStringLiteral("lib") + name), name}) {
            auto lib = std::make_unique<QLibrary>(file);
            if (lib->load()) {
                library = std::move(lib);
                break;
            }
        }
    }
    QFunctionPointer function = library ? library->resolve(entry) : nullptr;
    if (function == nullptr) {
        throw RuntimeError{VbError::FileNotFound,
                           QStringLiteral("DLL '") + name + QStringLiteral("' が見つかりません。")};
    }
    return function;
}

std::int32_t DynamicImageEngines::LxPreviewImage(const char* jobFile, const char* folder,
                                                 std::int32_t ownerWindow, std::int32_t flags) {
    using Entry = std::int32_t (*)(const char*, const char*, std::int32_t, std::int32_t);
    // The cast is unchecked, so Entry has to match the library's C declaration.
    return reinterpret_cast<Entry>(Resolve(preview_, QStringLiteral("LxPreviewImage"), "LxPreviewImage"))(
        jobFile, folder, ownerWindow, flags);
}

std::int32_t DynamicImageEngines::LxPrintImage(const char* jobFile, const char* folder,
                                               std::int32_t flags) {
    using Entry = std::int32_t (*)(const char*, const char*, std::int32_t);
    return reinterpret_cast<Entry>(Resolve(print_, QStringLiteral("LxPrintImage"), "LxPrintImage"))(
        jobFile, folder, flags);
}

std::int32_t DynamicImageEngines::LxPdfToTiff(const char* pdfPath, const char* unused) {
    using Entry = std::int32_t (*)(const char*, const char*);
    // Resolved before the hand-off, so that a missing library throws here and not inside the step.
    const auto entry = reinterpret_cast<Entry>(Resolve(print_, QStringLiteral("LxPrintImage"), "LxPdfToTiff"));
    if (!handOff_) return entry(pdfPath, unused);
    std::int32_t result = 0;
    // The step refers to locals of this call, so handOff_ must not return before it has run.
    handOff_([&] { result = entry(pdfPath, unused); });
    return result;
}
