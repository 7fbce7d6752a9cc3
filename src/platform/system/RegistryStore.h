#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Registry roots, as the callers name them.
inline constexpr std::int32_t HKEY_LOCAL_MACHINE = static_cast<std::int32_t>(0x80000002u);

// The read-only registry of the installation, kept in an INI-style file in
// code page 932 whose sections are key paths under HKEY_LOCAL_MACHINE
// (an optional "HKEY_LOCAL_MACHINE\" or "HKLM\" prefix is allowed, in any
// case). Key paths are matched without regard to case; "\" and "/" both
// separate names, repeated separators count as one, and separators at either
// end are dropped. Sections that name the same key path, even where they
// differ only in case, are one key: a value is looked up in each of them in
// file order, and the first that holds it wins (a header repeated exactly
// alike counts once, as in the INI files). A value written between double quotes may hold the escapes \\ \"
// \0 \t \r \n (any other character after "\" stands for itself); any
// other value is taken as it stands.
//
// The file is the one named by the environment variable VELMORA_REGISTRY,
// else /etc/velmora/registry.ini. The program never writes it.
class RegistryStore {
public:
    explicit RegistryStore(QString file);
    static QString DefaultFile();

    const QString& File() const { return file_; }

    bool KeyExists(std::int32_t root, const QString& keyPath) const;

    // The value's data as stored (code page 932 bytes, without a terminating
    // NUL), or nothing when the key or value is missing.
    std::optional<QByteArray> QueryValue(std::int32_t root, const QString& keyPath,
                                         const QString& valueName) const;

    // "SOFTWARE\\A\b" and "software\a\B\" name one key.
    static QString NormalizeKeyPath(const QString& keyPath);

private:
    QString file_;
};
