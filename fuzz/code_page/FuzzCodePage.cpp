// The code page conversions on any bytes and any UTF-16 text: they give what
// the system converter gives itself (run here over the whole input, with the
// same replacements), decoded text survives a round trip, and the byte
// helpers keep their promises.

#include "../AsanOptions.h"
#include "platform/system/CodePage.h"

#include <QVarLengthArray>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A broken promise: says where, and stops for the fuzzer.
void Check(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}

// The converter over a whole input; at an input it cannot convert,
// `replace` appends the replacement and says how many bytes to skip.
template <class Replace>
QByteArray Convert(iconv_t handle, const char* in, size_t size, Replace replace) {
    QByteArray out;
    auto* src = const_cast<char*>(in);
    size_t left = size;
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    while (left > 0) {
        char buffer[256];
        char* dst = buffer;
        size_t room = sizeof buffer;
        const size_t rc = iconv(handle, &src, &left, &dst, &room);
        out.append(buffer, dst - buffer);
        if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
        const size_t skip = replace(src, left, out);
        src += skip;
        left -= skip;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

QString ReferenceDecode(QByteArrayView bytes) {
    static const iconv_t decoder = iconv_open("UTF-16LE", "CP932");
    const QByteArray utf16 = Convert(decoder, bytes.data(), static_cast<size_t>(bytes.size()),
                                     [](const char*, size_t, QByteArray& o) -> size_t {
                                         o.append("\xFB\x30", 2);
                                         return 1;
                                     });
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray ReferenceEncode(const QString& text) {
    static const iconv_t encoder = iconv_open("CP932", "UTF-16LE");
    return Convert(encoder, reinterpret_cast<const char*>(text.utf16()),
                   static_cast<size_t>(text.size()) * 2,
                   [](const char* at, size_t left, QByteArray& o) -> size_t {
                       o.append('?');
                       const auto unit = [at](int i) {
                           return static_cast<unsigned char>(at[i]) | (static_cast<unsigned char>(at[i + 1]) << 8);
                       };
                       const bool pair = left >= 4 && unit(0) >= 0xD800 && unit(0) <= 0xDBFF &&
                                         unit(2) >= 0xDC00 && unit(2) <= 0xDFFF;
                       return pair ? 4 : (left >= 2 ? 2 : left);
                   });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const QString decoded = CodePage::FromSystem(bytes);
    Check(decoded == ReferenceDecode(bytes));
    std::vector<char16_t> units(size + 1);
    const qsizetype made = CodePage::DecodeInto(bytes, units.data());
    Check(QStringView(units.data(), made) == decoded);
    // A decoded text encodes to bytes that decode to it again.
    const QByteArray encoded = CodePage::ToSystem(decoded);
    Check(CodePage::FromSystem(encoded) == decoded);
    Check(CodePage::ByteLength(decoded) == encoded.size());

    // The input as UTF-16 units, lone surrogates and all.
    const QString text(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    const QByteArray system = CodePage::ToSystem(text);
    Check(system == ReferenceEncode(text));
    QByteArray appended("x");
    CodePage::AppendToSystem(appended, text);
    Check(appended == "x" + system);

    // A cut never ends inside a double-byte character; a text that fits is
    // not cut.
    for (const qsizetype room : {qsizetype{0}, qsizetype{1}, bytes.size() / 2, bytes.size() - 1, bytes.size()}) {
        const qsizetype cut = CodePage::CharBoundaryPrefix(bytes, room);
        if (room >= bytes.size()) {
            Check(cut == bytes.size());
            continue;
        }
        Check(cut >= 0 && cut <= std::max<qsizetype>(room, 0));
        qsizetype at = 0;
        while (at < cut) at += CodePage::IsLeadByte(static_cast<unsigned char>(bytes[at])) ? 2 : 1;
        Check(at == cut);
    }
    return 0;
}
