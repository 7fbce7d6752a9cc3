#include "platform/system/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace CodePage {
namespace {

// One converter per direction, opened on first use and kept: opening iconv is
// far dearer than converting the short texts of an INI file.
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

private:
    iconv_t handle_;
};

Converter& Encoder() {
    static Converter c("CP932", "UTF-16LE");
    return c;
}
Converter& Decoder() {
    static Converter c("UTF-16LE", "CP932");
    return c;
}

}  // namespace

QByteArray ToSystem(const QString& text, bool& exact) {
    exact = true;
    QByteArray out;
    out.reserve(text.size() * 2);
    const auto* data = reinterpret_cast<const char*>(text.utf16());
    Encoder().Run(data, static_cast<size_t>(text.size()) * 2, out,
                  [&exact](const char* at, size_t left, QByteArray& o) -> size_t {
                      exact = false;
                      o.append('?');
                      // A surrogate pair is one character: skip both halves.
                      if (left >= 4) {
                          const auto unit = static_cast<unsigned char>(at[0]) |
                                            (static_cast<unsigned char>(at[1]) << 8);
                          if (unit >= 0xD800 && unit <= 0xDBFF) return 4;
                      }
                      return left >= 2 ? 2 : left;
                  });
    return out;
}

QByteArray ToSystem(const QString& text) {
    bool exact = true;
    return ToSystem(text, exact);
}

bool Encodable(const QString& text) {
    bool exact = true;
    ToSystem(text, exact);
    return exact;
}

QString FromSystem(const QByteArray& bytes) {
    QByteArray utf16;
    utf16.reserve(bytes.size() * 2);
    Decoder().Run(bytes.constData(), static_cast<size_t>(bytes.size()), utf16,
                  [](const char*, size_t, QByteArray& o) -> size_t {
                      o.append("\xFB\x30", 2);  // U+30FB little endian
                      return 1;
                  });
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

qsizetype ByteLength(const QString& text) {
    return ToSystem(text).size();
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
