/*
 * Binds the message entry when it is first needed and passes each call on to it. A failed search
 * leaves entry_ null, so the next call searches again.
 */
#include "platform/system/MessageLibrary.h"

#include "common/Errors.h"

#include <QDir>

DynamicMessageLibrary::DynamicMessageLibrary(QString folder) : folder_(std::move(folder)) {}

std::int32_t DynamicMessageLibrary::PublicShowMessage(std::int32_t number, const char* title,
                                                      const char* text, std::int32_t owner) {
    if (entry_ == nullptr) {
        // The bare second name leaves the folder to the system's loader; QLibrary tries the
        // platform's prefix and suffix itself.
        for (const QString& name : {QDir(folder_).filePath(QStringLiteral("libLxShowMessage")),
                                    QStringLiteral("LxShowMessage")}) {
            auto lib = std::make_unique<QLibrary>(name);
            if (!lib->load()) continue;
            // A library that loads but lacks the entry does not end the search.
            if (auto entry = reinterpret_cast<Entry>(lib->resolve("PublicShowMessage"))) {
                library_ = std::move(lib);
                entry_ = entry;
                break;
            }
        }
        if (entry_ == nullptr) {
            throw RuntimeError{VbError::FileNotFound,
                               QStringLiteral("DLL 'LxShowMessage' が見つかりません。")};
        }
    }
    return entry_(number, title, text, owner);
}
