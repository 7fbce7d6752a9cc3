#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The system code page (932). Every text that crosses a file, library or
// registry boundary is converted here; inside the program texts are QString.
namespace CodePage {

// Encodes a text in code page 932. A character the code page cannot hold
// becomes "?", as the system's own conversion does; so does a lone half of a
// surrogate pair, and the character after it is kept.
QByteArray ToSystem(const QString& text);

// The same, and `exact` tells whether every character had a place in the
// code page (false when a "?" stands for one).
QByteArray ToSystem(const QString& text, bool& exact);

// True when every character of the text has a place in the code page.
bool Encodable(const QString& text);

// ToSystem, appended to `out`.
void AppendToSystem(QByteArray& out, QStringView text);

// ToSystem into `out`, which has room for two bytes a unit of the text:
// the end of what was written, or nullptr for the few texts (with
// characters beyond the basic plane) that only AppendToSystem encodes.
char* EncodeInto(QStringView text, char* out);

// Decodes code page 932 bytes. A byte sequence that is not valid code page
// 932 becomes U+30FB ("・") per undecodable byte, so nothing is dropped silently.
QString FromSystem(QByteArrayView bytes);

// Whether FromSystem(bytes) == text, found without making the text.
bool DecodesTo(QByteArrayView bytes, QStringView text);

// FromSystem into `out`, which has room for bytes.size() units (no byte
// gives more than one); returns the number of units written.
qsizetype DecodeInto(QByteArrayView bytes, char16_t* out);

// Number of bytes of the text in code page 932.
qsizetype ByteLength(const QString& text);

// The longest prefix of `bytes` of at most `maxBytes` bytes that does not end
// in the first half of a double-byte character.
qsizetype CharBoundaryPrefix(const QByteArray& bytes, qsizetype maxBytes);

// True when every byte is below 0x80: code page 932 decodes such bytes as
// the same characters, one each.
bool IsAscii(QByteArrayView bytes);

// True when `lead` starts a double-byte character in code page 932.
bool IsLeadByte(unsigned char lead);

}  // namespace CodePage
