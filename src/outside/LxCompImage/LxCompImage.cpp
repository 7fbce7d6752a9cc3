// The path and picture library of the installation: the stored forms of
// picture and base-image paths in layout files, the command-line path
// conversion, the thumbnail of a saved layout and the PDF renderer's facts.
// Texts come and go in code page 932; the work folder is the installation's
// "DataPath", read from the registry whenever the registry file changed.

#include "CompImagePaths.h"
#include "PaperSizes.h"
#include "LayoutPage.h"

#include "platform/system/CodePage.h"
#include "platform/system/FileStamp.h"
#include "platform/system/RegistryStore.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <poppler/qt6/poppler-version.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace {

QString ReadWorkFolder(const QString& registryFile) {
    const RegistryStore registry(registryFile);
    const auto value = registry.QueryValue(
        HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\ORVIK\\PelmaSolution\\Velmora"),
        QStringLiteral("DataPath"));
    if (!value) return QString();
    const qsizetype nul = value->indexOf('\0');
    return CodePage::FromSystem(nul < 0 ? *value : value->left(nul)).trimmed();
}

std::int64_t Nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The work folder as the registry names it now. A layout resolves a path
// per image field, so the folder read is kept with the file's stamp and
// read again whenever the stamp differs. A file changed less than two
// seconds before it was read is read again at every call: a file system's
// clock may be too coarse to give a change in that time a new stamp.
QString WorkFolder() {
    static std::mutex mutex;
    static QString keptFile;
    static FileStamp keptStamp;
    static QString keptFolder;
    static bool kept = false;

    const QString file = RegistryStore::DefaultFile();
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return ReadWorkFolder(file);
    const FileStamp stamp = StampOfStat(st);
    {
        const std::lock_guard lock(mutex);
        if (kept && keptFile == file && keptStamp == stamp) return keptFolder;
    }
    const QString folder = ReadWorkFolder(file);
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    constexpr std::int64_t kSettledNs = 2000000000;
    const bool settled = Nanoseconds(now) - std::max(stamp.mtimeNs, stamp.ctimeNs) >= kSettledNs;
    const std::lock_guard lock(mutex);
    kept = settled;
    keptFile = file;
    keptStamp = stamp;
    keptFolder = folder;
    return folder;
}

// Puts `text` into the caller's buffer; false when it does not fit or
// cannot be encoded.
bool PutText(const QString& text, std::int32_t length, char* buffer) {
    bool exact = true;
    const QByteArray bytes = CodePage::ToSystem(text, exact);
    return exact && CompImagePaths::Fill(bytes, length, buffer);
}

bool ValidCall(const char* path, std::int32_t length, const char* buffer) {
    return path != nullptr && buffer != nullptr && length > 0;
}

QString Decode(const char* text) {
    return CodePage::FromSystem(QByteArray(text));
}

}  // namespace

// The room of the caller's buffer for a paper-size name.
constexpr std::int32_t kPaperNameRoom = 128;

#define LX_EXPORT extern "C" __attribute__((visibility("default")))

// The stored form of an absolute path; 0 on failure, else 1.
LX_EXPORT std::int32_t LxGetRelPath(const char* path, std::int32_t length, char* buffer) {
    if (!ValidCall(path, length, buffer)) return 0;
    try {
        return PutText(CompImagePaths::Relative(WorkFolder(), Decode(path)), length, buffer) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// The absolute path of a stored form; 0 on failure, else 1.
LX_EXPORT std::int32_t LxGetAbsPath(const char* path, std::int32_t length, char* buffer) {
    if (!ValidCall(path, length, buffer)) return 0;
    try {
        bool ok = true;
        const QString absolute = CompImagePaths::Absolute(WorkFolder(), Decode(path), ok);
        return ok && PutText(absolute, length, buffer) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// A command-line path with native separators; -1 on failure, else 0.
LX_EXPORT std::int32_t LxConvertPath(const char* path, std::int32_t length, char* buffer) {
    if (!ValidCall(path, length, buffer)) return -1;
    try {
        return PutText(CompImagePaths::Converted(Decode(path)), length, buffer) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

// The name of the standard sheet of a page of `width` x `height` pixels at
// `dpi`, written with its NUL into `name` (room for 128 bytes), its length
// into `length`; "" when no sheet is near. -1 for a size or resolution that
// is no positive number, else 0. The last two arguments are not read.
LX_EXPORT std::int32_t LxGetPaperSize(std::int32_t width, std::int32_t height, std::int32_t dpi, char* name,
                                      std::int32_t* length, std::int32_t /*unused1*/,
                                      std::int32_t /*unused2*/) {
    if (name == nullptr || length == nullptr) return -1;
    try {
        const std::optional<QString> sheet = PaperSizes::NameOf(width, height, dpi);
        if (!sheet) return -1;
        const QByteArray bytes = sheet->toLatin1();
        if (!CompImagePaths::Fill(bytes, kPaperNameRoom, name)) return -1;
        *length = static_cast<std::int32_t>(bytes.size());
        return 0;
    } catch (...) {
        return -1;
    }
}
// Draws the page of the job file (base image and fields) into the bitmap
// file, at most LayoutPage::kThumbnailSide pixels on its longest side; the
// file is replaced whole and takes the layout file's mode. 0 when written,
// else the reason it was not.
LX_EXPORT std::int32_t LxPutThumbnail(const char* jobFile, const char* folder, const char* bitmap) {
    if (jobFile == nullptr || folder == nullptr || bitmap == nullptr) return 1;
    try {
        LayoutPage::EnsureApplication();
        LayoutPage::Problem problem;
        const auto page =
            LayoutPage::Load(Decode(jobFile), Decode(folder), problem, LayoutPage::kThumbnailSide);
        if (!page) return static_cast<std::int32_t>(problem.failure);
        return LayoutPage::WriteThumbnail(*page, Decode(bitmap), page->LayoutFile());
    } catch (...) {
        return LayoutPage::kThumbnailNotWritten;
    }
}

// Whether a PDF page can become a base image: our PDF renderer (poppler)
// must be loadable. 1 when it is, 0 when not.
LX_EXPORT std::int32_t LxCheckAcrobatExec(std::int32_t mode) {
    Q_UNUSED(mode);
    QLibrary poppler(QStringLiteral("poppler-qt6"), 3);
    return poppler.load() ? 1 : 0;
}

// The version of our PDF renderer into the buffer; 1 when it fits, else 0.
LX_EXPORT std::int32_t LxGetAcrobatVersion(char* buffer, std::int32_t length) {
    if (buffer == nullptr || length <= 0) return 0;
    return CompImagePaths::Fill(QByteArray(POPPLER_VERSION), length, buffer) ? 1 : 0;
}
