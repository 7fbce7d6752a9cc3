// The registry store on any file: every section it holds is a key that
// exists, a value of a key's first section is found with its data, and no
// other root holds anything.

#include "../AsanOptions.h"
#include "../ScratchFolder.h"
#include "platform/system/CodePage.h"
#include "platform/system/IniStore.h"
#include "platform/system/RegistryStore.h"

#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A broken promise: says where, and stops for the fuzzer.
void Check(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    const RegistryStore registry(WriteScratchFile(QStringLiteral("registry.ini"), bytes,
                                                  static_cast<qsizetype>(size)));
    const IniDocument doc = IniDocument::Parse(QByteArray(bytes, static_cast<qsizetype>(size)));
    QSet<QString> paths;
    for (const QString& section : doc.SectionNames()) {
        Check(registry.KeyExists(HKEY_LOCAL_MACHINE, section));
        Check(!registry.KeyExists(static_cast<std::int32_t>(0x80000001u), section));
        const QString path = RegistryStore::NormalizeKeyPath(section);
        if (paths.contains(path)) continue;  // an earlier section names the same key
        paths.insert(path);
        for (const QString& name : doc.KeyNames(section)) {
            const auto value = registry.QueryValue(HKEY_LOCAL_MACHINE, section, name);
            Check(value.has_value());
            const QString text = *doc.Value(section, name);
            if (!text.startsWith(u'"')) Check(*value == CodePage::ToSystem(text));
        }
    }
    // Any text as a key path, value name and root.
    const QString text = CodePage::FromSystem(QByteArrayView(bytes, static_cast<qsizetype>(size)));
    registry.KeyExists(HKEY_LOCAL_MACHINE, text);
    registry.QueryValue(HKEY_LOCAL_MACHINE, text, text);
    return 0;
}
