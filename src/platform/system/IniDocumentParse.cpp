#include "platform/system/IniDocument.h"

#include "platform/system/CodePage.h"
#include "platform/system/IniText.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Reading a file's bytes into an INI document: its sections and keys.

namespace {

// The keys kept so far of the section being read, by their hashes: open
// addressing over entry numbers, each slot the number + 1 (0: free). A slot
// whose entry is of an earlier section counts as free, so that a section
// starts without the table being cleared, and the table grows with the
// largest section alone.
class SectionKeys {
public:
    // Whether section `section` holds a key of hash `hash` for which `same`
    // (given its entry number) is true; if not, entry `entry` is put in
    // under `hash`. `entries` are the entries kept, each with its hash and
    // its section.
    template <class Entries, class Same>
    bool FindOrAdd(const Entries& entries, std::uint32_t section, std::uint32_t hash, std::uint32_t entry,
                   Same&& same) {
        if (section != section_) {
            section_ = section;
            count_ = 0;
        }
        if ((count_ + 1) * 2 > slots_.size()) Grow(entries);
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            std::uint32_t& slot = slots_[i];
            if (slot == 0 || entries[slot - 1].section != section_) {
                slot = entry + 1;
                ++count_;
                return false;
            }
            if (entries[slot - 1].hash == hash && same(slot - 1)) return true;
        }
    }

private:
    // Twice the slots, the keys of this section placed anew.
    template <class Entries>
    void Grow(const Entries& entries) {
        std::vector<std::uint32_t> old(std::max<size_t>(64, slots_.size() * 2));
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const std::uint32_t slot : old) {
            if (slot == 0 || entries[slot - 1].section != section_) continue;
            size_t i = entries[slot - 1].hash & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<std::uint32_t> slots_;
    size_t count_ = 0;
    std::uint32_t section_ = 0;
};

}  // namespace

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
    doc.repeatedSections_.clear();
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
    Folded earlierFolded;
    // Of the lines of one key in a section only the first counts: the
    // others are not kept. The keys kept of the section being read are
    // found by their hashes, so that a section of any number of keys is
    // read in time in proportion to them.
    SectionKeys sectionKeys;
    const auto repeatsEarlierKey = [&](ini::Span key, std::uint32_t hash) {
        bool keyFolded = false;
        return sectionKeys.FindOrAdd(doc.entries_, current, hash, doc.EntryCount(), [&](std::uint32_t e) {
            if (!keyFolded) {
                ini::FoldBytes(data, key, folded);
                keyFolded = true;
            }
            const Entry& earlier = doc.entries_[e];
            ini::FoldBytes(data, ini::TrimBlankBytes(data, ini::Span{earlier.begin, earlier.eq}), earlierFolded);
            return ini::SameFolded(earlierFolded, folded);
        });
    };
    // The sections of a layout hold the same keys in the same order: a key
    // whose bytes are those of the key at its place in the section before
    // has that key's hash, and is not folded again. The hashes of the keys
    // kept, by their place in the section, for the section before and this
    // one.
    std::vector<std::uint32_t> keyHashesBefore;
    std::vector<std::uint32_t> keyHashes;
    std::uint32_t firstEntryBefore = 0;
    const auto keyHashOf = [&](ini::Span key) {
        const auto place = static_cast<std::uint32_t>(keyHashes.size());
        if (place < keyHashesBefore.size()) {
            const Entry& before = doc.entries_[firstEntryBefore + place];
            const ini::Span beforeKey = ini::TrimBlankBytes(data, ini::Span{before.begin, before.eq});
            const std::uint32_t length = key.end - key.begin;
            if (beforeKey.end - beforeKey.begin == length &&
                std::memcmp(data + beforeKey.begin, data + key.begin, length) == 0) {
                return keyHashesBefore[place];
            }
        }
        return ini::HashOfNameBytes(data, key, folded);
    };
    for (std::uint32_t line = 0; line < size;) {
        const ini::LineEnd at = ini::LineFrom(all, line);
        const ini::Span text{line == 0 ? doc.textStart_ : line, at.end};
        const ini::Span trimmed = ini::TrimBlankBytes(data, text);
        if (!trimmed.empty() && data[trimmed.begin] == '[') {
            closeCurrent();
            const QString name = ini::HeaderName(CodePage::FromSystem(ini::Bytes(data, text)));
            ini::Fold(name, folded);
            const std::uint32_t hash = ini::HashOf(folded);
            // Unless repeated sections are kept, only the first of a name
            // is read (the others are listed); by name only the first is
            // found.
            const bool first = doc.FindSectionFolded(folded, hash) == kNone;
            if (!first && repeated == RepeatedSections::Ignored) doc.repeatedSections_ << name;
            if (first || repeated == RepeatedSections::Kept) {
                if (!keyHashes.empty()) {
                    keyHashesBefore.swap(keyHashes);
                    firstEntryBefore = doc.sections_.back().firstEntry;
                }
                keyHashes.clear();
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
                const ini::Span key = ini::TrimBlankBytes(data, ini::Span{text.begin, eqAt});
                const std::uint32_t keyHash = keyHashOf(key);
                const std::uint32_t hash = ini::EntryHash(current, keyHash);
                if (!repeatsEarlierKey(key, hash)) {
                    doc.entries_.push_back(Entry{hash, current, line, text.begin, eqAt, at.end, kNone, kNone});
                    keyHashes.push_back(keyHash);
                }
            }
        }
        line = at.next;
    }
    closeCurrent();
}
