#include "platform/system/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace CodePage {
namespace {

constexpr char16_t kUndecodable = u'\u30FB';  // "・"

// The system's converter for one direction (glibc iconv). Texts are
// converted through tables that are filled from it (below); it converts a
// text itself only when it behaves in a way the tables cannot hold.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("code page 932 conversion is not available");
        }
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as possible; `onInvalid` is called at an input
    // position that cannot be converted and returns how many input bytes to
    // skip after appending its replacement to `out`.
    template <class OnInvalid>
    void Run(const char* in, size_t inLen, QByteArray& out, OnInvalid onInvalid) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char buffer[4096];
        auto* src = const_cast<char*>(in);
        size_t left = inLen;
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            const size_t rc = iconv(handle_, &src, &left, &dst, &room);
            out.append(buffer, static_cast<qsizetype>(dst - buffer));
            if (rc == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL: an unconvertible or cut sequence.
                const size_t skip = onInvalid(src, left, out);
                src += skip;
                left -= skip;
                iconv(handle_, nullptr, nullptr, nullptr, nullptr);
            }
        }
    }

    // Converts one short sequence on its own: the input bytes taken, the
    // output bytes made and the error (0 when all was converted).
    struct Once {
        size_t taken = 0;
        size_t made = 0;
        int error = 0;
    };
    Once Convert(const char* in, size_t inLen, char* out, size_t outLen) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        auto* src = const_cast<char*>(in);
        size_t left = inLen;
        char* dst = out;
        size_t room = outLen;
        const size_t rc = iconv(handle_, &src, &left, &dst, &room);
        return {inLen - left, outLen - room, rc == static_cast<size_t>(-1) ? errno : 0};
    }

private:
    iconv_t handle_;
};

// Every use of the converters goes through this lock.
std::mutex& ConverterLock() {
    static std::mutex lock;
    return lock;
}

Converter& Encoder() {
    static Converter c("CP932", "UTF-16LE");
    return c;
}
Converter& Decoder() {
    static Converter c("UTF-16LE", "CP932");
    return c;
}

char16_t UnitAt(const char* at) {
    return static_cast<char16_t>(static_cast<unsigned char>(at[0]) |
                                 (static_cast<unsigned char>(at[1]) << 8));
}

bool IsSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// Decoding by table. The converter is asked once for every byte and, when a
// text first holds a lead byte, for every pair of that lead byte and another
// byte; decoding then goes from left to right as the converter does: a
// character of one byte, a character of a lead byte and the byte after it,
// or "・" for one byte that starts no character (and decoding goes on at the
// next byte). A text usually holds a few of the sixty lead bytes: asking for
// all of them at once would cost every program start some fifteen thousand
// conversions.
class DecodeTable {
public:
    DecodeTable() {
        Converter& decoder = Decoder();
        char out[16];
        std::uint8_t rows = 0;
        for (int b = 0; b < 256; ++b) {
            const char in[1] = {static_cast<char>(b)};
            const Converter::Once r = decoder.Convert(in, 1, out, sizeof out);
            if (r.error == 0 && r.taken == 1 && r.made == 2 && !IsSurrogate(UnitAt(out))) {
                kind_[b] = Kind::Single;
                single_[b] = UnitAt(out);
            } else if (r.error == EINVAL && r.taken == 0) {
                kind_[b] = Kind::Lead;
                row_[b] = rows++;
            } else if (r.error == EILSEQ && r.taken == 0) {
                kind_[b] = Kind::Invalid;
            } else {
                usable_ = false;
            }
        }
        pairs_.assign(static_cast<size_t>(rows) * 256, 0);
        rowState_ = std::make_unique<std::atomic<std::uint8_t>[]>(rows);
    }

    bool Usable() const { return usable_; }

