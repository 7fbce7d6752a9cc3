/*
 * Looks up sections and keys of an INI document by name through hash tables that hold ids, and
 * decodes names and values from the document's bytes when they are asked for. A search folds the
 * name, hashes the folded form, and confirms each candidate by comparing names. All keys share one
 * table, with the section mixed into the hash. The const lookups also write shared state: the
 * index built at the first search, the last section asked for, and a guess at the next key.
 */
#include "platform/system/IniDocument.h"

#include "platform/system/CodePage.h"
#include "platform/system/IniText.h"

// Finding an INI document's sections and keys: the index of their names
// and the reads.

// ------------------------------------------------------------- the id table

template <class Matches>
std::uint32_t IniDocument::IdTable::Find(std::uint32_t hash, Matches&& matches) const {
    // Steps on from the hash's home slot, wrapping at the end, until a free slot shows that the
    // name is absent. Slots hold the id plus one, so that 0 can mean free.
    if (slots_.empty()) return kNone;
    // Works as a remainder because the size is a power of two: with 16 slots, hash 35 starts at
    // slot 3.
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
    // For 20 ids the size goes 16, 32, 64, the first that is at least 40.
    size_t size = 16;
    while (size < static_cast<size_t>(count) * 2) size *= 2;
    return size;
}

}  // namespace

// Empties the table and leaves room for `count` inserts without growing; a table that is already
// larger keeps its size.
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
    // The ninth id in 16 slots needs 18, so the table grows to 32. The stored hashes suffice to
    // place the ids again, and count_ stays as it is.
    std::vector<Slot> old(std::max<size_t>(16, slots_.size() * 2));
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.id != 0) Place(slot);
    }
}

// Adds without looking for an equal name; FindOrInsert is the one that looks.
void IniDocument::IdTable::Insert(std::uint32_t hash, std::uint32_t id) {
    MakeRoomForOne();
    Place(Slot{hash, id + 1});
    ++count_;
}

template <class Matches>
std::uint32_t IniDocument::IdTable::FindOrInsert(std::uint32_t hash, std::uint32_t id,
                                                 Matches&& matches) {
    // Room is made before the search, since growing moves the slots and would invalidate the free
    // slot found below.
    MakeRoomForOne();
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.id == 0) {
            slot = Slot{hash, id + 1};
            ++count_;
            // kNone says that the name was new and `id` now stands for it.
            return kNone;
        }
        if (slot.hash == hash && matches(slot.id - 1)) return slot.id - 1;
    }
}

// Relies on the caller for a free slot, without which the search would not end, and for the count.
void IniDocument::IdTable::Place(Slot slot) {
    const size_t mask = slots_.size() - 1;
    size_t i = slot.hash & mask;
    while (slots_[i].id != 0) i = (i + 1) & mask;
    slots_[i] = slot;
}

// ------------------------------------------------------------- looking up

// Puts every key into the index, with the slots of the keys a few on
// fetched meanwhile.
void IniDocument::EnsureIndexed() const {
    if (indexed_) return;
    const std::uint32_t count = EntryCount();
    // Sized for all keys at once, so that no insert below moves the table away from the slots
    // already fetched.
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
    // A header at offset 0 is read from textStart_ on, though the end of its line is still sought
    // from offset 0.
    const std::uint32_t begin = section.header == 0 ? textStart_ : section.header;
    return ini::HeaderName(CodePage::FromSystem(
        ini::Bytes(bytes_.constData(), ini::Span{begin, ini::LineFrom(bytes_, section.header).end})));
}

QString IniDocument::KeyName(const Entry& entry) const {
    const char* text = TextOf(entry);
    return CodePage::FromSystem(ini::Bytes(text, ini::TrimBlankBytes(text, ini::Span{entry.begin, entry.eq})));
}

// The result is a view into the entry's text, not a copy, and holds only as long as that text
// stays in place.
QByteArrayView IniDocument::ValueBytes(const Entry& entry) const {
    const char* text = TextOf(entry);
    const ini::Span value{entry.eq + 1, entry.end};
    // Only a value with a NUL needs the search for one.
    const bool mayHoldNul = entry.Written() || bytesHoldNul_;
    return ini::Bytes(text, mayHoldNul ? ini::ValueSpan(text, value) : ini::TrimBlankBytes(text, value));
}

QString IniDocument::ValueText(const Entry& entry) const {
    return CodePage::FromSystem(ValueBytes(entry));
}

