#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class IniFoldedName;  // a name as the INI documents compare it (IniText.h)

// An INI file's content: sections of "key=value" lines in code page 932.
// Names are matched without regard to case; keys and values are trimmed of
// blanks; the first of two equal section names, and the first of two equal
// keys of a section, wins.
//
// The document keeps the file's bytes and indexes them; it copies no line.
// Every line that no Set touched is written back byte for byte as it was
// read, its line end included, so bytes the code page cannot decode survive
// a write; lines Set writes or adds end with CR LF. Only LF ends a line.
// Memory stays a small multiple of the file's size, whatever the file holds,
// and belongs to the document: a document read or written again (Reload)
// uses it again.
class IniDocument {
public:
    // What Parse does with a section whose name an earlier section has
    // (without regard to case).
    enum class RepeatedSections {
        Ignored,  // only the first section of a name is read, as in INI files
        Kept,     // each is a section of its own, reached by its number; by
                  // name the first is found
    };

    // `bytes` is the whole file. A UTF-8 byte-order mark at its start is kept
    // in the file but is not part of the first line's text.
    static IniDocument Parse(QByteArray bytes,
                             RepeatedSections repeated = RepeatedSections::Ignored);
    // The same into this document, whose memory serves the new content: a
    // file read or written again needs no fresh memory from the system
    // (which costs more than the parsing or writing itself).
    void Reload(QByteArray bytes, RepeatedSections repeated = RepeatedSections::Ignored);
    QByteArray Serialize() const;

    // Nothing when the section or key is missing.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // The same into `value`, whose room is used again where it is its own.
    bool ValueInto(const QString& section, const QString& key, QString& value) const;
    bool HasSection(const QString& section) const;
    QStringList SectionNames() const;
    QStringList KeyNames(const QString& section) const;
    // The names of the sections Parse did not read because an earlier
    // section has their name (RepeatedSections::Ignored), as written, in
    // file order: what a reader by name never sees of the file.
    const QStringList& RepeatedSectionNames() const { return repeatedSections_; }

    // The sections by number, in file order.
    std::uint32_t SectionCount() const { return static_cast<std::uint32_t>(sections_.size()); }
    QString SectionNameAt(std::uint32_t section) const;
    std::optional<QString> ValueAt(std::uint32_t section, const QString& key) const;

    // Replaces the key's line in place, or adds the key at the end of its
    // section (after its last non-blank line), or adds the section at the
    // end. The line is the texts as given, in code page 932; none of them
    // may hold a line break (IniStore::Write refuses those).
    void Set(const QString& section, const QString& key, const QString& value);

private:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    // Open addressing over record numbers, with their hashes beside them.
    class IdTable {
    public:
        template <class Matches>
        std::uint32_t Find(std::uint32_t hash, Matches&& matches) const;
        void Insert(std::uint32_t hash, std::uint32_t id);
        // Find, or else `id` is put where the search ended and kNone given.
        template <class Matches>
        std::uint32_t FindOrInsert(std::uint32_t hash, std::uint32_t id, Matches&& matches);
        // Empty, with room for `count` ids; a larger table stays as large,
        // so that a document written again does not grow it anew.
        void Clear(std::uint32_t count = 0);
        void Prefetch(std::uint32_t hash) const;  // where a search for `hash` starts

    private:
        struct Slot {
            std::uint32_t hash = 0;
            std::uint32_t id = 0;  // record number + 1; 0 is free
        };
        void MakeRoomForOne();
        void Place(Slot slot);
        std::vector<Slot> slots_;
        std::uint32_t count_ = 0;
    };

    // A list that grows a chunk at a time: nothing in it moves and growing
    // copies nothing, so a document that many writes build up costs each
    // record one store, and a parse needs no count of the lines first (T is
    // trivially copyable and destructible). The chunks stay for what the
    // document holds next.
    template <class T>
    class ChunkedList {
    public:
        std::uint32_t size() const { return size_; }
        T& operator[](std::uint32_t i) { return chunks_[i >> kChunkBits][i & kChunkMask]; }
        const T& operator[](std::uint32_t i) const { return chunks_[i >> kChunkBits][i & kChunkMask]; }
        void push_back(const T& value) {
            if ((size_ >> kChunkBits) == chunks_.size()) {
                chunks_.push_back(std::make_unique_for_overwrite<T[]>(size_t{1} << kChunkBits));
            }
            (*this)[size_] = value;
            ++size_;
        }
        void clear() { size_ = 0; }
        void truncate(std::uint32_t size) { size_ = std::min(size, size_); }

    private:
        static constexpr std::uint32_t kChunkBits = 8;
        static constexpr std::uint32_t kChunkMask = (1u << kChunkBits) - 1;
        std::vector<std::unique_ptr<T[]>> chunks_;
        std::uint32_t size_ = 0;
    };

    // The lines Set wrote, in code page 932, each followed by CR LF, kept in
    // blocks that never move (a line lies in one block). A line written over
    // stays until the blocks are packed.
    class WrittenLines {
    public:
        // Room for `size` bytes in one block, at `block` and `offset`.
        char* Room(std::uint32_t size, std::uint32_t& block, std::uint32_t& offset);
        // The first `size` bytes of the last room given hold a line now.
        void Keep(std::uint32_t size) { blocks_[current_].used += size; kept_ += size; }
        const char* Block(std::uint32_t block) const { return blocks_[block].bytes.get(); }
        std::uint64_t Kept() const { return kept_; }  // bytes of all lines kept
        void Clear();  // no lines; the blocks stay for what follows

