/*
 * Answers from the file system alone whether PDF rendering is available: the renderer module and
 * the poppler library must both be found as files. The search folders are fixed at construction,
 * so later changes to the environment do not count.
 */
#include "platform/system/PopplerRenderProbe.h"

#include "platform/system/ModuleEntries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The library the renderer module is linked against, by its soname.
constexpr char kPopplerLibrary[] = "libpoppler-qt6.so.3";

}  // namespace

PopplerRenderProbe::PopplerRenderProbe()
    : PopplerRenderProbe(QCoreApplication::applicationDirPath(), SearchFolders(qgetenv("LD_LIBRARY_PATH"))) {}

PopplerRenderProbe::PopplerRenderProbe(QString programFolder, QStringList searchFolders)
    : programFolder_(std::move(programFolder)), searchFolders_(std::move(searchFolders)) {}

// For example, "/a:;/b" gives /a and /b, followed by the system folders.
QStringList PopplerRenderProbe::SearchFolders(const QByteArray& libraryPath) {
    QStringList folders;
    // The loader splits the variable at ':' and ';'; an empty entry is not
    // a folder to look in here.
    for (const QByteArray& entry : libraryPath.split(':')) {
        for (const QByteArray& part : entry.split(';')) {
            if (!part.isEmpty()) folders << QFile::decodeName(part);
        }
    }
    const QString arch = QStringLiteral(VELMORA_LIBRARY_ARCH);
    QStringList system;
    // With no architecture name these two paths would only repeat /lib and /usr/lib.
    if (!arch.isEmpty()) system << QStringLiteral("/lib/") + arch << QStringLiteral("/usr/lib/") + arch;
    system << QStringLiteral("/lib64") << QStringLiteral("/usr/lib64") << QStringLiteral("/lib")
           << QStringLiteral("/usr/lib") << QStringLiteral("/usr/local/lib");
    return folders + system;
}

bool PopplerRenderProbe::RendererInstalled() {
    // An empty folder is refused first, since QDir would take it as the current directory.
    if (programFolder_.isEmpty() || !QFileInfo(ModuleFile(programFolder_, kPdfRendererModule)).isFile()) {
        return false;
    }
    // One folder holding the library is enough; an empty list gives false.
    return std::any_of(searchFolders_.begin(), searchFolders_.end(), [](const QString& folder) {
        return QFileInfo(QDir(folder).filePath(QLatin1String(kPopplerLibrary))).exists();
    });
}
