#include "platform/system/IniStore.h"

#include "common/TextHelpers.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t';
}

bool HasLineBreak(QStringView text) {
    // Without a branch per unit, so that the compiler looks at many at once.
    const char16_t* units = text.utf16();
    bool found = false;
    for (qsizetype i = 0; i < text.size(); ++i) found |= (units[i] == u'\r') | (units[i] == u'\n');
    return found;
}

// Bytes [begin, end) of the file.
//
// The file is parsed as bytes. Code page 932 never uses a byte below 0x40
// as the second byte of a character, so LF, CR, blanks and "=" are found
// as bytes exactly where the decoded text has them, and the first non-blank
// byte of a line starts its first character. Only "]", which can be a
// second byte, is looked for in decoded text.
struct Span {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool empty() const { return begin == end; }
};

Q_ALWAYS_INLINE Span TrimBlankBytes(const char* data, Span span) {
    while (span.begin < span.end && IsBlankByte(data[span.begin])) ++span.begin;
    while (span.end > span.begin && IsBlankByte(data[span.end - 1])) --span.end;
    return span;
}

// The value of an entry as its readers get it: a text ends at its first
// NUL, as a value handed over as a NUL-terminated string does, and has no
// blanks at its ends. What follows a NUL in the file is not part of the
// value, so a value read and written back reads back the same.
Span ValueSpan(const char* data, Span span) {
    span = TrimBlankBytes(data, span);
    const void* nul = std::memchr(data + span.begin, '\0', span.end - span.begin);
    if (!nul) return span;
    span.end = static_cast<std::uint32_t>(static_cast<const char*>(nul) - data);
    return TrimBlankBytes(data, span);
}

QByteArrayView Bytes(const char* data, Span span) {
    return QByteArrayView(data + span.begin, span.end - span.begin);
}

// The line that starts at a given offset: its text ends at `end` (before
// the CR of a CR LF), the next line starts at `next`.
struct LineEnd {
    std::uint32_t end = 0;
    std::uint32_t next = 0;
};

Q_ALWAYS_INLINE LineEnd LineFrom(const QByteArray& bytes, std::uint32_t begin) {
    const char* data = bytes.constData();
    const auto size = static_cast<std::uint32_t>(bytes.size());
    const void* lf = std::memchr(data + begin, '\n', size - begin);
    LineEnd line;
    line.end = lf ? static_cast<std::uint32_t>(static_cast<const char*>(lf) - data) : size;
    line.next = lf ? line.end + 1 : size;
    if (line.end > begin && data[line.end - 1] == '\r') --line.end;
    return line;
}

}  // namespace

// Names are compared by their case-folded forms: simple case folding, code
// point by code point, which is what QString::toCaseFolded does. A name is
// folded into room for 64 units in place (more on the heap), reused from
// name to name.
class IniFoldedName {
public:
    IniFoldedName() = default;
    IniFoldedName(const IniFoldedName& other) { *this = other; }
    IniFoldedName& operator=(const IniFoldedName& other) {
        if (this != &other) {
            resize(other.size());
            std::copy(other.begin(), other.end(), data_);
        }
        return *this;
    }

    qsizetype size() const { return size_; }
    char16_t* data() { return data_; }
    const char16_t* constData() const { return data_; }
    const char16_t* begin() const { return data_; }
    const char16_t* end() const { return data_ + size_; }
    char16_t* begin() { return data_; }
    char16_t* end() { return data_ + size_; }

    void resize(qsizetype size) {
        if (size > capacity_) Grow(size);
        size_ = size;
    }
    void append(char16_t unit) {
        resize(size_ + 1);
        data_[size_ - 1] = unit;
    }

private:
    void Grow(qsizetype size) {
        std::vector<char16_t> room(static_cast<size_t>(std::max(size, capacity_ * 2)));
        std::copy(begin(), end(), room.begin());
        heap_ = std::move(room);
        data_ = heap_.data();
        capacity_ = static_cast<qsizetype>(heap_.size());
    }

    static constexpr qsizetype kInPlace = 64;
    char16_t inPlace_[kInPlace];  // not cleared: only units below size_ are read
    char16_t* data_ = inPlace_;
    qsizetype capacity_ = kInPlace;
    qsizetype size_ = 0;
    std::vector<char16_t> heap_;
};