std::uint32_t IniDocument::FindSectionFolded(const Folded& folded, std::uint32_t hash) const {
    Folded other;
    // An equal hash only makes a section a candidate; its name is decoded and folded before it
    // counts as found.
    return sectionTable_.Find(hash, [&](std::uint32_t id) {
        const Section& section = sections_[id];
        if (section.hash != hash) return false;
        ini::Fold(SectionName(section), other);
        return ini::SameFolded(other, folded);
    });
}

// The section is compared too, since the same key may stand in several sections. `scratch` is
// handed in so that one search can use one buffer for all its candidates.
bool IniDocument::EntryIs(std::uint32_t id, std::uint32_t section, const Folded& folded,
                          std::uint32_t hash, Folded& scratch) const {
    const Entry& entry = entries_[id];
    if (entry.hash != hash || entry.section != section) return false;
    const char* text = TextOf(entry);
    return ini::SameName(text, ini::TrimBlankBytes(text, ini::Span{entry.begin, entry.eq}), folded, scratch);
}

// `hash` must be ini::EntryHash of the section and the folded key, not the hash of the key alone.
std::uint32_t IniDocument::FindEntryFolded(std::uint32_t section, const Folded& folded,
                                           std::uint32_t hash) const {
    EnsureIndexed();
    Folded scratch;
    return entryTable_.Find(
        hash, [&](std::uint32_t id) { return EntryIs(id, section, folded, hash, scratch); });
}

// When the key is new, the index already records it under EntryCount(), the id of the next entry
// to be appended. The caller must therefore append that entry before anything else is looked up.
std::uint32_t IniDocument::FindOrIndexEntry(std::uint32_t section, const Folded& folded,
                                            std::uint32_t hash) {
    EnsureIndexed();
    Folded scratch;
    return entryTable_.FindOrInsert(hash, EntryCount(), [&](std::uint32_t id) {
        return EntryIs(id, section, folded, hash, scratch);
    });
}

// The last answer is remembered, kNone included, so a change to the sections has to reset
// lastSectionValid_.
std::uint32_t IniDocument::FindSection(QStringView name) const {
    if (lastSectionValid_ && name == lastSectionAsked_) return lastSectionFound_;
    Folded folded;
    ini::Fold(name, folded);
    lastSectionFound_ = FindSectionFolded(folded, ini::HashOf(folded));
    lastSectionAsked_ = name.toString();
    lastSectionValid_ = true;
    return lastSectionFound_;
}

// Tries the one entry after the last found, without folding or hashing, which pays when keys are
// read in file order. kNone means only that the guess failed, not that the key is absent.
std::uint32_t IniDocument::FindEntryAsNext(std::uint32_t section, QStringView key) const {
    if (nextEntry_ >= EntryCount()) return kNone;
    const Entry& entry = entries_[nextEntry_];
    if (entry.section != section) return kNone;
    const char* text = TextOf(entry);
    if (!ini::IsExactly(text, ini::TrimBlankBytes(text, ini::Span{entry.begin, entry.eq}), key)) return kNone;
    return nextEntry_++;
}

std::uint32_t IniDocument::FindEntry(std::uint32_t section, QStringView key) const {
    const std::uint32_t next = FindEntryAsNext(section, key);
    if (next != kNone) return next;
    Folded folded;
    ini::Fold(key, folded);
    const std::uint32_t found = FindEntryFolded(section, folded, ini::EntryHash(section, ini::HashOf(folded)));
    // After entry 4 is found the guess is entry 5. A key that is not found leaves the guess alone.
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

// Does the work of Value in the caller's string, whose memory can be used again. On false `value`
// is left untouched.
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
    // "A" and one two-byte character are 3 bytes: the string is sized to 3 and cut to the 2 units
    // decoded.
    value.truncate(CodePage::DecodeInto(bytes, reinterpret_cast<char16_t*>(value.data())));
    return true;
}

QString IniDocument::SectionNameAt(std::uint32_t section) const {
    return section < sections_.size() ? SectionName(sections_[section]) : QString();
}

// Takes a section's index, as SectionNameAt does; an index past the end gives no value rather than
// an error.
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
    // The section's own range, endEntry excluded, comes first and the added keys after it. A
    // missing section gives the same empty list as one without keys.
    for (std::uint32_t e = sec.firstEntry; e < sec.endEntry; ++e) names << KeyName(entries_[e]);
    ForEachAddedKey(sec, [&](const Entry& entry) { names << KeyName(entry); });
    return names;
}
