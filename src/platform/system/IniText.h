#pragma once

// How the INI documents read the text of an INI file: lines, blanks and
// values found in the code page bytes, and names compared and hashed by
// their case-folded forms.
//
// The file is parsed as bytes. Code page 932 never uses a byte below 0x40
// as the second byte of a character, so LF, CR, blanks and "=" are found
// as bytes exactly where the decoded text has them, and the first non-blank
// byte of a line starts its first character. Only "]", which can be a
// second byte, is looked for in decoded text.

#include "platform/system/CodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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

namespace ini {

using Folded = IniFoldedName;

inline bool IsBlankByte(char c) {
    return c == ' ' || c == '\t';
}


// Bytes [begin, end) of the file.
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
inline Span ValueSpan(const char* data, Span span) {
    span = TrimBlankBytes(data, span);
    const void* nul = std::memchr(data + span.begin, '\0', span.end - span.begin);
    if (!nul) return span;
    span.end = static_cast<std::uint32_t>(static_cast<const char*>(nul) - data);
    return TrimBlankBytes(data, span);
}

inline QByteArrayView Bytes(const char* data, Span span) {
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

// The name folded into `out`.
void Fold(QStringView name, Folded& out);

// A name held as code page bytes folded into `out`; ASCII needs no decoding.
void FoldBytes(const char* data, Span span, Folded& out);

inline bool SameFolded(const Folded& a, const Folded& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Whether a name held as bytes folds to `folded`; `scratch` is room to
// fold it in when it is not ASCII.
bool SameName(const char* data, Span span, const Folded& folded, Folded& scratch);

// Whether a name held as bytes is `name` exactly, case included: what a
// reader that asks with the names the file was written with finds without
// folding either.
inline bool IsExactly(const char* data, Span span, QStringView name) {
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

// A hash of a folded name from the process's random hash seed, so that a
// file cannot be made of names that all fall into one slot.
std::uint32_t HashOf(const Folded& folded);

// The hash of a name held as code page bytes, as HashOf gives it for the
// folded name; `scratch` is room to fold it in when it is not ASCII.
std::uint32_t HashOfNameBytes(const char* data, Span span, Folded& scratch);

// A key's hash, mixed with its section's number.
inline std::uint32_t EntryHash(std::uint32_t section, std::uint32_t keyHash) {
    std::uint32_t h = keyHash ^ (section * 0x9E3779B1u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// The name of a section header line: the text between "[" and the first
// "]" (or the line's end), trimmed of blanks.
QString HeaderName(const QString& line);

}  // namespace ini