namespace {

using Folded = IniFoldedName;

void AppendCodePoint(Folded& out, char32_t c) {
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar::highSurrogate(c));
        out.append(QChar::lowSurrogate(c));
    } else {
        out.append(static_cast<char16_t>(c));
    }
}

// QChar::toCaseFolded of each unit of the basic plane, looked up: filled a
// block of 256 units at a time, when a unit of the block is first folded.
// 0 marks a unit whose folding lies beyond the plane (none so far).
class FoldTable {
public:
    char16_t Fold(char16_t unit) {
        const unsigned block = unit >> 8;
        if (!built_[block].load(std::memory_order_acquire)) Build(block);
        return folded_[unit];
    }

private:
    Q_NEVER_INLINE void Build(unsigned block) {
        const std::lock_guard lock(building_);
        if (built_[block].load(std::memory_order_relaxed)) return;
        for (unsigned low = 0; low < 256; ++low) {
            const char32_t folded = QChar::toCaseFolded(static_cast<char32_t>(block << 8 | low));
            folded_[block << 8 | low] = folded > 0xFFFF ? 0 : static_cast<char16_t>(folded);
        }
        built_[block].store(true, std::memory_order_release);
    }

    std::mutex building_;
    std::array<std::atomic<bool>, 256> built_{};
    std::array<char16_t, 65536> folded_{};
};

constinit FoldTable folding;  // zero until filled: no guard at its first use

void Fold(QStringView name, Folded& out) {
    out.resize(name.size());
    char16_t* to = out.data();
    // Most names are ASCII: folded in one pass that looks at no table.
    const char16_t* units = name.utf16();
    if (name.isEmpty() || units[0] < 0x80) {
        unsigned any = 0;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const unsigned c = units[i];
            any |= c;
            to[i] = static_cast<char16_t>(c + (c - 'A' < 26u ? 32u : 0u));
        }
        if (any < 0x80) return;
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (u < 0x80) {
            *to++ = u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + 32) : u;
            continue;
        }
        const char16_t folded = QChar::isHighSurrogate(u) ? 0 : folding.Fold(u);
        if (folded != 0) {
            *to++ = folded;
            continue;
        }
        // Beyond the table: a surrogate pair, a lone surrogate, a unit that
        // folds out of the plane.
        const qsizetype made = to - out.data();
        out.resize(made);
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            AppendCodePoint(out, QChar::toCaseFolded(QChar::surrogateToUcs4(u, name[i + 1].unicode())));
            ++i;
        } else {
            AppendCodePoint(out, QChar::toCaseFolded(static_cast<char32_t>(u)));
        }
        const qsizetype kept = out.size();
        out.resize(kept + (name.size() - i - 1) * 2);  // room for the rest at two units each
        to = out.data() + kept;
    }
    out.resize(to - out.data());
}

// Folds a name held as code page bytes; ASCII needs no decoding.
void FoldBytes(const char* data, Span span, Folded& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data + span.begin);
    const size_t size = span.end - span.begin;
    out.resize(static_cast<qsizetype>(size));
    char16_t* to = out.data();
    if (size == 0) return;
    if (bytes[0] < 0x80) {
        unsigned any = 0;
        for (size_t i = 0; i < size; ++i) {
            const unsigned c = bytes[i];
            any |= c;
            to[i] = static_cast<char16_t>(c + (c - 'A' < 26u ? 32u : 0u));
        }
        if (any < 0x80) return;
    }
    // Decoded, and folded where it stands; a code page character is never
    // a surrogate.
    out.resize(CodePage::DecodeInto(Bytes(data, span), to));
    for (char16_t& unit : out) {
        const char16_t folded = unit >= 0x80                     ? folding.Fold(unit)
                                : unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32)
                                                               : unit;
        if (folded == 0) {  // folds out of the plane
            const Folded decoded = out;
            Fold(QStringView(decoded.constData(), decoded.size()), out);
            return;
        }
        unit = folded;
    }
}

