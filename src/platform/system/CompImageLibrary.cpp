/*
 * Binds a shared library at run time and forwards each call to the C entry of the same name,
 * looked up again on every call. The forwarding methods all go through ResolveAny, which throws
 * rather than return null, so they call the pointer without a check. RelPath and AbsPath work on
 * the interface instead: they encode the path, hand the library a buffer of their own and decode
 * what it wrote there.
 */
#include "platform/system/CompImageLibrary.h"

#include "common/Errors.h"
#include "platform/system/CodePage.h"

#include <QDir>

#include <vector>

DynamicCompImageLibrary::DynamicCompImageLibrary(QString folder) : folder_(std::move(folder)) {}

QFunctionPointer DynamicCompImageLibrary::ResolveAny(const char* name) {
    // A failed search leaves library_ null, so the next call searches again; after a successful
    // load no further search is made.
    if (!library_) {
        // Neither name has a suffix: QLibrary tries the platform's own, such as ".so" on Linux.
        for (const QString& file : {QDir(folder_).filePath(QStringLiteral("libLxCompImage")),
                                    QStringLiteral("LxCompImage")}) {
            auto lib = std::make_unique<QLibrary>(file);
            if (lib->load()) {
                library_ = std::move(lib);
                break;
            }
        }
    }
    // A library that loads but lacks this entry ends in the same error as one that is not found,
    // and it stays loaded for the other entries.
    QFunctionPointer entry = library_ ? library_->resolve(name) : nullptr;
    if (entry == nullptr) {
        throw RuntimeError{VbError::FileNotFound,
                           QStringLiteral("DLL 'LxCompImage' が見つかりません。")};
    }
    return entry;
}

DynamicCompImageLibrary::Entry DynamicCompImageLibrary::Resolve(const char* name) {
    // The compiler cannot check this cast: `name` must be an entry that takes exactly a path, a
    // length and a buffer.
    return reinterpret_cast<Entry>(ResolveAny(name));
}

std::int32_t DynamicCompImageLibrary::LxGetRelPath(const char* path, std::int32_t length,
                                                   char* buffer) {
    return Resolve("LxGetRelPath")(path, length, buffer);
}

std::int32_t DynamicCompImageLibrary::LxGetAbsPath(const char* path, std::int32_t length,
                                                   char* buffer) {
    return Resolve("LxGetAbsPath")(path, length, buffer);
}

std::int32_t DynamicCompImageLibrary::LxConvertPath(const char* path, std::int32_t length,
                                                    char* buffer) {
    return Resolve("LxConvertPath")(path, length, buffer);
}

std::int32_t DynamicCompImageLibrary::LxGetPaperSize(std::int32_t width, std::int32_t height, std::int32_t dpi,
                                                     char* name, std::int32_t* length, std::int32_t unused1,
                                                     std::int32_t unused2) {
    using PaperEntry = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, char*, std::int32_t*,
                                        std::int32_t, std::int32_t);
    // This entry has its own parameter list, so it takes the untyped pointer and casts it here;
    // PaperEntry must match the C declaration exactly.
    return reinterpret_cast<PaperEntry>(ResolveAny("LxGetPaperSize"))(width, height, dpi, name, length, unused1,
                                                                      unused2);
}

std::int32_t DynamicCompImageLibrary::LxPutThumbnail(const char* jobFile, const char* folder,
                                                     const char* bitmap) {
    using Put = std::int32_t (*)(const char*, const char*, const char*);
    return reinterpret_cast<Put>(ResolveAny("LxPutThumbnail"))(jobFile, folder, bitmap);
}

std::int32_t DynamicCompImageLibrary::LxCheckAcrobatExec(std::int32_t mode) {
    using Check = std::int32_t (*)(std::int32_t);
    return reinterpret_cast<Check>(ResolveAny("LxCheckAcrobatExec"))(mode);
}

std::int32_t DynamicCompImageLibrary::LxGetAcrobatVersion(char* buffer, std::int32_t length) {
    using Version = std::int32_t (*)(char*, std::int32_t);
    return reinterpret_cast<Version>(ResolveAny("LxGetAcrobatVersion"))(buffer, length);
}

namespace CompImage {
namespace {

// Room for a path of the system (4096 bytes) beyond the text given.
constexpr qsizetype kPathRoom = 4096;

template <class Call>
std::optional<QString> CallWithBuffer(CompImageLibrary* library, const QString& path, Call call) {
    if (library == nullptr) Raise(VbError::ObjectRequired);
    const QByteArray in = CodePage::ToSystem(path);
    // A path of 20 encoded bytes gets a buffer of 4116, and that full size is the length the
    // library is told. The zero fill makes the result an empty text if the library reports success
    // without writing.
    std::vector<char> buffer(static_cast<size_t>(in.size() + kPathRoom), '\0');
    const std::int32_t result =
        call(*library, in.constData(), static_cast<std::int32_t>(buffer.size()), buffer.data());
    if (result == 0) return std::nullopt;
    buffer.back() = '\0';  // a library that filled the buffer to its end
    // Building the QByteArray from a bare pointer stops at the first NUL, which keeps the unused
    // rest of the buffer out of the decoded text.
    return CodePage::FromSystem(QByteArray(buffer.data()));
}

}  // namespace

std::optional<QString> RelPath(CompImageLibrary* library, const QString& path) {
    return CallWithBuffer(library, path, [](CompImageLibrary& l, const char* p, std::int32_t n,
                                            char* b) { return l.LxGetRelPath(p, n, b); });
}

std::optional<QString> AbsPath(CompImageLibrary* library, const QString& path) {
    return CallWithBuffer(library, path, [](CompImageLibrary& l, const char* p, std::int32_t n,
                                            char* b) { return l.LxGetAbsPath(p, n, b); });
}

}  // namespace CompImage
