#include "platform/system/CupsClientRules.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <pwd.h>
#include <unistd.h>

namespace {

// Whether the client.conf at `path` names a print server ("ServerName", in
// any case, as libcups reads it).
bool ClientConfNamesServer(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        if (words.size() >= 2 && words.front().compare("ServerName", Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// The user's folder as libcups takes it: HOME when it is set (an empty one
// included), else the user's account's; null when neither gives one.
std::optional<QByteArray> UserHome() {
    if (const char* home = std::getenv("HOME")) return QByteArray(home);
    const passwd* user = getpwuid(getuid());
    if (user == nullptr || user->pw_dir == nullptr) return std::nullopt;
    return QByteArray(user->pw_dir);
}

}  // namespace

bool SameCupsName(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    // The server folds the case of ASCII letters alone.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

QStringList CupsClientFiles(const char* name) {
    QStringList files;
    if (const std::optional<QByteArray> home = UserHome()) {
        files << QFile::decodeName(*home + "/.cups/" + name);
    }
    const char* serverRoot = std::getenv("CUPS_SERVERROOT");
    files << QFile::decodeName(QByteArray(serverRoot != nullptr ? serverRoot : "/etc/cups") + '/' + name);
    return files;
}

QString CupsServerNameSource() {
    if (!qEnvironmentVariableIsEmpty("CUPS_SERVER")) return QStringLiteral("CUPS_SERVER");
    for (const QString& file : CupsClientFiles("client.conf")) {
        if (ClientConfNamesServer(file)) return file;
    }
    return QString();
}