bool SameFolded(const Folded& a, const Folded& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Whether a name held as bytes folds to `folded`; `scratch` is room to
// fold it in when it is not ASCII.
bool SameName(const char* data, Span span, const Folded& folded, Folded& scratch) {
    if (!CodePage::IsAscii(Bytes(data, span))) {
        FoldBytes(data, span, scratch);
        return SameFolded(scratch, folded);
    }
    if (span.end - span.begin != static_cast<std::uint32_t>(folded.size())) return false;
    const char16_t* want = folded.constData();
    for (std::uint32_t i = span.begin; i < span.end; ++i) {
        const auto c = static_cast<char16_t>(data[i]);
        if ((c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c) != *want++) return false;
    }
    return true;
}

// Whether a name held as bytes is `name` exactly, case included: what a
// reader that asks with the names the file was written with finds without
// folding either.
bool IsExactly(const char* data, Span span, QStringView name) {
    const char16_t* want = name.utf16();
    const auto size = span.end - span.begin;
    const auto wantSize = static_cast<std::uint32_t>(name.size());
    if (size < wantSize) return false;  // no byte decodes to more than one unit
    if (size == wantSize) {
        // ASCII bytes are their own units.
        const auto* bytes = reinterpret_cast<const unsigned char*>(data + span.begin);
        unsigned differ = 0;
        unsigned high = 0;
        for (size_t i = 0; i < size; ++i) {
            differ |= bytes[i] ^ want[i];
            high |= bytes[i];
        }
        if (high < 0x80) return differ == 0;
    }
    return CodePage::DecodesTo(Bytes(data, span), name);
}

std::uint32_t Mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// A hash of folded units, four at a time, from the process's random hash
// seed, so that a file cannot be made of names that all fall into one slot.
// `unit(i)` gives the i-th folded unit.
template <class Unit>
std::uint32_t HashOfUnits(std::uint64_t size, Unit&& unit) {
    static const std::uint64_t seed = static_cast<std::uint64_t>(qGlobalQHashSeed()) ^ 0x9E3779B97F4A7C15u;
    std::uint64_t h = seed ^ (size * 0xBF58476D1CE4E5B9u);
    std::uint64_t i = 0;
    for (; i + 4 <= size; i += 4) {
        const std::uint64_t word = static_cast<std::uint64_t>(unit(i)) | static_cast<std::uint64_t>(unit(i + 1)) << 16 |
                                   static_cast<std::uint64_t>(unit(i + 2)) << 32 |
                                   static_cast<std::uint64_t>(unit(i + 3)) << 48;
        h = (h ^ word) * 0x94D049BB133111EBu;
        h ^= h >> 29;
    }
    std::uint64_t word = 0;
    for (int shift = 0; i < size; ++i, shift += 16) word |= static_cast<std::uint64_t>(unit(i)) << shift;
    h = (h ^ word) * 0x94D049BB133111EBu;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::uint32_t HashOf(const Folded& folded) {
    const char16_t* units = folded.constData();
    return HashOfUnits(static_cast<std::uint64_t>(folded.size()), [units](std::uint64_t i) -> std::uint64_t {
        return units[i];
    });
}

// The hash of a name held as code page bytes, as HashOf gives it for the
// folded name: an ASCII name is folded as it is hashed; another is folded
// into `scratch` first.
std::uint32_t HashOfNameBytes(const char* data, Span span, Folded& scratch) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data + span.begin);
    const std::uint64_t size = span.end - span.begin;
    // A name that starts with a code page character is seldom ASCII after it.
    if (size == 0 || bytes[0] >= 0x80 || !CodePage::IsAscii(Bytes(data, span))) {
        FoldBytes(data, span, scratch);
        return HashOf(scratch);
    }
    return HashOfUnits(size, [bytes](std::uint64_t i) -> std::uint64_t {
        const unsigned c = bytes[i];
        return c + (c - 'A' < 26u ? 32u : 0u);
    });
}

// A key's hash, mixed with its section's number.
std::uint32_t EntryHash(std::uint32_t section, std::uint32_t keyHash) {
    return Mix(keyHash ^ (section * 0x9E3779B1u));
}

// The name of a section header line: the text between "[" and the first
// "]" (or the line's end), trimmed of blanks.
QString HeaderName(const QString& line) {
    const QStringView trimmed = TrimBlanks(line);
    const qsizetype close = trimmed.indexOf(u']');
    return TrimBlanks(trimmed.mid(1, close < 0 ? -1 : close - 1)).toString();
}

}  // namespace

