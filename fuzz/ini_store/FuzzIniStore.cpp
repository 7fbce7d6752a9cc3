// The INI store on any file: what it lists it finds; a file it only reads is
// written back byte for byte; a write changes only its own line and reads
// back; the store and the document agree on the file.

#include "../AsanOptions.h"
#include "../ScratchFolder.h"
#include "platform/system/CodePage.h"
#include "platform/system/IniStore.h"

#include <QHash>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// A broken promise: says where, and stops for the fuzzer.
void Check(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}

// What a file holds, read the plain way: the first value of each key of
// the first section of each name, names compared by their case folding; a
// value ends at its first NUL, as a text handed over as a NUL-terminated
// string does, and has no blanks at its ends.
QHash<QString, QHash<QString, QString>> ReadPlainly(const QByteArray& bytes) {
    QHash<QString, QHash<QString, QString>> sections;
    QHash<QString, QString>* current = nullptr;
    const bool mark = bytes.startsWith("\xEF\xBB\xBF");
    const QList<QByteArray> lines = bytes.mid(mark ? 3 : 0).split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        const QString text = CodePage::FromSystem(line);
        const QString trimmed = text.trimmed();
        const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
        qsizetype begin = 0;
        while (begin < text.size() && blank(text[begin])) ++begin;
        if (begin < text.size() && text[begin] == u'[') {
            QString name = text.mid(begin + 1);
            if (name.indexOf(u']') >= 0) name.truncate(name.indexOf(u']'));
            while (!name.isEmpty() && blank(name.back())) name.chop(1);
            while (!name.isEmpty() && blank(name.front())) name.remove(0, 1);
            const QString folded = name.toCaseFolded();
            current = sections.contains(folded) ? nullptr : &sections[folded];
            continue;
        }
        const qsizetype eq = text.indexOf(u'=');
        if (!current || eq < 0) continue;
        QString key = text.left(eq);
        QString value = text.mid(eq + 1);
        const auto trim = [&](QString& part) {
            while (!part.isEmpty() && blank(part.back())) part.chop(1);
            while (!part.isEmpty() && blank(part.front())) part.remove(0, 1);
        };
        trim(key);
        trim(value);
        if (const qsizetype nul = value.indexOf(QChar(u'\0')); nul >= 0) {
            value.truncate(nul);
            trim(value);
        }
        if (!current->contains(key.toCaseFolded())) current->insert(key.toCaseFolded(), value);
    }
    return sections;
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

    // Every key holds the value a plain reading finds, asked for in the
    // file's order by its own name and backwards by its folded name.
    const auto plain = ReadPlainly(bytes);
    std::vector<std::pair<QString, QString>> asked;
    for (const QString& section : sections) {
        for (const QString& key : doc.KeyNames(section)) asked.emplace_back(section, key);
    }
    std::size_t count = 0;
    for (const auto& keys : plain) count += static_cast<std::size_t>(keys.size());
    Check(asked.size() == count);
    for (const auto& [section, key] : asked) {
        Check(doc.Value(section, key) == plain[section.toCaseFolded()][key.toCaseFolded()]);
    }
    for (auto at = asked.rbegin(); at != asked.rend(); ++at) {
        QString value;
        Check(doc.ValueInto(at->first.toCaseFolded(), at->second.toCaseFolded(), value));
        Check(value == plain[at->first.toCaseFolded()][at->second.toCaseFolded()]);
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
