#pragma once

// A folder for the files a fuzz target writes, made once per process and
// removed at its end: in /dev/shm when there is one, so that the flushes of
// the INI store cost nothing, else in the system's temporary folder.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

inline const QString& ScratchFolder() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/velmora-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/velmora-fuzz-XXXXXX"));
    static const QString path = dir.path();
    if (path.isEmpty()) std::abort();
    return path;
}

// Writes `size` bytes to the file `name` of the scratch folder; its path.
inline QString WriteScratchFile(const QString& name, const char* data, qsizetype size) {
    const QString path = ScratchFolder() + u'/' + name;
    QFile file(path);
    if (file.exists()) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data, size) != size) std::abort();
    return path;
}