// ------------------------------------------------------------- the id table

template <class Matches>
std::uint32_t IniDocument::IdTable::Find(std::uint32_t hash, Matches&& matches) const {
    if (slots_.empty()) return kNone;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.id == 0) return kNone;
        if (slot.hash == hash && matches(slot.id - 1)) return slot.id - 1;
    }
}

void IniDocument::IdTable::Prefetch(std::uint32_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

namespace {

// The number of slots for `count` ids: a power of two, at most half full.
size_t SlotsFor(std::uint32_t count) {
    size_t size = 16;
    while (size < static_cast<size_t>(count) * 2) size *= 2;
    return size;
}

}  // namespace

void IniDocument::IdTable::Clear(std::uint32_t count) {
    if (slots_.size() < SlotsFor(count)) {
        slots_.assign(SlotsFor(count), Slot{});
    } else {
        std::fill(slots_.begin(), slots_.end(), Slot{});
    }
    count_ = 0;
}

void IniDocument::IdTable::MakeRoomForOne() {
    // At most half full, so that a search ends soon at a free slot.
    if ((static_cast<size_t>(count_) + 1) * 2 <= slots_.size()) return;
    std::vector<Slot> old(std::max<size_t>(16, slots_.size() * 2));
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.id != 0) Place(slot);
    }
}

void IniDocument::IdTable::Insert(std::uint32_t hash, std::uint32_t id) {
    MakeRoomForOne();
    Place(Slot{hash, id + 1});
    ++count_;
}

template <class Matches>
std::uint32_t IniDocument::IdTable::FindOrInsert(std::uint32_t hash, std::uint32_t id,
                                                 Matches&& matches) {
    MakeRoomForOne();
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.id == 0) {
            slot = Slot{hash, id + 1};
            ++count_;
            return kNone;
        }
        if (slot.hash == hash && matches(slot.id - 1)) return slot.id - 1;
    }
}

void IniDocument::IdTable::Place(Slot slot) {
    const size_t mask = slots_.size() - 1;
    size_t i = slot.hash & mask;
    while (slots_[i].id != 0) i = (i + 1) & mask;
    slots_[i] = slot;
}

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

// ---------------------------------------------------------------- IniDocument

IniDocument IniDocument::Parse(QByteArray bytes, RepeatedSections repeated) {
    IniDocument doc;
    doc.Reload(std::move(bytes), repeated);
    return doc;
}

void IniDocument::Reload(QByteArray bytes, RepeatedSections repeated) {
    IniDocument& doc = *this;
    doc.textStart_ = 0;
    doc.sections_.clear();
    doc.entries_.clear();
    doc.written_.Clear();
    doc.writtenUnused_ = 0;
    doc.addedSections_.clear();
    doc.sectionTable_.Clear();
    doc.indexed_ = false;
    doc.lastSectionAsked_.clear();
    doc.lastSectionFound_ = kNone;
    doc.lastSectionValid_ = false;
    doc.nextEntry_ = 0;
    // Offsets are 32 bits; the store never loads a file near that size.
    if (bytes.size() >= static_cast<qsizetype>(kNone)) bytes.truncate(kNone - 1);
    doc.bytes_ = std::move(bytes);
    const QByteArray& all = doc.bytes_;
    const char* data = all.constData();
    const auto size = static_cast<std::uint32_t>(all.size());
    doc.bytesHoldNul_ = std::memchr(data, '\0', size) != nullptr;
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) doc.textStart_ = 3;
    std::uint32_t current = kNone;  // the section whose keys are indexed
    const auto closeCurrent = [&] {
        if (current != kNone) {
            doc.sections_[current].endEntry = doc.EntryCount();
        }
        current = kNone;
    };
    Folded folded;
    for (std::uint32_t line = 0; line < size;) {
        const LineEnd at = LineFrom(all, line);
        const Span text{line == 0 ? doc.textStart_ : line, at.end};
        const Span trimmed = TrimBlankBytes(data, text);
        if (!trimmed.empty() && data[trimmed.begin] == '[') {
            closeCurrent();
            Fold(HeaderName(CodePage::FromSystem(Bytes(data, text))), folded);
            const std::uint32_t hash = HashOf(folded);
            // Unless repeated sections are kept, only the first of a name
            // is read; by name only the first is found.
            const bool first = doc.FindSectionFolded(folded, hash) == kNone;
            if (first || repeated == RepeatedSections::Kept) {
                current = static_cast<std::uint32_t>(doc.sections_.size());
                Section section;
                section.hash = hash;
                section.header = line;
                section.firstEntry = doc.EntryCount();
                section.endEntry = section.firstEntry;
                section.insertAfter = line;
                doc.sections_.push_back(section);
            }
            if (first) {
                doc.sectionTable_.Insert(hash, current);
            }
        } else if (current != kNone && !trimmed.empty()) {
            doc.sections_[current].insertAfter = line;
            const void* eq = std::memchr(data + text.begin, '=', text.end - text.begin);
            if (eq) {
                const auto eqAt = static_cast<std::uint32_t>(static_cast<const char*>(eq) - data);
                const Span key = TrimBlankBytes(data, Span{text.begin, eqAt});
                const std::uint32_t hash = EntryHash(current, HashOfNameBytes(data, key, folded));
                doc.entries_.push_back(Entry{hash, current, line, text.begin, eqAt, at.end, kNone, kNone});
            }
        }
        line = at.next;
    }
    closeCurrent();
    doc.DropRepeatedKeys();
}

