#include "platform/system/SharedMemoryLibrary.h"

#include "common/Errors.h"

#include <QDir>

DynamicSharedMemoryLibrary::DynamicSharedMemoryLibrary(QString folder) : folder_(std::move(folder)) {}

QFunctionPointer DynamicSharedMemoryLibrary::Resolve(const char* entry) {
    const QString name = QStringLiteral("TsComMem");
    if (!library_) {
        for (const QString& file : {QDir(folder_).filePath(QStringLiteral("lib") + name), name}) {
            auto lib = std::make_unique<QLibrary>(file);
            if (lib->load()) {
                library_ = std::move(lib);
                break;
            }
        }
    }
    QFunctionPointer function = library_ ? library_->resolve(entry) : nullptr;
    if (function == nullptr) {
        throw RuntimeError{VbError::FileNotFound,
                           QStringLiteral("DLL '") + name + QStringLiteral("' が見つかりません。")};
    }
    return function;
}

std::int32_t DynamicSharedMemoryLibrary::TSLCreateCommonMemory(std::int32_t& handle) {
    using Entry = std::int32_t (*)(std::int32_t*);
    return reinterpret_cast<Entry>(Resolve("TSLCreateCommonMemory"))(&handle);
}

std::int32_t DynamicSharedMemoryLibrary::TSLSetCommonMemory(std::int32_t windowHandle,
                                                            std::int32_t messageNumber,
                                                            const char* folder, const char* baseName) {
    using Entry = std::int32_t (*)(std::int32_t, std::int32_t, const char*, const char*);
    return reinterpret_cast<Entry>(Resolve("TSLSetCommonMemory"))(windowHandle, messageNumber, folder,
                                                                 baseName);
}

std::int32_t DynamicSharedMemoryLibrary::TSLFreeCommonMemory(std::int32_t handle) {
    using Entry = std::int32_t (*)(std::int32_t);
    return reinterpret_cast<Entry>(Resolve("TSLFreeCommonMemory"))(handle);
}

std::int32_t DynamicSharedMemoryLibrary::TSLGetCommonMemoryJob(std::int32_t& jobId) {
    using Entry = std::int32_t (*)(std::int32_t*);
    return reinterpret_cast<Entry>(Resolve("TSLGetCommonMemoryJob"))(&jobId);
}
