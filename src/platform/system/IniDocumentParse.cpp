#include "platform/system/IniDocument.h"

#include "platform/system/CodePage.h"
#include "platform/system/IniText.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

// Reading a file's bytes into an INI document: its sections and keys.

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
    // others are not kept. A key whose hash no earlier key of its section
    // may share (a bit per hash value, 256 of them) is no repeat; only the
    // others are looked for among the earlier keys.
    std::uint64_t seen[4] = {};
    const auto repeatsEarlierKey = [&](ini::Span key, std::uint32_t hash) {
        std::uint64_t& word = seen[(hash >> 6) & 3];
        const std::uint64_t bit = std::uint64_t{1} << (hash & 63);
        if ((word & bit) == 0) {
            word |= bit;
            return false;
        }
        ini::FoldBytes(data, key, folded);
        for (std::uint32_t e = doc.sections_[current].firstEntry; e < doc.EntryCount(); ++e) {
            const Entry& earlier = doc.entries_[e];
            if (earlier.hash != hash) continue;
            ini::FoldBytes(data, ini::TrimBlankBytes(data, ini::Span{earlier.begin, earlier.eq}), earlierFolded);
            if (ini::SameFolded(earlierFolded, folded)) return true;
        }
        return false;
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
            std::fill(std::begin(seen), std::end(seen), 0);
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