// Of the lines of one key in a section only the first counts: the others
// are dropped. A key whose hash no earlier key of its section may share (a
// bit per hash value, 256 of them) is no repeat; only the others are looked
// for among the earlier keys. The document's index is made when a search
// first needs it.
void IniDocument::DropRepeatedKeys() {
    std::vector<std::uint32_t> repeated;
    Folded first;
    Folded other;
    const char* data = bytes_.constData();
    const auto sameKey = [&](const Entry& earlier, const Entry& entry) {
        if (earlier.hash != entry.hash) return false;
        FoldBytes(data, TrimBlankBytes(data, Span{earlier.begin, earlier.eq}), first);
        FoldBytes(data, TrimBlankBytes(data, Span{entry.begin, entry.eq}), other);
        return SameFolded(first, other);
    };
    for (const Section& section : sections_) {
        std::uint64_t seen[4] = {};
        for (std::uint32_t e = section.firstEntry; e < section.endEntry; ++e) {
            const Entry& entry = entries_[e];
            std::uint64_t& word = seen[(entry.hash >> 6) & 3];
            const std::uint64_t bit = std::uint64_t{1} << (entry.hash & 63);
            if ((word & bit) != 0) {
                for (std::uint32_t earlier = section.firstEntry; earlier < e; ++earlier) {
                    if (sameKey(entries_[earlier], entry)) {
                        repeated.push_back(e);
                        break;
                    }
                }
            }
            word |= bit;
        }
    }
    if (repeated.empty()) return;
    std::uint32_t kept = 0;
    size_t next = 0;
    for (Section& section : sections_) {
        const std::uint32_t begin = section.firstEntry;
        const std::uint32_t end = section.endEntry;
        section.firstEntry = kept;
        for (std::uint32_t e = begin; e < end; ++e) {
            if (next < repeated.size() && repeated[next] == e) {
                ++next;
                continue;
            }
            entries_[kept++] = entries_[e];
        }
        section.endEntry = kept;
    }
    entries_.truncate(kept);
}

// Puts every key into the index, with the slots of the keys a few on
// fetched meanwhile.
void IniDocument::EnsureIndexed() const {
    if (indexed_) return;
    const std::uint32_t count = EntryCount();
    entryTable_.Clear(count);
    constexpr std::uint32_t kAhead = 8;
    for (std::uint32_t e = 0; e < count; ++e) {
        if (e + kAhead < count) entryTable_.Prefetch(entries_[e + kAhead].hash);
        entryTable_.Insert(entries_[e].hash, e);
    }
    indexed_ = true;
}


QString IniDocument::SectionName(const Section& section) const {
    if (section.added != kNone) return addedSections_[section.added].name;
    const std::uint32_t begin = section.header == 0 ? textStart_ : section.header;
    return HeaderName(CodePage::FromSystem(
        Bytes(bytes_.constData(), Span{begin, LineFrom(bytes_, section.header).end})));
}

