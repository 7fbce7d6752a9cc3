#include "printhelper/OfficeFormat.h"

#include <QFile>

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnel {
namespace {

// The compound-file (OLE2) signature of the Office 97-2003 formats.
constexpr std::string_view kCompoundFileMagic{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
constexpr std::string_view kOfficeZipMagic{"PK\x03\x04", 4};
// How much of a text document's start tells what it is.
constexpr qsizetype kOfficeTextHead = 4096;

std::uint16_t OfficeFileU16(QByteArrayView bytes, qsizetype at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::uint32_t OfficeFileU32(QByteArrayView bytes, qsizetype at) {
    return static_cast<std::uint32_t>(OfficeFileU16(bytes, at)) |
           (static_cast<std::uint32_t>(OfficeFileU16(bytes, at + 2)) << 16);
}

// A stream of a compound file's directory: where its data starts (its
// first sector's file offset) and its size.
struct CompoundStream {
    qint64 offset = 0;
    std::uint32_t size = 0;
};

// The stream named `name` in the compound file `bytes`. Directory entries
// lie in whole sectors after the header, so each begins at a multiple of
// 128 bytes; an entry is its UTF-16 name, the name's byte count with its
// terminating zero at 64, its type at 66 (2: a stream), its first sector at
// 116 and its size at 120.
std::optional<CompoundStream> FindCompoundStream(QByteArrayView bytes, std::u16string_view name) {
    if (bytes.size() < 512 || !bytes.startsWith(QByteArrayView(kCompoundFileMagic.data(), 8))) return std::nullopt;
    const std::uint16_t shift = OfficeFileU16(bytes, 30);
    if (shift != 9 && shift != 12) return std::nullopt;
    const qsizetype sector = qsizetype(1) << shift;
    const auto nameBytes = static_cast<qsizetype>((name.size() + 1) * 2);
    for (qsizetype entry = sector; entry + 128 <= bytes.size(); entry += 128) {
        if (OfficeFileU16(bytes, entry + 64) != nameBytes || bytes[entry + 66] != 2) continue;
        bool same = true;
        for (std::size_t i = 0; same && i <= name.size(); ++i) {
            const char16_t wanted = i < name.size() ? name[i] : u'\0';
            same = OfficeFileU16(bytes, entry + static_cast<qsizetype>(i) * 2) == wanted;
        }
        if (!same) continue;
        // Sector n begins after the header sector.
        const std::uint32_t first = OfficeFileU32(bytes, entry + 116);
        return CompoundStream{(static_cast<qint64>(first) + 1) * sector, OfficeFileU32(bytes, entry + 120)};
    }
    return std::nullopt;
}

// The filter of a Word document in a compound file, by the version its
// file information block names: Word 97 and later, Word 95, Word 6.
QString WordCompoundFilter(QByteArrayView bytes, const CompoundStream& stream) {
    if (stream.size >= 4 && stream.offset + 4 <= bytes.size() && OfficeFileU16(bytes, stream.offset) == 0xA5DC) {
        return OfficeFileU16(bytes, stream.offset + 2) >= 0x68 ? QStringLiteral("MS Word 95")
                                                              : QStringLiteral("MS WinWord 6.0");
    }
    return QStringLiteral("MS Word 97");
}

// Whether a ZIP archive is an OpenDocument file of `mimeType`: such a file
// begins with its entry "mimetype", stored uncompressed, which holds the
// type. A local header holds the name's length at 26, the extra field's at
// 28, and the name from 30 on.
bool OpenDocumentOfType(QByteArrayView bytes, QByteArrayView mimeType) {
    constexpr qsizetype kHeader = 30;
    const QByteArrayView entry("mimetype");
    if (bytes.size() < kHeader) return false;
    const qsizetype nameLength = OfficeFileU16(bytes, 26);
    const qsizetype extraLength = OfficeFileU16(bytes, 28);
    const qsizetype data = kHeader + nameLength + extraLength;
    if (nameLength != entry.size() || bytes.size() < data + mimeType.size()) return false;
    if (bytes.sliced(kHeader, nameLength) != entry || OfficeFileU16(bytes, 8) != 0) return false;  // stored
    // The type and nothing more of it: "...text" is not "...text-master".
    const qsizetype storedSize = static_cast<qsizetype>(OfficeFileU32(bytes, 18));
    return storedSize == mimeType.size() && bytes.sliced(data, mimeType.size()) == mimeType;
}

// The start of a text document, less a byte-order mark and leading blanks,
// in lower case.
QByteArray OfficeTextHead(QByteArrayView bytes) {
    QByteArrayView head = bytes.first(std::min(bytes.size(), kOfficeTextHead));
    if (head.startsWith("\xEF\xBB\xBF")) head = head.sliced(3);
    return head.toByteArray().trimmed().toLower();
}

bool IsHtmlDocument(const QByteArray& head) {
    if (!head.startsWith('<')) return false;
    return head.startsWith("<!doctype html") || head.contains("<html") || head.startsWith("<table");
}

bool IsXmlOfNamespace(const QByteArray& head, const char* namespaceName) {
    return head.startsWith("<?xml") && head.contains(namespaceName);
}

OfficeFilterChoice FilterNamed(const char* filter) { return {QString::fromLatin1(filter), QString()}; }

OfficeFilterChoice WordFamilyFilter(QByteArrayView bytes) {
    if (const auto stream = FindCompoundStream(bytes, u"WordDocument")) {
        return {WordCompoundFilter(bytes, *stream), QString()};
    }
    if (bytes.startsWith(QByteArrayView(kOfficeZipMagic.data(), 4))) {
        if (bytes.indexOf("word/document") >= 0) {
            return FilterNamed(bytes.indexOf("word/vbaProject.bin") >= 0 ? "MS Word 2007 XML VBA" : "MS Word 2007 XML");
        }
        if (OpenDocumentOfType(bytes, "application/vnd.oasis.opendocument.text")) return FilterNamed("writer8");
    }
    if (bytes.startsWith("{\\rtf")) return FilterNamed("Rich Text Format");
    const QByteArray head = OfficeTextHead(bytes);
    if (IsXmlOfNamespace(head, "schemas.microsoft.com/office/word/2003/wordml")) return FilterNamed("MS Word 2003 XML");
    if (IsHtmlDocument(head)) return FilterNamed("HTML (StarWriter)");
    return {QString(), QStringLiteral("it is no word-processing document")};
}

OfficeFilterChoice SpreadsheetFamilyFilter(QByteArrayView bytes) {
    if (FindCompoundStream(bytes, u"Workbook")) return FilterNamed("MS Excel 97");
    if (FindCompoundStream(bytes, u"Book")) return FilterNamed("MS Excel 95");
    if (bytes.startsWith(QByteArrayView(kOfficeZipMagic.data(), 4))) {
        if (bytes.indexOf("xl/workbook") >= 0) return FilterNamed("Calc MS Excel 2007 XML");
        if (OpenDocumentOfType(bytes, "application/vnd.oasis.opendocument.spreadsheet")) return FilterNamed("calc8");
    }
    const QByteArray head = OfficeTextHead(bytes);
    if (IsXmlOfNamespace(head, "urn:schemas-microsoft-com:office:spreadsheet")) return FilterNamed("MS Excel 2003 XML");
    if (IsHtmlDocument(head)) return FilterNamed("HTML (StarCalc)");
    return {QString(), QStringLiteral("it is no spreadsheet")};
}

OfficeFilterChoice PresentationFamilyFilter(QByteArrayView bytes) {
    if (FindCompoundStream(bytes, u"PowerPoint Document")) return FilterNamed("MS PowerPoint 97");
    if (bytes.startsWith(QByteArrayView(kOfficeZipMagic.data(), 4))) {
        if (bytes.indexOf("ppt/presentation") >= 0) return FilterNamed("Impress MS PowerPoint 2007 XML");
        if (OpenDocumentOfType(bytes, "application/vnd.oasis.opendocument.presentation")) return FilterNamed("impress8");
    }
    return {QString(), QStringLiteral("it is no presentation")};
}

}  // namespace

OfficeFilterChoice ImportFilterByContent(OfficeKind kind, QByteArrayView content) {
    if (content.isEmpty()) return {QString(), QStringLiteral("the file is empty")};
    switch (kind) {
        case OfficeKind::WordProcessor: return WordFamilyFilter(content);
        case OfficeKind::Spreadsheet: return SpreadsheetFamilyFilter(content);
        case OfficeKind::Presentation: return PresentationFamilyFilter(content);
    }
    return {};
}

OfficeFilterChoice ImportFilterForFile(OfficeKind kind, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {QString(), QStringLiteral("it cannot be read: ") + file.errorString()};
    }
    // Read, not mapped: a file cut short while it is looked at (saved again
    // by its program) would otherwise end the process with SIGBUS.
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return {QString(), QStringLiteral("it cannot be read: ") + file.errorString()};
    }
    return ImportFilterByContent(kind, content);
}

}  // namespace tarnel
