#include "platform/system/RegistryStore.h"

#include "platform/system/CodePage.h"
#include "platform/system/IniStore.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString Unquote(const QString& value) {
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"')) return value;
    QString out;
    const QStringView body = QStringView(value).mid(1, value.size() - 2);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c != u'\\' || i + 1 >= body.size()) {
            out += c;
            continue;
        }
        const QChar e = body[++i];
        if (e == u'0') out += QChar(0);
        else if (e == u't') out += u'\t';
        else if (e == u'r') out += u'\r';
        else if (e == u'n') out += u'\n';
        else out += e;  // \\ and \" and anything else: the character itself
    }
    return out;
}

}  // namespace

RegistryStore::RegistryStore(QString file) : file_(std::move(file)) {}

QString RegistryStore::DefaultFile() {
    const QByteArray env = qgetenv("VELMORA_REGISTRY");
    return env.isEmpty() ? QStringLiteral("/etc/velmora/registry.ini") : QFile::decodeName(env);
}

QString RegistryStore::NormalizeKeyPath(const QString& keyPath) {
    static const QRegularExpression separators(QStringLiteral("[\\\\/]+"));
    QString path = keyPath;
    path.replace(separators, QStringLiteral("\\"));
    if (path.startsWith(u'\\')) path.remove(0, 1);
    if (path.endsWith(u'\\')) path.chop(1);
    for (const QString& prefix : {QStringLiteral("HKEY_LOCAL_MACHINE\\"), QStringLiteral("HKLM\\")}) {
        if (path.startsWith(prefix, Qt::CaseInsensitive)) {
            path.remove(0, prefix.size());
            break;
        }
    }
    return path.toCaseFolded();
}

namespace {

// The parsed registry file, with sections re-keyed by their normalised path.
struct Loaded {
    IniDocument doc;
    QHash<QString, QString> sectionFor;  // normalised path -> section name
};

Loaded LoadFile(const QString& file) {
    Loaded loaded;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return loaded;
    loaded.doc = IniDocument::Parse(f.readAll());
    for (const QString& name : loaded.doc.SectionNames()) {
        const QString key = RegistryStore::NormalizeKeyPath(name);
        if (!loaded.sectionFor.contains(key)) loaded.sectionFor.insert(key, name);
    }
    return loaded;
}

}  // namespace

bool RegistryStore::KeyExists(std::int32_t root, const QString& keyPath) const {
    if (root != HKEY_LOCAL_MACHINE) return false;
    return LoadFile(file_).sectionFor.contains(NormalizeKeyPath(keyPath));
}

std::optional<QByteArray> RegistryStore::QueryValue(std::int32_t root, const QString& keyPath,
                                                    const QString& valueName) const {
    if (root != HKEY_LOCAL_MACHINE) return std::nullopt;
    const Loaded loaded = LoadFile(file_);
    const auto section = loaded.sectionFor.constFind(NormalizeKeyPath(keyPath));
    if (section == loaded.sectionFor.constEnd()) return std::nullopt;
    const auto value = loaded.doc.Value(*section, valueName);
    if (!value) return std::nullopt;
    return CodePage::ToSystem(Unquote(*value));
}
