#include "printhelper/OfficeFormat.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tarnel {
namespace {

// The compound-file (OLE2) signature of the Office 97-2003 formats.
constexpr std::string_view kCompoundFileMagic{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
constexpr std::string_view kOfficeZipMagic{"PK\x03\x04", 4};
// How much of a document's start tells what it is: its signature, a
// compound file's header, a text document's first tags.
constexpr qsizetype kOfficeTextHead = 4096;

// What of a document is read to judge it, whatever its size. A compound
// file: the first 4096 entries of its directory (512 KiB; a document's own
// streams come first), the FAT entries that chain its directory sectors and
// up to 8192 DIFAT sectors (the FAT of any file of 4096-byte sectors, of one
// of 512-byte sectors up to 68 GB). An archive: its last 64 KiB and 22 bytes
// (the end record and the longest comment) and the first 1 MiB of its
// central directory (the names of some ten thousand parts).
constexpr std::uint32_t kMostCompoundEntries = 4096;
constexpr std::uint32_t kMostDifatSectors = 8192;
constexpr qint64 kZipEndRecordSize = 22;
constexpr qint64 kZipLongestComment = 0xFFFF;
constexpr qint64 kMostCentralDirectoryBytes = qint64(1) << 20;

// The document, read piece by piece at the offsets the judging asks for.
class OfficePieces {
public:
    virtual ~OfficePieces() = default;
    virtual qint64 Size() const = 0;
    // Up to `length` bytes from `offset`; fewer where the document ends or
    // cannot be read.
    virtual QByteArray Read(qint64 offset, qint64 length) = 0;

    // Exactly `length` bytes from `offset`, or none.
    std::optional<QByteArray> ReadExactly(qint64 offset, qint64 length) {
        if (offset < 0 || length < 0 || offset > Size() || length > Size() - offset) return std::nullopt;
        QByteArray bytes = Read(offset, length);
        if (bytes.size() != length) return std::nullopt;
        return bytes;
    }
};

class OfficeBytePieces final : public OfficePieces {
public:
    explicit OfficeBytePieces(QByteArrayView bytes) : bytes_(bytes) {}
    qint64 Size() const override { return bytes_.size(); }
    QByteArray Read(qint64 offset, qint64 length) override {
        if (offset < 0 || length <= 0 || offset >= bytes_.size()) return {};
        return bytes_.sliced(offset, std::min(length, bytes_.size() - offset)).toByteArray();
    }

private:
    QByteArrayView bytes_;
};

// Read, not mapped: a file cut short while it is looked at (saved again by
// its program) would otherwise end the process with SIGBUS. Unbuffered, so
// that each piece is one seek and one read of that piece alone.
class OfficeFilePieces final : public OfficePieces {
public:
    explicit OfficeFilePieces(QFile& file) : file_(file), size_(file.size()) {}
    qint64 Size() const override { return size_; }
    QByteArray Read(qint64 offset, qint64 length) override {
        if (offset < 0 || length <= 0 || offset >= size_) return {};
        length = std::min(length, size_ - offset);
        QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
        const qint64 got = file_.seek(offset) ? file_.read(bytes.data(), length) : -1;
        if (got < 0) {
            if (error_.isEmpty()) error_ = file_.errorString();
            return {};
        }
        bytes.truncate(static_cast<qsizetype>(got));
        return bytes;
    }
    const QString& Error() const { return error_; }

private:
    QFile& file_;
    qint64 size_;
    QString error_;
};

// Little-endian numbers within `bytes`; 0 where they would reach past it.
std::uint16_t OfficeFileU16(QByteArrayView bytes, qsizetype at) {
    if (at < 0 || at + 2 > bytes.size()) return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::uint32_t OfficeFileU32(QByteArrayView bytes, qsizetype at) {
    if (at < 0 || at + 4 > bytes.size()) return 0;
    return static_cast<std::uint32_t>(OfficeFileU16(bytes, at)) |
           (static_cast<std::uint32_t>(OfficeFileU16(bytes, at + 2)) << 16);
}

std::uint64_t OfficeFileU64(QByteArrayView bytes, qsizetype at) {
    if (at < 0 || at + 8 > bytes.size()) return 0;
    return static_cast<std::uint64_t>(OfficeFileU32(bytes, at)) |
           (static_cast<std::uint64_t>(OfficeFileU32(bytes, at + 4)) << 32);
}

// A stream of a compound file's root storage: its name, its first sector
// and its size.
struct CompoundStream {
    std::u16string name;
    std::uint32_t firstSector = 0;
    std::uint64_t size = 0;
};

// A compound file read through its header, its FAT and its directory. The
// header (512 bytes) holds the sector size's power of two at 30, the number
// of FAT sectors at 44, the directory's first sector at 48, the first DIFAT
// sector at 68 and their number at 72, and the first 109 FAT sectors' places
// from 76 on; each further DIFAT sector lists as many more and ends with the
// next DIFAT sector. Sector n lies after the header's sector.
class CompoundDirectory {
public:
    // The streams of the root storage, by its directory's tree; none when
    // `pieces` is no compound file or one whose header, FAT or directory is
    // damaged.
    static std::optional<std::vector<CompoundStream>> RootStreams(OfficePieces& pieces, QByteArrayView head) {
        if (head.size() < 512 || !head.startsWith(QByteArrayView(kCompoundFileMagic.data(), 8))) return std::nullopt;
        const std::uint16_t shift = OfficeFileU16(head, 30);
        if (shift != 9 && shift != 12) return std::nullopt;
        CompoundDirectory file(pieces, head.first(512), shift);
        if (!file.ChainDirectory()) return std::nullopt;
        return file.WalkRoot();
    }

    static qint64 SectorOffset(std::uint32_t sector, int shift) { return (static_cast<qint64>(sector) + 1) << shift; }

private:
    static constexpr std::uint32_t kLastSectorId = 0xFFFFFFFA;
    static constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
    static constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
    static constexpr std::uint32_t kHeaderFatPlaces = 109;
    static constexpr qint64 kEntrySize = 128;

    CompoundDirectory(OfficePieces& pieces, QByteArrayView header, int shift)
        : pieces_(pieces), header_(header.toByteArray()), shift_(shift) {}

    std::uint32_t SectorSize() const { return std::uint32_t(1) << shift_; }
    qint64 Offset(std::uint32_t sector) const { return SectorOffset(sector, shift_); }

    std::optional<std::uint32_t> ReadU32(qint64 offset) {
        const auto bytes = pieces_.ReadExactly(offset, 4);
        if (!bytes) return std::nullopt;
        return OfficeFileU32(*bytes, 0);
    }

    // Where FAT sector `index` lies, by the header's list or the DIFAT
    // sectors', followed as far as needed and no further.
    std::optional<std::uint32_t> FatSector(std::uint32_t index) {
        if (index >= OfficeFileU32(header_, 44)) return std::nullopt;
        std::optional<std::uint32_t> place;
        if (index < kHeaderFatPlaces) {
            place = OfficeFileU32(header_, 76 + 4 * static_cast<qsizetype>(index));
        } else {
            const std::uint32_t perDifat = SectorSize() / 4 - 1;
            const std::uint32_t difat = (index - kHeaderFatPlaces) / perDifat;
            if (difat >= OfficeFileU32(header_, 72) || difat >= kMostDifatSectors) return std::nullopt;
            while (difat_.size() <= difat) {
                const std::optional<std::uint32_t> next =
                    difat_.empty() ? OfficeFileU32(header_, 68) : ReadU32(Offset(difat_.back()) + 4 * qint64(perDifat));
                // A chain that comes back to a sector it passed is damaged.
                if (!next || *next > kLastSectorId || !difatSeen_.insert(*next).second) return std::nullopt;
                difat_.push_back(*next);
            }
            place = ReadU32(Offset(difat_[difat]) + 4 * qint64((index - kHeaderFatPlaces) % perDifat));
        }
        if (!place || *place > kLastSectorId) return std::nullopt;
        return place;
    }

    // The sector after `sector` in its chain, by its FAT entry.
    std::optional<std::uint32_t> NextSector(std::uint32_t sector) {
        const std::uint32_t perFat = SectorSize() / 4;
        const auto fat = FatSector(sector / perFat);
        if (!fat) return std::nullopt;
        return ReadU32(Offset(*fat) + 4 * qint64(sector % perFat));
    }

    // The directory's sectors, in chain order, up to the first
    // kMostCompoundEntries entries. A chain that leaves the sector numbers
    // or the file, or comes back to a sector it passed, is damaged.
    bool ChainDirectory() {
        const std::uint32_t most = kMostCompoundEntries / (SectorSize() / kEntrySize);
        std::unordered_set<std::uint32_t> seen;
        std::uint32_t sector = OfficeFileU32(header_, 48);
        while (sector != kEndOfChain && directory_.size() < most) {
            if (sector > kLastSectorId || Offset(sector) + SectorSize() > pieces_.Size()) return false;
            if (!seen.insert(sector).second) return false;
            directory_.push_back(sector);
            if (directory_.size() == most) break;
            const auto next = NextSector(sector);
            if (!next) return false;
            sector = *next;
        }
        return !directory_.empty();
    }

    // Directory entry `id`: its UTF-16 name (the name's byte count with its
    // terminating zero at 64), its type at 66 (1 a storage, 2 a stream, 5 the
    // root), the left and right siblings of its tree at 68 and 72, its child
    // at 76, its first sector at 116 and its size at 120.
    std::optional<QByteArray> Entry(std::uint32_t id) {
        const std::uint32_t perSector = SectorSize() / kEntrySize;
        if (id / perSector >= directory_.size()) return std::nullopt;
        return pieces_.ReadExactly(Offset(directory_[id / perSector]) + kEntrySize * (id % perSector), kEntrySize);
    }

    // The root's members are a tree of siblings below the root entry's
    // child. An entry that cannot be read, is neither a storage nor a
    // stream, or comes back in the tree makes the directory damaged.
    std::optional<std::vector<CompoundStream>> WalkRoot() {
        const auto root = Entry(0);
        if (!root || root->at(66) != 5) return std::nullopt;
        std::vector<CompoundStream> streams;
        std::unordered_set<std::uint32_t> seen{0};
        std::vector<std::uint32_t> pending{OfficeFileU32(*root, 76)};
        while (!pending.empty()) {
            const std::uint32_t id = pending.back();
            pending.pop_back();
            if (id == kNoEntry) continue;
            if (!seen.insert(id).second) return std::nullopt;
            const auto entry = Entry(id);
            if (!entry) return std::nullopt;
            const char type = entry->at(66);
            const std::uint16_t nameBytes = OfficeFileU16(*entry, 64);
            if ((type != 1 && type != 2) || nameBytes > 64 || nameBytes % 2 != 0) return std::nullopt;
            if (type == 2) {
                CompoundStream stream;
                for (qsizetype i = 0; i + 1 < nameBytes / 2; ++i) {
                    stream.name.push_back(static_cast<char16_t>(OfficeFileU16(*entry, 2 * i)));
                }
                stream.firstSector = OfficeFileU32(*entry, 116);
                // Files of 512-byte sectors keep only the low half of it.
                stream.size = shift_ == 9 ? OfficeFileU32(*entry, 120) : OfficeFileU64(*entry, 120);
                streams.push_back(std::move(stream));
            }
            pending.push_back(OfficeFileU32(*entry, 68));
            pending.push_back(OfficeFileU32(*entry, 72));
        }
        return streams;
    }

    OfficePieces& pieces_;
    QByteArray header_;
    int shift_;
    std::vector<std::uint32_t> directory_;
    std::vector<std::uint32_t> difat_;
    std::unordered_set<std::uint32_t> difatSeen_;
};

// What a document is to the judging: its head, and, for a compound file,
// the streams of its root storage.
struct OfficeDocument {
    OfficePieces& pieces;
    QByteArray head;
    std::optional<std::vector<CompoundStream>> rootStreams;
};

const CompoundStream* FindCompoundStream(const OfficeDocument& document, std::u16string_view name) {
    if (!document.rootStreams) return nullptr;
    for (const CompoundStream& stream : *document.rootStreams) {
        if (stream.name == name) return &stream;
    }
    return nullptr;
}

// The filter of a Word document in a compound file, by the version its
// file information block names: Word 97 and later, Word 95, Word 6.
QString WordCompoundFilter(const OfficeDocument& document, const CompoundStream& stream) {
    const int shift = OfficeFileU16(document.head, 30);
    const auto start =
        stream.size >= 4 ? document.pieces.ReadExactly(CompoundDirectory::SectorOffset(stream.firstSector, shift), 4)
                         : std::nullopt;
    if (start && OfficeFileU16(*start, 0) == 0xA5DC) {
        return OfficeFileU16(*start, 2) >= 0x68 ? QStringLiteral("MS Word 95") : QStringLiteral("MS WinWord 6.0");
    }
    return QStringLiteral("MS Word 97");
}

// The parts of an Office Open XML package that tell its kind, as its ZIP
// archive's central directory names them.
struct OfficeZipParts {
    bool contentTypes = false;  // "[Content_Types].xml": a package at all
    bool wordDocument = false;
    bool wordMacros = false;
    bool workbook = false;
    bool presentation = false;
};

// The parts the central directory of the archive lists, found from its end
// record (the last one in the archive's last 64 KiB and 22 bytes, as the
// office programs find it) and, when a ZIP64 locator comes before that, from
// the ZIP64 end record; none when there is no directory that can be read.
// The end record holds the number of entries at 10, the directory's size at
// 12 and its offset at 16; the ZIP64 locator the ZIP64 record's offset at
// 8; the ZIP64 record the number of entries at 32, the size at 40 and the
// offset at 48. A directory entry holds the name's length at 28, the extra
// field's at 30, the comment's at 32, and the name from 46 on.
std::optional<OfficeZipParts> ZipPartsOf(OfficePieces& pieces) {
    const qint64 size = pieces.Size();
    if (size < kZipEndRecordSize) return std::nullopt;
    const qint64 tailStart = std::max<qint64>(0, size - kZipEndRecordSize - kZipLongestComment);
    const auto tail = pieces.ReadExactly(tailStart, size - tailStart);
    if (!tail) return std::nullopt;
    const qsizetype endAt = tail->lastIndexOf(QByteArrayView("PK\x05\x06"), tail->size() - kZipEndRecordSize);
    if (endAt < 0) return std::nullopt;
    std::uint64_t entries = OfficeFileU16(*tail, endAt + 10);
    std::uint64_t directorySize = OfficeFileU32(*tail, endAt + 12);
    std::uint64_t directoryOffset = OfficeFileU32(*tail, endAt + 16);
    // The central directory ends before the record that names it.
    std::uint64_t directoryEnd = static_cast<std::uint64_t>(tailStart + endAt);
    if (directoryEnd >= 20) {
        const auto locator = pieces.ReadExactly(static_cast<qint64>(directoryEnd) - 20, 20);
        if (locator && locator->startsWith("PK\x06\x07")) {
            const std::uint64_t recordAt = OfficeFileU64(*locator, 8);
            if (recordAt > directoryEnd) return std::nullopt;
            const auto record = pieces.ReadExactly(static_cast<qint64>(recordAt), 56);
            if (!record || !record->startsWith("PK\x06\x06")) return std::nullopt;
            entries = OfficeFileU64(*record, 32);
            directorySize = OfficeFileU64(*record, 40);
            directoryOffset = OfficeFileU64(*record, 48);
            directoryEnd = recordAt;
        }
    }
    if (directoryOffset > directoryEnd || directorySize > directoryEnd - directoryOffset) return std::nullopt;
    const qint64 readSize = static_cast<qint64>(std::min<std::uint64_t>(directorySize, kMostCentralDirectoryBytes));
    const auto directory = pieces.ReadExactly(static_cast<qint64>(directoryOffset), readSize);
    if (!directory) return std::nullopt;
    OfficeZipParts parts;
    constexpr qsizetype kEntryHeader = 46;
    const QByteArrayView listed(*directory);
    qsizetype at = 0;
    for (std::uint64_t i = 0; i < entries && at + kEntryHeader <= listed.size(); ++i) {
        if (listed.sliced(at, 4) != "PK\x01\x02") return std::nullopt;
        const qsizetype nameLength = OfficeFileU16(listed, at + 28);
        if (at + kEntryHeader + nameLength > listed.size()) break;  // past the part that is read
        const QByteArrayView name = listed.sliced(at + kEntryHeader, nameLength);
        parts.contentTypes = parts.contentTypes || name == "[Content_Types].xml";
        parts.wordDocument = parts.wordDocument || name.startsWith("word/document");
        parts.wordMacros = parts.wordMacros || name == "word/vbaProject.bin";
        parts.workbook = parts.workbook || name.startsWith("xl/workbook");
        parts.presentation = parts.presentation || name.startsWith("ppt/presentation");
        at += kEntryHeader + nameLength + OfficeFileU16(listed, at + 30) + OfficeFileU16(listed, at + 32);
    }
    return parts;
}

// The parts of the document when it is an Office Open XML package.
std::optional<OfficeZipParts> OfficePackageParts(const OfficeDocument& document) {
    if (!document.head.startsWith(QByteArrayView(kOfficeZipMagic.data(), 4))) return std::nullopt;
    auto parts = ZipPartsOf(document.pieces);
    if (!parts || !parts->contentTypes) return std::nullopt;
    return parts;
}

// Whether a ZIP archive is an OpenDocument file of `mimeType`: such a file
// begins with its entry "mimetype", stored uncompressed, which holds the
// type. A local header holds the name's length at 26, the extra field's at
// 28, and the name from 30 on.
bool OpenDocumentOfType(const OfficeDocument& document, QByteArrayView mimeType) {
    constexpr qsizetype kHeader = 30;
    const QByteArrayView entry("mimetype");
    const QByteArray& head = document.head;
    if (!head.startsWith(QByteArrayView(kOfficeZipMagic.data(), 4))) return false;
    if (head.size() < kHeader + entry.size()) return false;
    const qsizetype nameLength = OfficeFileU16(head, 26);
    const qsizetype extraLength = OfficeFileU16(head, 28);
    if (nameLength != entry.size() || head.sliced(kHeader, nameLength) != entry) return false;
    if (OfficeFileU16(head, 8) != 0) return false;  // stored
    // The type and nothing more of it: "...text" is not "...text-master".
    if (OfficeFileU32(head, 18) != static_cast<std::uint32_t>(mimeType.size())) return false;
    const auto stored = document.pieces.ReadExactly(kHeader + nameLength + extraLength, mimeType.size());
    return stored && *stored == mimeType;
}

// The start of a text document, less a byte-order mark and leading blanks,
// in lower case.
QByteArray OfficeTextHead(QByteArrayView head) {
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

OfficeFilterChoice WordFamilyFilter(const OfficeDocument& document) {
    if (const CompoundStream* stream = FindCompoundStream(document, u"WordDocument")) {
        return {WordCompoundFilter(document, *stream), QString()};
    }
    if (const auto parts = OfficePackageParts(document); parts && parts->wordDocument) {
        return FilterNamed(parts->wordMacros ? "MS Word 2007 XML VBA" : "MS Word 2007 XML");
    }
    if (OpenDocumentOfType(document, "application/vnd.oasis.opendocument.text")) return FilterNamed("writer8");
    if (document.head.startsWith("{\\rtf")) return FilterNamed("Rich Text Format");
    const QByteArray head = OfficeTextHead(document.head);
    if (IsXmlOfNamespace(head, "schemas.microsoft.com/office/word/2003/wordml")) return FilterNamed("MS Word 2003 XML");
    if (IsHtmlDocument(head)) return FilterNamed("HTML (StarWriter)");
    return {QString(), QStringLiteral("it is no word-processing document")};
}

OfficeFilterChoice SpreadsheetFamilyFilter(const OfficeDocument& document) {
    if (FindCompoundStream(document, u"Workbook")) return FilterNamed("MS Excel 97");
    if (FindCompoundStream(document, u"Book")) return FilterNamed("MS Excel 95");
    if (const auto parts = OfficePackageParts(document); parts && parts->workbook) {
        return FilterNamed("Calc MS Excel 2007 XML");
    }
    if (OpenDocumentOfType(document, "application/vnd.oasis.opendocument.spreadsheet")) return FilterNamed("calc8");
    const QByteArray head = OfficeTextHead(document.head);
    if (IsXmlOfNamespace(head, "urn:schemas-microsoft-com:office:spreadsheet")) return FilterNamed("MS Excel 2003 XML");
    if (IsHtmlDocument(head)) return FilterNamed("HTML (StarCalc)");
    return {QString(), QStringLiteral("it is no spreadsheet")};
}

OfficeFilterChoice PresentationFamilyFilter(const OfficeDocument& document) {
    if (FindCompoundStream(document, u"PowerPoint Document")) return FilterNamed("MS PowerPoint 97");
    if (const auto parts = OfficePackageParts(document); parts && parts->presentation) {
        return FilterNamed("Impress MS PowerPoint 2007 XML");
    }
    if (OpenDocumentOfType(document, "application/vnd.oasis.opendocument.presentation")) return FilterNamed("impress8");
    return {QString(), QStringLiteral("it is no presentation")};
}

OfficeFilterChoice ImportFilterOfPieces(OfficeKind kind, OfficePieces& pieces) {
    if (pieces.Size() == 0) return {QString(), QStringLiteral("the file is empty")};
    OfficeDocument document{pieces, pieces.Read(0, kOfficeTextHead), std::nullopt};
    document.rootStreams = CompoundDirectory::RootStreams(pieces, document.head);
    switch (kind) {
        case OfficeKind::WordProcessor: return WordFamilyFilter(document);
        case OfficeKind::Spreadsheet: return SpreadsheetFamilyFilter(document);
        case OfficeKind::Presentation: return PresentationFamilyFilter(document);
    }
    return {};
}

}  // namespace

OfficeFilterChoice ImportFilterByContent(OfficeKind kind, QByteArrayView content) {
    OfficeBytePieces pieces(content);
    return ImportFilterOfPieces(kind, pieces);
}

OfficeFilterChoice ImportFilterForFile(OfficeKind kind, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return {QString(), QStringLiteral("it cannot be read: ") + file.errorString()};
    }
    OfficeFilePieces pieces(file);
    const OfficeFilterChoice choice = ImportFilterOfPieces(kind, pieces);
    if (!pieces.Error().isEmpty()) return {QString(), QStringLiteral("it cannot be read: ") + pieces.Error()};
    return choice;
}

}  // namespace tarnel