const char* IniDocument::TextOf(const Entry& entry) const {
    return entry.Written() ? written_.Block(entry.block) : bytes_.constData();
}

QString IniDocument::KeyName(const Entry& entry) const {
    const char* text = TextOf(entry);
    return CodePage::FromSystem(Bytes(text, TrimBlankBytes(text, Span{entry.begin, entry.eq})));
}

QByteArrayView IniDocument::ValueBytes(const Entry& entry) const {
    const char* text = TextOf(entry);
    const Span value{entry.eq + 1, entry.end};
    // Only a value with a NUL needs the search for one.
    return Bytes(text, entry.Written() || bytesHoldNul_ ? ValueSpan(text, value) : TrimBlankBytes(text, value));
}

QString IniDocument::ValueText(const Entry& entry) const {
    return CodePage::FromSystem(ValueBytes(entry));
}

std::uint32_t IniDocument::FindSectionFolded(const Folded& folded, std::uint32_t hash) const {
    Folded other;
    return sectionTable_.Find(hash, [&](std::uint32_t id) {
        const Section& section = sections_[id];
        if (section.hash != hash) return false;
        Fold(SectionName(section), other);
        return SameFolded(other, folded);
    });
}

bool IniDocument::EntryIs(std::uint32_t id, std::uint32_t section, const Folded& folded,
                          std::uint32_t hash, Folded& scratch) const {
    const Entry& entry = entries_[id];
    if (entry.hash != hash || entry.section != section) return false;
    const char* text = TextOf(entry);
    return SameName(text, TrimBlankBytes(text, Span{entry.begin, entry.eq}), folded, scratch);
}

std::uint32_t IniDocument::FindEntryFolded(std::uint32_t section, const Folded& folded,
                                           std::uint32_t hash) const {
    EnsureIndexed();
    Folded scratch;
    return entryTable_.Find(
        hash, [&](std::uint32_t id) { return EntryIs(id, section, folded, hash, scratch); });
}

std::uint32_t IniDocument::FindOrIndexEntry(std::uint32_t section, const Folded& folded,
                                            std::uint32_t hash) {
    EnsureIndexed();
    Folded scratch;
    return entryTable_.FindOrInsert(hash, EntryCount(), [&](std::uint32_t id) {
        return EntryIs(id, section, folded, hash, scratch);
    });
}

std::uint32_t IniDocument::FindSection(QStringView name) const {
    if (lastSectionValid_ && name == lastSectionAsked_) return lastSectionFound_;
    Folded folded;
    Fold(name, folded);
    lastSectionFound_ = FindSectionFolded(folded, HashOf(folded));
    lastSectionAsked_ = name.toString();
    lastSectionValid_ = true;
    return lastSectionFound_;
}

std::uint32_t IniDocument::FindEntryAsNext(std::uint32_t section, QStringView key) const {
    if (nextEntry_ >= EntryCount()) return kNone;
    const Entry& entry = entries_[nextEntry_];
    if (entry.section != section) return kNone;
    const char* text = TextOf(entry);
    if (!IsExactly(text, TrimBlankBytes(text, Span{entry.begin, entry.eq}), key)) return kNone;
    return nextEntry_++;
}

std::uint32_t IniDocument::FindEntry(std::uint32_t section, QStringView key) const {
    const std::uint32_t next = FindEntryAsNext(section, key);
    if (next != kNone) return next;
    Folded folded;
    Fold(key, folded);
    const std::uint32_t found = FindEntryFolded(section, folded, EntryHash(section, HashOf(folded)));
    if (found != kNone) nextEntry_ = found + 1;
    return found;
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
    const std::uint32_t s = FindSection(section);
    if (s == kNone) return std::nullopt;
    const std::uint32_t e = FindEntry(s, key);
    if (e == kNone) return std::nullopt;
    return ValueText(entries_[e]);
}

bool IniDocument::ValueInto(const QString& section, const QString& key, QString& value) const {
    const std::uint32_t s = FindSection(section);
    if (s == kNone) return false;
    const std::uint32_t e = FindEntry(s, key);
    if (e == kNone) return false;
    const QByteArrayView bytes = ValueBytes(entries_[e]);
    if (bytes.isEmpty()) {
        value = CodePage::FromSystem(bytes);
        return true;
    }
    // No byte decodes to more than one unit.
    value.resize(bytes.size());
    value.truncate(CodePage::DecodeInto(bytes, reinterpret_cast<char16_t*>(value.data())));
    return true;
}

