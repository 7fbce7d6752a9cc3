#include "platform/system/IniText.h"

#include "common/TextHelpers.h"
#include "platform/system/CodePage.h"

#include <QHashFunctions>

#include <array>
#include <atomic>
#include <mutex>

namespace ini {
namespace {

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

}  // namespace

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

std::uint32_t HashOf(const Folded& folded) {
    const char16_t* units = folded.constData();
    return HashOfUnits(static_cast<std::uint64_t>(folded.size()), [units](std::uint64_t i) -> std::uint64_t {
        return units[i];
    });
}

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

QString HeaderName(const QString& line) {
    const QStringView trimmed = TrimBlanks(line);
    const qsizetype close = trimmed.indexOf(u']');
    return TrimBlanks(trimmed.mid(1, close < 0 ? -1 : close - 1)).toString();
}

}  // namespace ini