    // Whether the bytes decode to `text`, compared as they are decoded;
    // nothing when the converter did something with a pair that the table
    // cannot hold.
    std::optional<bool> DecodesTo(const unsigned char* in, qsizetype size, const char16_t* text,
                                  qsizetype textSize) const {
        const unsigned char* const end = in + size;
        const char16_t* const textEnd = text + textSize;
        while (in < end) {
            if (text == textEnd) return false;
            const unsigned char b = *in;
            const Kind kind = kind_[b];
            char16_t c = kUndecodable;
            if (kind == Kind::Single) {
                c = single_[b];
                ++in;
            } else if (kind == Kind::Lead && end - in >= 2) {
                const char16_t* row = BuiltRow(b);
                if (row == nullptr) return std::nullopt;
                const char16_t pair = row[in[1]];
                if (pair != 0) {
                    c = pair;
                    in += 2;
                } else {
                    ++in;
                }
            } else {
                ++in;
            }
            if (c != *text++) return false;
        }
        return text == textEnd;
    }

    // One unit per byte at most; -1 when the converter did something with a
    // pair that the table cannot hold.
    qsizetype Decode(const unsigned char* in, qsizetype size, char16_t* out) const {
        char16_t* const start = out;
        const unsigned char* const end = in + size;
        while (in < end) {
            const unsigned char b = *in;
            const Kind kind = kind_[b];
            if (kind == Kind::Single) {
                *out++ = single_[b];
                ++in;
                continue;
            }
            if (kind == Kind::Lead && end - in >= 2) {
                const char16_t* row = BuiltRow(b);
                if (row == nullptr) return -1;
                const char16_t c = row[in[1]];
                if (c != 0) {
                    *out++ = c;
                    in += 2;
                    continue;
                }
            }
            *out++ = kUndecodable;
            ++in;
        }
        return out - start;
    }

private:
    enum class Kind : std::uint8_t { Invalid, Single, Lead };
    enum RowState : std::uint8_t { kUnbuilt = 0, kBuilt = 1, kOdd = 2 };

    // The lead byte's row, built first if need be; nullptr when the
    // converter did something with a pair that the row cannot hold.
    const char16_t* BuiltRow(unsigned char lead) const {
        if (const char16_t* row = rowOf_[lead].load(std::memory_order_acquire)) return row;
        return Row(lead) == kBuilt ? pairs_.data() + static_cast<size_t>(row_[lead]) * 256 : nullptr;
    }

    // The state of the lead byte's row, built first if need be.
    std::uint8_t Row(unsigned char lead) const {
        const std::uint8_t state = rowState_[row_[lead]].load(std::memory_order_acquire);
        return state != kUnbuilt ? state : BuildRow(lead);
    }

    Q_NEVER_INLINE std::uint8_t BuildRow(unsigned char lead) const {
        const std::lock_guard lock(ConverterLock());
        std::atomic<std::uint8_t>& state = rowState_[row_[lead]];
        if (const std::uint8_t built = state.load(std::memory_order_relaxed); built != kUnbuilt) return built;
        Converter& decoder = Decoder();
        char out[16];
        std::uint8_t result = kBuilt;
        for (int second = 0; second < 256; ++second) {
            const char in[2] = {static_cast<char>(lead), static_cast<char>(second)};
            const Converter::Once r = decoder.Convert(in, 2, out, sizeof out);
            if (r.error == 0 && r.taken == 2 && r.made == 2 && UnitAt(out) != 0 && !IsSurrogate(UnitAt(out))) {
                pairs_[static_cast<size_t>(row_[lead]) * 256 + static_cast<size_t>(second)] = UnitAt(out);
            } else if (!(r.error == EILSEQ && r.taken == 0)) {
                result = kOdd;
            }
        }
        state.store(result, std::memory_order_release);
        if (result == kBuilt) {
            rowOf_[lead].store(pairs_.data() + static_cast<size_t>(row_[lead]) * 256, std::memory_order_release);
        }
        return result;
    }

    std::array<Kind, 256> kind_{};
    std::array<char16_t, 256> single_{};
    std::array<std::uint8_t, 256> row_{};
    // [row of the lead byte][second byte]; 0: no character. A row is written
    // once, under the converter's lock, before its state says it is built.
    mutable std::vector<char16_t> pairs_;
    mutable std::unique_ptr<std::atomic<std::uint8_t>[]> rowState_;
    // Each lead byte's row once it is built (and held whole), read without
    // looking at its state.
    mutable std::array<std::atomic<const char16_t*>, 256> rowOf_{};
    bool usable_ = true;
};

Q_ALWAYS_INLINE const DecodeTable& Decoding() {
    static const DecodeTable table = [] {
        const std::lock_guard lock(ConverterLock());
        return DecodeTable();
    }();
    return table;
}

