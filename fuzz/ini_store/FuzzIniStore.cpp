// The INI store on any file: what it lists it finds; a file it only reads is
// written back byte for byte; a write changes only its own line and reads
// back; the store and the document agree on the file.

#include "../ScratchFolder.h"
#include "platform/system/IniStore.h"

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

bool HasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniDocument doc = IniDocument::Parse(bytes);
    Check(doc.Serialize() == bytes);

    const QStringList sections = doc.SectionNames();
    for (const QString& section : sections) {
        Check(doc.HasSection(section));
        for (const QString& key : doc.KeyNames(section)) Check(doc.Value(section, key).has_value());
    }

    // One key rewritten, one added to the first section, one new section.
    const QString section = sections.isEmpty() ? QStringLiteral("s") : sections.front();
    const QStringList keys = doc.KeyNames(section);
    const QString key = keys.isEmpty() ? QStringLiteral("k") : keys.front();
    const bool writable = !HasLineBreak(section) && !section.trimmed().isEmpty() &&
                          !HasLineBreak(key) && !key.trimmed().isEmpty() && !key.contains(u'=');
    if (writable) {
        doc.Set(section, key, QStringLiteral("rewritten"));
        doc.Set(section, QStringLiteral("FuzzAdded"), QStringLiteral("added"));
        doc.Set(QStringLiteral("FuzzSection"), QStringLiteral("k"), QStringLiteral("new"));
        const IniDocument reread = IniDocument::Parse(doc.Serialize());
        // A section name holding "[" or "]" reads back otherwise, and a key
        // named like the added one is written over by it.
        if (!section.contains(u']') && !section.contains(u'[') &&
            key.toCaseFolded() != QStringLiteral("fuzzadded")) {
            Check(reread.Value(section, key) == QStringLiteral("rewritten"));
            Check(reread.Value(section, QStringLiteral("FuzzAdded")) == QStringLiteral("added"));
        }
        Check(reread.HasSection(QStringLiteral("FuzzSection")) || sections.contains(QStringLiteral("FuzzSection"), Qt::CaseInsensitive));
    }

    // The store on the same file: it reads what the document reads, and a
    // write leaves the file the document would write.
    const QString file = WriteScratchFile(QStringLiteral("fuzz.ini"), bytes.constData(), bytes.size());
    IniStore store;
    Check(store.SectionNames(file) == sections);
    if (writable) {
        Check(store.Write(file, section, key, QStringLiteral("rewritten")));
        IniDocument expected = IniDocument::Parse(bytes);
        expected.Set(section, key, QStringLiteral("rewritten"));
        QFile written(file);
        Check(written.open(QIODevice::ReadOnly));
        Check(written.readAll() == expected.Serialize());
    }
    return 0;
}
