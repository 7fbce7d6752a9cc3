#include "CompImagePaths.h"

#include <QDir>

#include <cstring>

namespace CompImagePaths {
namespace {

bool IsAbsolute(const QString& path) {
    return path.startsWith(u'/');
}

// A relative text without a separator and without an extension names no
// file: it is a text such as "画像項目", the picture of an image field that
// has none yet, and stays as it stands both ways.
bool NamesNoFile(const QString& text) {
    return !text.contains(u'\\') && !text.contains(u'/') && !text.contains(u'.');
}

}  // namespace

QString Relative(const QString& workFolder, const QString& path) {
    if (!IsAbsolute(path)) return path;
    const QString cleaned = QDir::cleanPath(path);
    if (workFolder.isEmpty()) return cleaned;
    QString folder = QDir::cleanPath(workFolder);
    if (!folder.endsWith(u'/')) folder += u'/';
    if (!cleaned.startsWith(folder)) return cleaned;
    QString relative = cleaned.mid(folder.size()).replace(u'/', u'\\');
    // A file straight in the work folder without an extension gets ".\" in
    // front, so that it is not read back as a text that names no file.
    if (NamesNoFile(relative)) relative.prepend(u".\\");
    return relative;
}

QString Absolute(const QString& workFolder, const QString& stored, bool& ok) {
    ok = true;
    if (stored.isEmpty()) return QString();
    if (NamesNoFile(stored)) return stored;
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