// Encoding by table: the code page form of each UTF-16 unit that is not a
// surrogate, filled from the converter 256 units at a time, when a unit of
// the block is first needed.
class EncodeTable {
public:
    enum : std::uint8_t { kUnknown = 0, kNone = 3, kOdd = 4 };  // sizes 1 and 2 are bytes

    // The unit's bytes in `code` (the first in the high byte when there are
    // two) and their number; kNone when the code page cannot hold the unit,
    // kOdd when the converter did something the table cannot hold.
    std::uint8_t Lookup(char16_t unit, std::uint16_t& code) {
        const int block = unit >> 8;
        if (!built_[static_cast<size_t>(block)].load(std::memory_order_acquire)) Build(block);
        code = code_[unit];
        return size_[unit];
    }

private:
    Q_NEVER_INLINE void Build(int block) {
        const std::lock_guard lock(ConverterLock());
        if (built_[static_cast<size_t>(block)].load(std::memory_order_relaxed)) return;
        Converter& encoder = Encoder();
        char out[16];
        for (int low = 0; low < 256; ++low) {
            const auto unit = static_cast<char16_t>(block << 8 | low);
            if (IsSurrogate(unit)) continue;
            const char in[2] = {static_cast<char>(low), static_cast<char>(block)};
            const Converter::Once r = encoder.Convert(in, 2, out, sizeof out);
            std::uint8_t size = kOdd;
            if (r.error == 0 && r.taken == 2 && (r.made == 1 || r.made == 2)) {
                size = static_cast<std::uint8_t>(r.made);
                const auto first = static_cast<unsigned char>(out[0]);
                const auto second = static_cast<unsigned char>(out[1]);
                code_[unit] = r.made == 1 ? first : static_cast<std::uint16_t>(first << 8 | second);
            } else if (r.error == EILSEQ && r.taken == 0) {
                size = kNone;
            }
            size_[unit] = size;
        }
        built_[static_cast<size_t>(block)].store(true, std::memory_order_release);
    }

    std::array<std::atomic<bool>, 256> built_{};
    std::array<std::uint16_t, 65536> code_{};
    std::array<std::uint8_t, 65536> size_{};
};

// Zero until filled: no guard at its first use.
constinit EncodeTable encoding;

EncodeTable& Encoding() {
    return encoding;
}

// The converter's own run over a whole text, for the case the tables
// cannot hold.
void EncodeByConverter(QByteArray& out, QStringView text, bool& exact) {
    const std::lock_guard lock(ConverterLock());
    const auto* data = reinterpret_cast<const char*>(text.utf16());
    Encoder().Run(data, static_cast<size_t>(text.size()) * 2, out,
                  [&exact](const char* at, size_t left, QByteArray& o) -> size_t {
                      exact = false;
                      o.append('?');
                      // A surrogate pair is one character: skip both halves.
                      if (left >= 4 && UnitAt(at) >= 0xD800 && UnitAt(at) <= 0xDBFF &&
                          UnitAt(at + 2) >= 0xDC00 && UnitAt(at + 2) <= 0xDFFF) {
                          return 4;
                      }
                      return left >= 2 ? 2 : left;
                  });
}

// Encodes by table into `out`, which has room for two bytes a unit; the
// end of what was written, or nullptr when the text needs the converter (a
// surrogate pair, or a unit the table cannot hold). Code page 932 holds
// ASCII as it stands. `exact` turns false when a character has no place in
// the code page.
char* EncodeByTable(QStringView text, char* out, bool& exact) {
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
    EncodeTable& table = Encoding();
    while (at < end && *at < 0x80) *out++ = static_cast<char>(*at++);  // an ASCII run
    while (at < end) {
        const char16_t unit = *at++;
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
            continue;
        }
        if (IsSurrogate(unit)) {
            // A lone half is one "?", and the unit after it a character of
            // its own. A pair is a character beyond the table: the
            // converter gives "?" for most, nothing for some (tags).
            // Either way the code page has no place for it.
            exact = false;
            if (unit <= 0xDBFF && at < end && QChar::isLowSurrogate(*at)) return nullptr;
            *out++ = '?';
            continue;
        }
        std::uint16_t code = 0;
        switch (table.Lookup(unit, code)) {
            case 1: *out++ = static_cast<char>(code); break;
            case 2:
                *out++ = static_cast<char>(code >> 8);
                *out++ = static_cast<char>(code & 0xFF);
                break;
            case EncodeTable::kNone:
                exact = false;
                *out++ = '?';
                break;
            default: return nullptr;
        }
    }
    return out;
}

