#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

// Parsed INI text: sections of "key=value" lines. Names are matched without
// regard to case; keys and values are trimmed of blanks; the first of two
// equal names wins. Lines that are neither a section header nor an entry are
// kept as they stand.
class IniDocument {
public:
    static IniDocument Parse(const QString& text);
    QString Serialize() const;  // lines ended by CR LF

    // nullptr when the section or key is missing.
    const QString* Value(const QString& section, const QString& key) const;
    bool HasSection(const QString& section) const;
    QStringList SectionNames() const;
    QStringList KeyNames(const QString& section) const;

    // Every section name in the order written, a repeated name each time it
    // appears. A name's position there selects that very section in ValueAt,
    // which gives nullptr when the position or the key is missing.
    QStringList AllSectionNames() const;
    const QString* ValueAt(qsizetype position, const QString& key) const;

    // Replaces the key's line in place, or adds the key at the end of its
    // section (after its last non-blank line), or adds the section at the end.
    void Set(const QString& section, const QString& key, const QString& value);

private:
    struct Line {
        QString raw;
        QString key;  // empty when not an entry
        QString value;
        bool entry = false;
    };
    struct Section {
        QString name;
        QString header;
        std::vector<Line> lines;
        QHash<QString, int> keyIndex;  // folded key -> first line
    };
    static QString Fold(const QString& name) { return name.toCaseFolded(); }
    void IndexSection(int index);

    std::vector<Line> preamble_;
    std::vector<Section> sections_;
    QHash<QString, int> sectionIndex_;  // folded name -> first section
};

// The private-profile store: INI files in code page 932 with CR LF lines.
//
// A parsed copy of each file is kept and checked against the file's size and
// modification time before it is used, so reads of an unchanged file cost
// one stat. A write replaces the whole file through a temporary file and a
// rename, so a reader never sees half a file. Inside a batch, writes stay in
// memory and are written out when the outermost batch ends, so writing a
// layout of thousands of keys writes the file once.
class IniStore {
public:
    IniStore() = default;
    IniStore(const IniStore&) = delete;
    IniStore& operator=(const IniStore&) = delete;
    ~IniStore();

    // Reads. A missing file, section or key reads as not found / empty.
    bool Read(const QString& file, const QString& section, const QString& key, QString& value);
    QStringList SectionNames(const QString& file);
    QStringList KeyNames(const QString& file, const QString& section);

    // Writes one value. False when the file cannot be written: the file is
    // read-only or a folder, its folder is missing, or a name or value holds
    // a line break (which would corrupt the file).
    bool Write(const QString& file, const QString& section, const QString& key,
               const QString& value);

    // Batches nest; the outermost end writes every changed file and returns
    // false when one of them could not be written.
    void BeginBatch() { ++batchDepth_; }
    bool EndBatch();

    // Writes out every changed file now.
    bool FlushAll();

    // Forgets every cached copy (after the program changed files otherwise).
    void Invalidate();

    class Batch {
    public:
        explicit Batch(IniStore& store) : store_(store) { store_.BeginBatch(); }
        ~Batch() {
            if (!ended_) store_.EndBatch();
        }
        bool End() {
            ended_ = true;
            return store_.EndBatch();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        IniStore& store_;
        bool ended_ = false;
    };

private:
    struct Stamp {
        bool exists = false;
        std::int64_t size = 0;
        std::int64_t mtimeNs = 0;
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Cached {
        IniDocument doc;
        Stamp stamp;
        bool dirty = false;
        bool loaded = false;
    };
    static Stamp StatFile(const QString& file);
    Cached& Load(const QString& file);
    bool WriteOut(const QString& file, Cached& cached);
    const QString& Key(const QString& file);
    static bool Writable(const QString& file);

    std::map<QString, Cached> files_;
    int batchDepth_ = 0;
    QString lastFile_;
    QString lastKey_;
};
