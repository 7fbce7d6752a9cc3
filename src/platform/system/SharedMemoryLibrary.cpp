/*
 * Passes calls on to the TsComMem library, bound at run time, and words the error codes that come
 * back. Each TSL method asks Resolve for its entry on every call; Resolve loads the library when
 * library_ is still empty and reuses it afterwards. Codes are returned as the library gave them,
 * and only a failed binding throws. SharedMemoryErrorText works apart from the class and needs no
 * loaded library.
 */
#include "platform/system/SharedMemoryLibrary.h"

#include "common/Errors.h"
#include "platform/system/CupsClientRules.h"

#include <QDir>

QString SharedMemoryErrorText(const char* what, std::int32_t code) {
    QString text = QString::fromLatin1(what) + QString::number(code);
    // Any other code ends the line with its number: "Set Memory Error!->" and 5 give "Set Memory
    // Error!->5".
    if (code == kSharedMemorySchedulerRefused) {
        // What to change is said where the host name was set.
        const QString source = CupsServerNameSource();
        QString where;
        QString change;
        // The source is read three ways: this exact word is the environment variable, any other
        // non-empty text is shown as the file holding the ServerName line, and empty means that
        // neither set the name.
        if (source == QLatin1String("CUPS_SERVER")) {
            where = source;
            change = QStringLiteral("leave CUPS_SERVER unset or name that socket");
        } else if (!source.isEmpty()) {
            where = QStringLiteral("ServerName in %1").arg(source);
            change = QStringLiteral("take the ServerName line out of %1 or have it name that socket").arg(source);
        } else {
            where = QStringLiteral("libcups's own choice, with no local socket of the server found");
            change = QStringLiteral("set CUPS_SERVER to that socket");
        }
        // Both texts go in with one arg call, so a "%2" inside a file's path is not taken for a
        // place to fill.
        text += QStringLiteral(
                    ": the print server is reached by host name (%1), and the printer driver can only be "
                    "used through the server's local socket; %2 (such as /run/cups/cups.sock)")
                    .arg(where, change);
    }
    return text;
}

DynamicSharedMemoryLibrary::DynamicSharedMemoryLibrary(QString folder) : folder_(std::move(folder)) {}

QFunctionPointer DynamicSharedMemoryLibrary::Resolve(const char* entry) {
    const QString name = QStringLiteral("TsComMem");
    if (!library_) {
        // QLibrary adds the platform's suffix itself, so neither name carries one.
        for (const QString& file : {QDir(folder_).filePath(QStringLiteral("lib") + name), name}) {
            auto lib = std::make_unique<QLibrary>(file);
            if (lib->load()) {
                // Kept only after a successful load, so a failed search leaves library_ empty and
                // the next call searches again.
                library_ = std::move(lib);
                break;
            }
        }
    }
    // A missing library and a missing entry both end in the same error, which names the library
    // and not the entry.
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