    private:
        struct Piece {
            std::unique_ptr<char[]> bytes;  // uninitialised until a line is put there
            std::uint32_t size = 0;
            std::uint32_t used = 0;
        };
        std::vector<Piece> blocks_;
        size_t current_ = 0;  // the block lines go to
        std::uint64_t kept_ = 0;
    };

    // A key. Its line's text runs from `begin` to `end` (before CR LF) with
    // its "=" at `eq`: offsets into bytes_, or into block `block` of
    // written_ once Set wrote the line (already in code page 932, followed
    // by CR LF). `line` is where the line stands in the file, kNone for a
    // key Set added; the keys Set added to a section are a list through
    // `nextAdded`.
    struct Entry {
        std::uint32_t hash = 0;  // of the section and the folded key
        std::uint32_t section = 0;
        std::uint32_t line = kNone;
        std::uint32_t begin = 0;
        std::uint32_t eq = 0;
        std::uint32_t end = 0;
        std::uint32_t block = kNone;  // kNone: the line is the file's own
        std::uint32_t nextAdded = kNone;
        bool Written() const { return block != kNone; }
    };
    // A section: a header line of the file, or one Set added (`added`).
    // Keys read from the file are entries [firstEntry, endEntry); keys Set
    // added, the entries from firstAdded to lastAdded, follow `insertAfter`,
    // the offset of the section's last non-blank line.
    struct Section {
        std::uint32_t hash = 0;  // of the folded name
        std::uint32_t header = kNone;  // kNone: added by Set
        std::uint32_t firstEntry = 0;
        std::uint32_t endEntry = 0;
        std::uint32_t insertAfter = 0;
        std::uint32_t firstAdded = kNone;
        std::uint32_t lastAdded = kNone;
        std::uint32_t added = kNone;  // index into addedSections_
    };
    struct AddedSection {
        QString header;
        QString name;
    };

    using Folded = IniFoldedName;

    std::uint32_t FindSection(QStringView name) const;
    std::uint32_t FindSectionFolded(const Folded& name, std::uint32_t hash) const;
    std::uint32_t FindEntryFolded(std::uint32_t section, const Folded& key,
                                  std::uint32_t hash) const;
    // The entry of `section` named `key` (folded, its hash `hash`), or else
    // the entry numbered entries_.size() is indexed under that name (the
    // caller adds it) and kNone given.
    std::uint32_t FindOrIndexEntry(std::uint32_t section, const Folded& key, std::uint32_t hash);
    void EnsureIndexed() const;
    bool EntryIs(std::uint32_t id, std::uint32_t section, const Folded& key, std::uint32_t hash,
                 Folded& scratch) const;
    std::uint32_t FindEntry(std::uint32_t section, QStringView key) const;
    std::uint32_t FindEntryAsNext(std::uint32_t section, QStringView key) const;
    QString SectionName(const Section& section) const;
    QString KeyName(const Entry& entry) const;
    QString ValueText(const Entry& entry) const;
    QByteArrayView ValueBytes(const Entry& entry) const;
    const char* TextOf(const Entry& entry) const {
        return entry.Written() ? written_.Block(entry.block) : bytes_.constData();
    }
    std::uint32_t EntryCount() const { return entries_.size(); }
    // A line in written_: block, offsets as in Entry.
    struct Line {
        std::uint32_t block = 0;
        std::uint32_t begin = 0;
        std::uint32_t eq = 0;
        std::uint32_t end = 0;
    };
    Line WriteLine(const QString& key, const QString& value);
    void UseLine(Entry& entry, const Line& line);  // its old line is written over
    void PackWrittenLines();
    template <class Visit>
    void ForEachAddedKey(const Section& section, Visit&& visit) const;

    QByteArray bytes_;
    std::uint32_t textStart_ = 0;  // after a byte-order mark
    bool bytesHoldNul_ = false;    // a value read from the file may end early
    std::vector<Section> sections_;
    ChunkedList<Entry> entries_;
    WrittenLines written_;
    std::uint64_t writtenUnused_ = 0;  // bytes of written_'s lines written over
    std::vector<AddedSection> addedSections_;
    QStringList repeatedSections_;
    IdTable sectionTable_;
    // Every entry is in entryTable_ once indexed_: made at the first search
    // that needs it, since a reader in the order of the file needs none.
    mutable IdTable entryTable_;
    mutable bool indexed_ = false;
    // Readers ask for many keys of one section in a row, mostly in the
    // order of the file (or of an earlier writer): the entry after the one
    // found last is tried first. A section holds one entry per name, so an
    // entry whose name is the one asked for, exactly, is the one.
    mutable QString lastSectionAsked_;
    mutable std::uint32_t lastSectionFound_ = kNone;
    mutable bool lastSectionValid_ = false;
    mutable std::uint32_t nextEntry_ = 0;
};

template <class Visit>
void IniDocument::ForEachAddedKey(const Section& section, Visit&& visit) const {
    for (std::uint32_t at = section.firstAdded; at != kNone; at = entries_[at].nextAdded) {
        visit(entries_[at]);
    }
}
