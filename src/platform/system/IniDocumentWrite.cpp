#include "platform/system/IniDocument.h"

#include "common/TextHelpers.h"
#include "platform/system/CodePage.h"
#include "platform/system/IniText.h"

#include <cstring>
#include <stdexcept>

// Writing keys into an INI document and putting its file's text back
// together.

// ------------------------------------------------------------ written lines

char* IniDocument::WrittenLines::Room(std::uint32_t size, std::uint32_t& block,
                                      std::uint32_t& offset) {
    while (current_ < blocks_.size() && blocks_[current_].size - blocks_[current_].used < size) {
        ++current_;
    }
    if (current_ == blocks_.size()) {
        // Blocks double from 1 KiB to 64 KiB; a longer line has a block of
        // its own size.
        constexpr std::uint32_t kFirst = 1024;
        constexpr std::uint32_t kLargest = 64 * 1024;
        const std::uint32_t next = blocks_.empty() ? kFirst : std::min(blocks_.back().size * 2, kLargest);
        const std::uint32_t room = std::max(next, size);
        blocks_.push_back(Piece{std::make_unique_for_overwrite<char[]>(room), room, 0});
    }
    Piece& last = blocks_[current_];
    block = static_cast<std::uint32_t>(current_);
    offset = last.used;
    return last.bytes.get() + last.used;
}

void IniDocument::WrittenLines::Clear() {
    for (Piece& piece : blocks_) piece.used = 0;
    current_ = 0;
    kept_ = 0;
}

// ----------------------------------------------------------------- writing

void IniDocument::Set(const QString& section, const QString& key, const QString& value) {
    const QStringView name = TrimBlanks(section);
    std::uint32_t s = FindSection(name);
    if (s == kNone) {
        s = static_cast<std::uint32_t>(sections_.size());
        Folded folded;
        ini::Fold(name, folded);
        Section added;
        added.hash = ini::HashOf(folded);
        added.added = static_cast<std::uint32_t>(addedSections_.size());
        addedSections_.push_back({u'[' + section + u']', name.toString()});
        sections_.push_back(added);
        sectionTable_.Insert(added.hash, s);
        lastSectionValid_ = false;
    }
    const QStringView keyName = TrimBlanks(key);
    std::uint32_t found = FindEntryAsNext(s, keyName);
    Folded folded;
    std::uint32_t hash = 0;
    if (found == kNone) {
        ini::Fold(keyName, folded);
        hash = ini::EntryHash(s, ini::HashOf(folded));
        // The index's slot is fetched while the line is encoded.
        EnsureIndexed();
        entryTable_.Prefetch(hash);
    }
    const Line line = WriteLine(key, value);
    if (found == kNone) found = FindOrIndexEntry(s, folded, hash);
    if (found != kNone) {
        nextEntry_ = found + 1;
        UseLine(entries_[found], line);
        return;
    }
    const std::uint32_t at = EntryCount();
    Entry entry;
    entry.hash = hash;
    entry.section = s;
    UseLine(entry, line);
    entries_.push_back(entry);
    Section& sec = sections_[s];
    if (sec.lastAdded == kNone) {
        sec.firstAdded = at;
    } else {
        entries_[sec.lastAdded].nextAdded = at;
    }
    sec.lastAdded = at;
    nextEntry_ = EntryCount();
}

// Lines written over are dropped once they are half of what is kept: the
// live lines go to new blocks.
void IniDocument::PackWrittenLines() {
    WrittenLines kept;
    for (std::uint32_t e = 0; e < EntryCount(); ++e) {
        Entry& entry = entries_[e];
        if (!entry.Written()) continue;
        const std::uint32_t length = entry.end + 2 - entry.begin;
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
        std::memcpy(kept.Room(length, block, offset), written_.Block(entry.block) + entry.begin, length);
        kept.Keep(length);
        entry.eq = entry.eq - entry.begin + offset;
        entry.end = entry.end - entry.begin + offset;
        entry.begin = offset;
        entry.block = block;
    }
    written_ = std::move(kept);
    writtenUnused_ = 0;
}

