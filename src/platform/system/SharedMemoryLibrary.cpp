#include "platform/system/SharedMemoryLibrary.h"

#include "TsComMem.h"
#include "common/Errors.h"

#include <QDir>

QString SharedMemoryErrorText(const char* what, std::int32_t code) {
    QString text = QString::fromLatin1(what) + QString::number(code);
    if (code == TSL_E_SCHEDULER) {
        text += QStringLiteral(
            ": the print server is reached by host name (CUPS_SERVER), and the printer driver can only be "
            "used through the server's local socket; leave CUPS_SERVER unset or name that socket "
            "(such as /run/cups/cups.sock)");
    }
    return text;
}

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
