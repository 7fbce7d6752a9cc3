#include "PdfTextLayer.h"

#include <QSet>

#include <vector>

namespace {

constexpr int kBasicPlane = 0x10000;

bool IsSurrogate(int code) { return code >= 0xD800 && code <= 0xDFFF; }

// The four hexadecimal digits of a map entry ("<7528>" holds "7528").
bool ReadCode(const QByteArray& pdf, qsizetype at, char16_t& code) {
    if (at < 0 || at + 4 > pdf.size()) return false;
    bool ok = false;
    const uint value = pdf.mid(at, 4).toUInt(&ok, 16);
    code = static_cast<char16_t>(value);
    return ok;
}

void WriteCode(QByteArray& pdf, qsizetype at, char16_t code) {
    const QByteArray digits = QByteArray::number(code, 16).toUpper().rightJustified(4, '0');
    pdf.replace(at, 4, digits);
}

// Mends the destination entries of one map line: "<a> <b> [<c> <d> ...]"
// gives each glyph of a..b its own character; "<a> <a> <c>" one glyph.
// A line "<a> <b> <c>" for a longer run of consecutive characters is left
// as it is: the writer makes those only for runs of ordinary characters.
int MendLine(QByteArray& pdf, qsizetype begin, qsizetype end, const QHash<char16_t, char16_t>& repairs) {
    std::vector<qsizetype> codes;  // positions of the digits of each "<....>" token
    for (qsizetype at = pdf.indexOf('<', begin); at >= 0 && at < end; at = pdf.indexOf('<', at + 1)) {
        if (at + 5 < end && pdf[at + 5] == '>') codes.push_back(at + 1);
    }
    const qsizetype bracket = pdf.indexOf('[', begin);
    const bool array = bracket >= 0 && bracket < end;
    char16_t first = 0, last = 0;
    if (codes.size() < 3 || !ReadCode(pdf, codes[0], first) || !ReadCode(pdf, codes[1], last)) return 0;
    if (!array && first != last) return 0;
    int mended = 0;
    for (std::size_t i = 2; i < codes.size(); ++i) {
        char16_t code = 0;
        if (!ReadCode(pdf, codes[i], code)) continue;
        const auto repair = repairs.constFind(code);
        if (repair == repairs.constEnd()) continue;
        WriteCode(pdf, codes[i], *repair);
        ++mended;
    }
    return mended;
}

}  // namespace

QHash<char16_t, char16_t> TextLayerRepairs(const QString& text, const QList<QRawFont>& fonts) {
    QSet<char16_t> held;
    for (const QChar c : text) held.insert(c.unicode());
    QString plane;
    plane.reserve(kBasicPlane);
    for (int code = 0; code < kBasicPlane; ++code) plane.append(QChar(IsSurrogate(code) ? 0 : code));

    QHash<char16_t, char16_t> repairs;
    for (const QRawFont& font : fonts) {
        if (!font.isValid()) continue;
        const QList<quint32> glyphs = font.glyphIndexesForString(plane);
        if (glyphs.size() != kBasicPlane) continue;
        // The character the writer takes for each glyph: the lowest one.
        QHash<quint32, char16_t> writerCharacter;
        for (int code = kBasicPlane - 1; code > 0; --code) {
            if (glyphs[code] != 0 && !IsSurrogate(code)) writerCharacter.insert(glyphs[code], char16_t(code));
        }
        for (const char16_t character : std::as_const(held)) {
            const quint32 glyph = glyphs[character];
            if (glyph == 0) continue;
            const char16_t written = writerCharacter.value(glyph, character);
            // Two characters of the text on one glyph cannot both be right.
            if (written != character && !held.contains(written)) repairs.insert(written, character);
        }
    }
    return repairs;
}

int MendTextLayer(QByteArray& pdf, const QHash<char16_t, char16_t>& repairs) {
    int mended = 0;
    for (qsizetype block = pdf.indexOf("beginbfrange"); block >= 0; block = pdf.indexOf("beginbfrange", block + 1)) {
        const qsizetype blockEnd = pdf.indexOf("endbfrange", block);
        if (blockEnd < 0) break;
        qsizetype line = pdf.indexOf('\n', block) + 1;
        while (line > 0 && line < blockEnd) {
            qsizetype lineEnd = pdf.indexOf('\n', line);
            if (lineEnd < 0 || lineEnd > blockEnd) lineEnd = blockEnd;
            mended += MendLine(pdf, line, lineEnd, repairs);
            line = lineEnd + 1;
        }
    }
    return mended;
}