// The line "key=value" as given, in code page 932, and CR LF. The key's end
// is where the given key ends, even when the key holds "=" itself.
IniDocument::Line IniDocument::WriteLine(const QString& key, const QString& value) {
    if (writtenUnused_ > 65536 && writtenUnused_ > written_.Kept() / 2) PackWrittenLines();
    // Encoded in place where the table can: room for two bytes a unit.
    const qsizetype most = (key.size() + value.size()) * 2 + 3;
    if (most > static_cast<qsizetype>(kNone)) throw std::length_error("INI line too long");
    Line line;
    char* data = written_.Room(static_cast<std::uint32_t>(most), line.block, line.begin);
    if (char* eq = CodePage::EncodeInto(key, data)) {
        *eq = '=';
        if (char* end = CodePage::EncodeInto(value, eq + 1)) {
            end[0] = '\r';
            end[1] = '\n';
            line.eq = line.begin + static_cast<std::uint32_t>(eq - data);
            line.end = line.begin + static_cast<std::uint32_t>(end - data);
            written_.Keep(line.end + 2 - line.begin);
            return line;
        }
    }
    QByteArray bytes;
    CodePage::AppendToSystem(bytes, key);
    const auto eq = static_cast<std::uint32_t>(bytes.size());
    bytes += '=';
    CodePage::AppendToSystem(bytes, value);
    const auto end = static_cast<std::uint32_t>(bytes.size());
    bytes.append("\r\n", 2);
    data = written_.Room(static_cast<std::uint32_t>(bytes.size()), line.block, line.begin);
    std::memcpy(data, bytes.constData(), static_cast<size_t>(bytes.size()));
    line.eq = line.begin + eq;
    line.end = line.begin + end;
    written_.Keep(static_cast<std::uint32_t>(bytes.size()));
    return line;
}

void IniDocument::UseLine(Entry& entry, const Line& line) {
    if (entry.Written()) writtenUnused_ += entry.end + 2 - entry.begin;
    entry.block = line.block;
    entry.begin = line.begin;
    entry.eq = line.eq;
    entry.end = line.end;
}

// --------------------------------------------------------------- the file

QByteArray IniDocument::Serialize() const {
    const char* data = bytes_.constData();
    const auto size = static_cast<std::uint32_t>(bytes_.size());
    // Room for everything: the file, the lines written, the headers added
    // and a line end after the file's last line.
    qsizetype room = bytes_.size() + static_cast<qsizetype>(written_.Kept() - writtenUnused_) + 2;
    for (const AddedSection& added : addedSections_) room += added.header.size() * 2 + 2;
    QByteArray out;
    out.reserve(room);

    // Copies the file's lines from `pos` up to the line at `until` as they
    // stand, each with its own line end.
    std::uint32_t pos = 0;
    const auto copyLines = [&](std::uint32_t until) {
        out.append(data + pos, until - pos);
        pos = until;
    };
    // A last line without a line end gets CR LF when lines follow it (only
    // the LF where it ends with a CR, which the reader took for its end).
    const auto endLastLine = [&] {
        if (out.isEmpty() || out.endsWith('\n')) return;
        if (out.endsWith('\r')) {
            out.append('\n');
        } else {
            out.append("\r\n", 2);
        }
    };
    const auto appendWritten = [&](const Entry& entry) {
        out.append(written_.Block(entry.block) + entry.begin, entry.end + 2 - entry.begin);
    };
    const auto appendAddedKeys = [&](const Section& section) {
        endLastLine();
        // Lines that follow each other in a block are copied at once.
        const char* run = nullptr;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        ForEachAddedKey(section, [&](const Entry& entry) {
            const char* block = written_.Block(entry.block);
            if (block != run || entry.begin != end) {
                if (run) out.append(run + begin, end - begin);
                run = block;
                begin = entry.begin;
            }
            end = entry.end + 2;
        });
        if (run) out.append(run + begin, end - begin);
    };

    // The changes to the file's lines, in the file's order: a written key
    // replaces its line; the keys added to a section follow its last
    // non-blank line (after that line's own change).
    struct Change {
        std::uint32_t line;
        bool addsKeys;
        std::uint32_t id;
        bool operator<(const Change& o) const {
            return line != o.line ? line < o.line : addsKeys < o.addsKeys;
        }
    };
    std::vector<Change> changes;
    for (std::uint32_t e = 0; e < EntryCount(); ++e) {
        if (entries_[e].line != kNone && entries_[e].Written()) {
            changes.push_back({entries_[e].line, false, e});
        }
    }
    for (std::uint32_t s = 0; s < sections_.size(); ++s) {
        if (sections_[s].header != kNone && sections_[s].firstAdded != kNone) {
            changes.push_back({sections_[s].insertAfter, true, s});
        }
    }
    std::sort(changes.begin(), changes.end());
    for (const Change& change : changes) {
        if (!change.addsKeys) {
            copyLines(change.line);
            appendWritten(entries_[change.id]);
            pos = ini::LineFrom(bytes_, change.line).next;
            continue;
        }
        // After the line itself, unless its own change has just been put.
        if (pos <= change.line) copyLines(ini::LineFrom(bytes_, change.line).next);
        appendAddedKeys(sections_[change.id]);
    }
    copyLines(size);

    for (const Section& section : sections_) {
        if (section.added == kNone) continue;
        endLastLine();
        CodePage::AppendToSystem(out, addedSections_[section.added].header);
        out.append("\r\n", 2);
        appendAddedKeys(section);
    }
    return out;
}