void Append(QByteArray& out, QStringView text, bool& exact) {
    const qsizetype start = out.size();
    // Room for the longest result, growing as appending does.
    const qsizetype room = start + text.size() * 2;
    if (out.capacity() < room) out.reserve(std::max(room, out.capacity() * 2));
    out.resize(room);
    if (const char* end = EncodeByTable(text, out.data() + start, exact)) {
        out.truncate(end - out.constData());
        return;
    }
    out.truncate(start);
    EncodeByConverter(out, text, exact);
}

}  // namespace

void AppendToSystem(QByteArray& out, QStringView text) {
    bool exact = true;
    Append(out, text, exact);
}

char* EncodeInto(QStringView text, char* out) {
    bool exact = true;
    return EncodeByTable(text, out, exact);
}

QByteArray ToSystem(const QString& text) {
    QByteArray out;
    AppendToSystem(out, text);
    return out;
}

QByteArray ToSystem(const QString& text, bool& exact) {
    exact = true;
    QByteArray out;
    Append(out, text, exact);
    return out;
}

bool Encodable(const QString& text) {
    bool exact = true;
    ToSystem(text, exact);
    return exact;
}

qsizetype DecodeInto(QByteArrayView bytes, char16_t* out) {
    // ASCII, most of what the files hold, is its own units: widened in one
    // pass without a branch per byte, and decoded anew only when a byte
    // lies beyond it.
    const auto* ascii = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype lead = 0;  // the ASCII bytes before the first that is not
    while (lead < bytes.size() && ascii[lead] < 0x80) {
        out[lead] = ascii[lead];
        ++lead;
    }
    if (lead == bytes.size()) return lead;
    const DecodeTable& table = Decoding();
    if (table.Usable()) {
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
        if (const qsizetype made = table.Decode(in + lead, bytes.size() - lead, out + lead); made >= 0) {
            return lead + made;
        }
    }
    QByteArray utf16;
    {
        const std::lock_guard lock(ConverterLock());
        Decoder().Run(bytes.data(), static_cast<size_t>(bytes.size()), utf16,
                      [](const char*, size_t, QByteArray& o) -> size_t {
                          o.append("\xFB\x30", 2);  // U+30FB little endian
                          return 1;
                      });
    }
    const qsizetype made = utf16.size() / 2;
    for (qsizetype i = 0; i < made; ++i) out[i] = UnitAt(utf16.constData() + 2 * i);
    return made;
}

bool DecodesTo(QByteArrayView bytes, QStringView text) {
    const DecodeTable& table = Decoding();
    if (table.Usable()) {
        if (const std::optional<bool> same = table.DecodesTo(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                              bytes.size(), text.utf16(), text.size())) {
            return *same;
        }
    }
    return FromSystem(bytes) == text;
}

QString FromSystem(QByteArrayView bytes) {
    if (IsAscii(bytes)) return QString::fromLatin1(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    text.truncate(DecodeInto(bytes, reinterpret_cast<char16_t*>(text.data())));
    return text;
}

qsizetype ByteLength(const QString& text) {
    return ToSystem(text).size();
}

bool IsAscii(QByteArrayView bytes) {
    // Without a branch per byte, so that the compiler looks at many at once.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    unsigned any = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) any |= data[i];
    return any < 0x80;
}

bool IsLeadByte(unsigned char lead) {
    return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
}

qsizetype CharBoundaryPrefix(const QByteArray& bytes, qsizetype maxBytes) {
    if (maxBytes >= bytes.size()) return bytes.size();
    if (maxBytes <= 0) return 0;
    qsizetype pos = 0;
    while (pos < maxBytes) {
        const qsizetype width = IsLeadByte(static_cast<unsigned char>(bytes[pos])) ? 2 : 1;
        if (pos + width > maxBytes) break;
        pos += width;
    }
    return pos;
}

}  // namespace CodePage