QString IniDocument::SectionNameAt(std::uint32_t section) const {
    return section < sections_.size() ? SectionName(sections_[section]) : QString();
}

std::optional<QString> IniDocument::ValueAt(std::uint32_t section, const QString& key) const {
    if (section >= sections_.size()) return std::nullopt;
    const std::uint32_t e = FindEntry(section, key);
    if (e == kNone) return std::nullopt;
    return ValueText(entries_[e]);
}

bool IniDocument::HasSection(const QString& section) const {
    return FindSection(section) != kNone;
}

QStringList IniDocument::SectionNames() const {
    QStringList names;
    names.reserve(static_cast<qsizetype>(sections_.size()));
    for (const Section& section : sections_) names << SectionName(section);
    return names;
}

QStringList IniDocument::KeyNames(const QString& section) const {
    QStringList names;
    const std::uint32_t s = FindSection(section);
    if (s == kNone) return names;
    const Section& sec = sections_[s];
    for (std::uint32_t e = sec.firstEntry; e < sec.endEntry; ++e) names << KeyName(entries_[e]);
    ForEachAddedKey(sec, [&](const Entry& entry) { names << KeyName(entry); });
    return names;
}

template <class Visit>
void IniDocument::ForEachAddedKey(const Section& section, Visit&& visit) const {
    for (std::uint32_t at = section.firstAdded; at != kNone; at = entries_[at].nextAdded) {
        visit(entries_[at]);
    }
}

void IniDocument::Set(const QString& section, const QString& key, const QString& value) {
    const QStringView name = TrimBlanks(section);
    std::uint32_t s = FindSection(name);
    if (s == kNone) {
        s = static_cast<std::uint32_t>(sections_.size());
        Folded folded;
        Fold(name, folded);
        Section added;
        added.hash = HashOf(folded);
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
        Fold(keyName, folded);
        hash = EntryHash(s, HashOf(folded));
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
            pos = LineFrom(bytes_, change.line).next;
            continue;
        }
        // After the line itself, unless its own change has just been put.
        if (pos <= change.line) copyLines(LineFrom(bytes_, change.line).next);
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

// ------------------------------------------------------------------- IniStore

namespace {

enum class ReadOutcome { Read, Missing, Unreadable };

// Reads the whole file through one descriptor and gives the stamp of what
// was read. O_NONBLOCK keeps a FIFO put in the file's place from blocking.
ReadOutcome ReadWholeFile(const QString& file, QByteArray& bytes, struct stat& st) {
    const QByteArray name = QFile::encodeName(file);
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing
                                                   : ReadOutcome::Unreadable;
    }
    const auto outcome = [&] {
        if (::fstat(fd, &st) != 0) return ReadOutcome::Unreadable;
        if (!S_ISREG(st.st_mode)) return ReadOutcome::Missing;
        if (st.st_size > IniStore::kMaxFileBytes) return ReadOutcome::Unreadable;
        // Room for one byte more than the size, so that the end of the file
        // is seen without growing the buffer; a file that grew is read on.
        bytes.resize(static_cast<qsizetype>(st.st_size) + 1);
        qsizetype have = 0;
        for (;;) {
            if (have == bytes.size()) {
                if (bytes.size() >= IniStore::kMaxFileBytes) return ReadOutcome::Unreadable;
                bytes.resize(std::min<qsizetype>(IniStore::kMaxFileBytes, bytes.size() + 4096));
            }
            const ssize_t n =
                ::read(fd, bytes.data() + have, static_cast<size_t>(bytes.size() - have));
            if (n < 0) {
                if (errno == EINTR) continue;
                return ReadOutcome::Unreadable;
            }
            if (n == 0) break;
            have += n;
        }
        bytes.truncate(have);
        return ReadOutcome::Read;
    }();
    ::close(fd);
    return outcome;
}

}  // namespace

IniStore::~IniStore() {
    FlushAll();
}

