#include "platform/system/RegistryStore.h"

#include "platform/system/CodePage.h"
#include "platform/system/IniStore.h"

#include <QFile>
#include <QHash>

#include <vector>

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
    // Each run of backslashes and slashes becomes one backslash.
    QString path;
    path.reserve(keyPath.size());
    for (const QChar c : keyPath) {
        const bool separator = c == u'\\' || c == u'/';
        if (!separator) {
            path += c;
        } else if (!path.endsWith(u'\\')) {
            path += u'\\';
        }
    }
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

// The parsed registry file. Every section that names a key path counts, in
// the order written: a key written with another case, other or doubled
// separators or a prefix holds the values of all its sections, and where two
// of them hold one value the first wins. A header repeated exactly alike is
// one more section of its key, like any other spelling of it.
struct Loaded {
    IniDocument doc;
    QHash<QString, std::vector<std::uint32_t>> sectionsOf;  // normalised path -> sections, in file order
};

Loaded LoadFile(const QString& file) {
    Loaded loaded;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return loaded;
    loaded.doc = IniDocument::Parse(f.readAll(), IniDocument::RepeatedSections::Kept);
    for (std::uint32_t s = 0; s < loaded.doc.SectionCount(); ++s) {
        loaded.sectionsOf[RegistryStore::NormalizeKeyPath(loaded.doc.SectionNameAt(s))].push_back(s);
    }
    return loaded;
}

}  // namespace

bool RegistryStore::KeyExists(std::int32_t root, const QString& keyPath) const {
    if (root != HKEY_LOCAL_MACHINE) return false;
    return LoadFile(file_).sectionsOf.contains(NormalizeKeyPath(keyPath));
}

std::optional<QByteArray> RegistryStore::QueryValue(std::int32_t root, const QString& keyPath,
                                                    const QString& valueName) const {
    if (root != HKEY_LOCAL_MACHINE) return std::nullopt;
    const Loaded loaded = LoadFile(file_);
    const auto sections = loaded.sectionsOf.constFind(NormalizeKeyPath(keyPath));
    if (sections == loaded.sectionsOf.constEnd()) return std::nullopt;
    for (const std::uint32_t section : *sections) {
        if (const auto value = loaded.doc.ValueAt(section, valueName)) {
            return CodePage::ToSystem(Unquote(*value));
        }
    }
    return std::nullopt;
}
