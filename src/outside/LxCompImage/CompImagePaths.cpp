#include "CompImagePaths.h"

#include <QDir>

#include <cstring>

namespace CompImagePaths {
namespace {

bool IsAbsolute(const QString& path) {
    return path.startsWith(u'/');
}

}  // namespace

QString Relative(const QString& workFolder, const QString& path) {
    if (!IsAbsolute(path)) return path;
    const QString cleaned = QDir::cleanPath(path);
    if (workFolder.isEmpty()) return cleaned;
    QString folder = QDir::cleanPath(workFolder);
    if (!folder.endsWith(u'/')) folder += u'/';
    if (!cleaned.startsWith(folder)) return cleaned;
    return cleaned.mid(folder.size()).replace(u'/', u'\\');
}

QString Absolute(const QString& workFolder, const QString& stored, bool& ok) {
    ok = true;
    if (stored.isEmpty()) return QString();
    const QString path = QString(stored).replace(u'\\', u'/');
    if (IsAbsolute(path)) return QDir::cleanPath(path);
    if (workFolder.isEmpty()) {
        ok = false;
        return QString();
    }
    return QDir::cleanPath(workFolder + u'/' + path);
}

QString Converted(const QString& path) {
    return QString(path).replace(u'\\', u'/');
}

bool Fill(const QByteArray& bytes, std::int32_t length, char* buffer) {
    if (buffer == nullptr || length <= 0 || bytes.size() + 1 > length) return false;
    std::memset(buffer, 0, static_cast<size_t>(length));
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

}  // namespace CompImagePaths