IniStore::Cached& IniStore::CachedFor(const QString& file) {
    // Readers and writers ask for one file many times in a row.
    if (lastCached_ && ((file.constData() == lastFile_.constData() && file.size() == lastFile_.size()) ||
                        file == lastFile_)) {
        return *lastCached_;
    }
    Cached& cached = files_[QDir::cleanPath(file)];
    lastFile_ = file;
    lastCached_ = &cached;
    return cached;
}

IniStore::Cached& IniStore::Load(const QString& file) {
    Cached& cached = CachedFor(file);
    if (cached.dirty) return cached;  // our own unwritten changes are the truth
    if (cached.loaded && batchDepth_ > 0 && cached.checkedInBatch == batchNumber_) return cached;
    cached.checkedInBatch = batchNumber_;
    const FileStamp stamp = StampOfFile(file);
    if (cached.loaded && stamp == cached.stamp) return cached;
    cached.loaded = true;
    cached.unreadable = false;
    cached.stamp = stamp;
    cached.doc.Reload(QByteArray());
    cached.onDisk.clear();
    if (!stamp.exists) return cached;
    QByteArray bytes;
    struct stat st {};
    switch (ReadWholeFile(file, bytes, st)) {
        case ReadOutcome::Read:
            cached.stamp = StampOfStat(st);
            cached.onDisk = bytes;  // shared, not copied
            cached.doc.Reload(std::move(bytes));
            break;
        case ReadOutcome::Missing:
            cached.stamp = FileStamp{};
            break;
        case ReadOutcome::Unreadable:
            // Read as empty; writing it would lose what it holds.
            cached.unreadable = true;
            break;
    }
    return cached;
}

bool IniStore::Read(const QString& file, const QString& section, const QString& key,
                    QString& value) {
    if (onRead) onRead(file, section, key);
    if (Load(file).doc.ValueInto(section, key, value)) return true;
    value = QString();
    return false;
}

QStringList IniStore::SectionNames(const QString& file) {
    return Load(file).doc.SectionNames();
}

QStringList IniStore::KeyNames(const QString& file, const QString& section) {
    return Load(file).doc.KeyNames(section);
}

bool IniStore::Write(const QString& file, const QString& section, const QString& key,
                     const QString& value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    if (TrimBlanks(section).isEmpty() || TrimBlanks(key).isEmpty()) return false;
    if (refuseWrite && refuseWrite(file, section, key)) return false;
    Cached& cached = Load(file);
    if (cached.unreadable) return false;
    // A file with unwritten changes passed these checks at its first write
    // of the batch.
    if (!cached.dirty && !Writable(file)) return false;
    cached.doc.Set(section, key, value);
    cached.dirty = true;
    if (batchDepth_ > 0) return true;
    return WriteOut(file, cached);
}

bool IniStore::Writable(const QString& file) {
    const QFileInfo info(file);
    if (info.isDir() || !info.absoluteDir().exists()) return false;
    // The owner's write bit stands for the read-only attribute; it is tested
    // explicitly so that a privileged user cannot overwrite a read-only file.
    return !info.exists() || (info.permissions() & QFileDevice::WriteOwner);
}

bool IniStore::WriteOut(const QString& file, Cached& cached) {
    QByteArray bytes = cached.doc.Serialize();
    cached.dirty = false;
    // Values written back as they stood leave the file as it is: nothing is
    // replaced (start-up writes its settings back every time).
    if (cached.stamp.exists && bytes == cached.onDisk && StampOfFile(file) == cached.stamp) return true;
    if (!ReplaceFileContents(file, bytes)) {
        // The file on disk is unchanged; drop the copy so the next read sees it.
        cached = Cached{};
        return false;
    }
    cached.onDisk = std::move(bytes);
    cached.stamp = StampOfFile(file);
    return true;
}

void IniStore::BeginBatch() {
    if (batchDepth_++ == 0) ++batchNumber_;
}

bool IniStore::EndBatch() {
    if (batchDepth_ > 0) --batchDepth_;
    if (batchDepth_ > 0) return true;
    return FlushAll();
}

bool IniStore::FlushAll() {
    bool ok = true;
    for (auto& [file, cached] : files_) {
        if (cached.dirty && !WriteOut(file, cached)) ok = false;
    }
    return ok;
}

void IniStore::Invalidate() {
    FlushAll();
    files_.clear();
    lastCached_ = nullptr;
    lastFile_.clear();
}
