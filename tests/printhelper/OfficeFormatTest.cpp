// LibreOffice's import filter for an office document, chosen by its content
// within the family its name gives: the Office formats by their signatures
// and directories, whatever the extension says inside the family; nothing
// for what is none of the family's formats, which LibreOffice would read
// only as plain text. Judging a document reads a bounded part of it, however
// large it is.

#include "printhelper/OfficeFormat.h"
#include "support/PeakMemory.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace officeformattest {
using namespace tarnel;

namespace {

const QString kData = QStringLiteral(VELMORA_PRINT_DATA);

QByteArray Fixture(const char* name) {
    QFile f(kData + QLatin1Char('/') + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PutLittle16(QByteArray& bytes, qsizetype at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void PutLittle32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    PutLittle16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    PutLittle16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

void PutLittle64(QByteArray& bytes, qsizetype at, std::uint64_t value) {
    PutLittle32(bytes, at, static_cast<std::uint32_t>(value & 0xFFFFFFFF));
    PutLittle32(bytes, at + 4, static_cast<std::uint32_t>(value >> 32));
}

// A file made of pieces at their offsets, zeros elsewhere: in memory, or on
// disk as a sparse file when it is large.
struct Layout {
    qint64 size = 0;
    std::vector<std::pair<qint64, QByteArray>> pieces;

    void Put(qint64 at, const QByteArray& bytes) {
        pieces.emplace_back(at, bytes);
        size = std::max(size, at + bytes.size());
    }
    QByteArray Bytes() const {
        QByteArray bytes(size, '\0');
        for (const auto& [at, piece] : pieces) {
            if (at < size) bytes.replace(at, std::min<qint64>(piece.size(), size - at), piece.left(size - at));
        }
        return bytes;
    }
    bool WriteSparse(const QString& path) const {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        for (const auto& [at, piece] : pieces) {
            if (!file.seek(at) || file.write(piece) != piece.size()) return false;
        }
        return file.resize(size);
    }
};

// ---- Compound files ----

constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

struct CompoundEntry {
    std::u16string name;
    char type = 2;  // 1 a storage, 2 a stream, 5 the root
    std::uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
    std::uint32_t start = kEndOfChain, size = 0;
};

QByteArray EntryBytes(const CompoundEntry& e) {
    QByteArray entry(128, '\0');
    for (std::size_t i = 0; i < e.name.size(); ++i) PutLittle16(entry, 2 * static_cast<qsizetype>(i), e.name[i]);
    PutLittle16(entry, 64, static_cast<std::uint16_t>(e.name.empty() ? 0 : (e.name.size() + 1) * 2));
    entry[66] = e.type;
    entry[67] = 1;  // black
    PutLittle32(entry, 68, e.left);
    PutLittle32(entry, 72, e.right);
    PutLittle32(entry, 76, e.child);
    PutLittle32(entry, 116, e.start);
    PutLittle32(entry, 120, e.size);
    return entry;
}

// A compound file: its directory's `entries` in the sectors `directory` (in
// chain order), the sectors of `data`, and after the highest of them (or
// from `fatFrom`) the FAT sectors its directory's chain needs and the DIFAT
// sectors that list those beyond the header's 109. `fat` changes entries of
// the FAT; `difatLoop` makes the first DIFAT sector name itself as the
// next; `cutAt` cuts the file there.
struct CompoundSpec {
    int shift = 9;
    std::vector<CompoundEntry> entries;
    std::vector<std::uint32_t> directory{0};
    std::map<std::uint32_t, QByteArray> data;
    std::map<std::uint32_t, std::uint32_t> fat;
    std::uint32_t fatFrom = 0;
    bool difatLoop = false;
    qint64 cutAt = -1;

    qint64 Offset(std::uint32_t sector) const { return (static_cast<qint64>(sector) + 1) << shift; }

    Layout Build() const {
        const qint64 sectorSize = qint64(1) << shift;
        const std::uint32_t perFat = static_cast<std::uint32_t>(sectorSize / 4);
        const std::uint32_t perEntries = static_cast<std::uint32_t>(sectorSize / 128);
        std::map<std::uint32_t, std::uint32_t> chains;
        for (std::size_t i = 0; i < directory.size(); ++i) {
            chains[directory[i]] = i + 1 < directory.size() ? directory[i + 1] : kEndOfChain;
        }
        for (const auto& [sector, next] : fat) chains[sector] = next;
        std::uint32_t highest = 0;
        for (const std::uint32_t s : directory) highest = std::max(highest, s);
        for (const auto& [s, bytes] : data) highest = std::max(highest, s);
        std::uint32_t next = fatFrom != 0 ? fatFrom : highest + 1;
        std::map<std::uint32_t, std::uint32_t> fatPlaces;  // FAT sector index -> its sector
        for (const auto& [sector, value] : chains) {
            if (!fatPlaces.count(sector / perFat)) fatPlaces[sector / perFat] = next++;
        }
        const std::uint32_t fatCount = fatPlaces.rbegin()->first + 1;
        const auto placeOf = [&](std::uint32_t index) {
            const auto found = fatPlaces.find(index);
            return found == fatPlaces.end() ? kFreeSector : found->second;
        };
        std::vector<std::uint32_t> difat;
        if (fatCount > 109) {
            for (std::uint32_t i = 0; i < (fatCount - 109 + perFat - 2) / (perFat - 1); ++i) difat.push_back(next++);
        }

        Layout layout;
        QByteArray header(static_cast<qsizetype>(sectorSize), '\0');
        header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
        PutLittle16(header, 24, 0x3E);
        PutLittle16(header, 26, shift == 12 ? 4 : 3);
        PutLittle16(header, 28, 0xFFFE);
        PutLittle16(header, 30, static_cast<std::uint16_t>(shift));
        PutLittle16(header, 32, 6);
        PutLittle32(header, 44, fatCount);
        PutLittle32(header, 48, directory.empty() ? kEndOfChain : directory.front());
        PutLittle32(header, 56, 4096);
        PutLittle32(header, 60, kEndOfChain);
        PutLittle32(header, 68, difat.empty() ? kEndOfChain : difat.front());
        PutLittle32(header, 72, static_cast<std::uint32_t>(difat.size()));
        for (std::uint32_t i = 0; i < 109; ++i) PutLittle32(header, 76 + 4 * i, placeOf(i));
        layout.Put(0, header);
        for (std::size_t j = 0; j < difat.size(); ++j) {
            QByteArray sector(static_cast<qsizetype>(sectorSize), '\0');
            for (std::uint32_t i = 0; i + 1 < perFat; ++i) {
                PutLittle32(sector, 4 * i, placeOf(109 + static_cast<std::uint32_t>(j) * (perFat - 1) + i));
            }
            const std::uint32_t following = j + 1 < difat.size() ? difat[j + 1] : kEndOfChain;
            PutLittle32(sector, sectorSize - 4, difatLoop && j == 0 ? difat[0] : following);
            layout.Put(Offset(difat[j]), sector);
        }
        for (const auto& [index, place] : fatPlaces) {
            QByteArray sector(static_cast<qsizetype>(sectorSize), '\xFF');
            for (std::uint32_t i = 0; i < perFat; ++i) {
                const auto found = chains.find(index * perFat + i);
                if (found != chains.end()) PutLittle32(sector, 4 * i, found->second);
            }
            layout.Put(Offset(place), sector);
        }
        for (std::size_t i = 0; i < directory.size(); ++i) {
            QByteArray sector(static_cast<qsizetype>(sectorSize), '\0');
            for (std::uint32_t slot = 0; slot < perEntries; ++slot) {
                const std::size_t id = i * perEntries + slot;
                if (id < entries.size()) sector.replace(128 * slot, 128, EntryBytes(entries[id]));
            }
            layout.Put(Offset(directory[i]), sector);
        }
        for (const auto& [s, bytes] : data) {
            const qsizetype padding = static_cast<qsizetype>((sectorSize - bytes.size() % sectorSize) % sectorSize);
            layout.Put(Offset(s), bytes + QByteArray(padding, '\0'));
        }
        if (cutAt >= 0) layout.size = cutAt;
        return layout;
    }
};

CompoundEntry RootEntry(std::uint32_t child) {
    CompoundEntry root{u"Root Entry", 5};
    root.child = child;
    return root;
}

// A compound file whose root holds one stream, `stream`, whose first sector
// (sector 1) begins with `data`; its directory is sector 0.
CompoundSpec OneStream(const std::u16string& stream, const QByteArray& data, int shift = 9) {
    CompoundSpec spec;
    spec.shift = shift;
    spec.entries = {RootEntry(1), CompoundEntry{stream, 2, kNoEntry, kNoEntry, kNoEntry, 1,
                                                static_cast<std::uint32_t>(data.size())}};
    spec.data[1] = data;
    return spec;
}

QByteArray CompoundFile(const std::u16string& stream, const QByteArray& data) {
    return OneStream(stream, data).Build().Bytes();
}

// The start of a Word 97 document's file information block.
const QByteArray kWord97Start("\xEC\xA5\xC1\x00", 4);

// A Word 97 document whose directory runs over two sectors far apart, in
// reverse order, its document stream in the second: the root's tree is
// 1Table < WordDocument > Data.
CompoundSpec WordWithScatteredDirectory() {
    CompoundSpec spec;
    spec.directory = {40, 7};
    spec.entries.resize(6);
    spec.entries[0] = RootEntry(5);
    spec.entries[1] = CompoundEntry{u"1Table", 2, kNoEntry, kNoEntry, kNoEntry, 9, 512};
    spec.entries[2] = CompoundEntry{u"Data", 2, kNoEntry, kNoEntry, kNoEntry, 10, 512};
    spec.entries[5] = CompoundEntry{u"WordDocument", 2, 1, 2, kNoEntry, 8, 4096};
    spec.data[8] = kWord97Start;
    return spec;
}

// A workbook one of whose data sectors, at a multiple of 128 bytes, holds
// what looks like the directory entry of a Word document's stream.
QByteArray WorkbookHoldingAWordEntry() {
    return CompoundFile(u"Workbook", EntryBytes({u"WordDocument", 2, kNoEntry, kNoEntry, kNoEntry, 1, 4096}));
}

// ---- ZIP archives ----

// A ZIP archive whose first entry is `name`, stored, holding `content`: the
// start of an OpenDocument file when it is "mimetype".
QByteArray StoredZipEntry(const QByteArray& name, const QByteArray& content) {
    QByteArray zip("PK\x03\x04", 4);
    zip += QByteArray(26, '\0');
    PutLittle16(zip, 4, 10);  // version
    PutLittle16(zip, 18, static_cast<std::uint16_t>(content.size()));  // compressed size
    PutLittle16(zip, 22, static_cast<std::uint16_t>(content.size()));  // size
    PutLittle16(zip, 26, static_cast<std::uint16_t>(name.size()));
    return zip + name + content + QByteArray("PK\x03\x04", 4);
}

struct ZipPart {
    QByteArray name;
    QByteArray content;
};

// A ZIP archive of stored parts: their local entries, the central
// directory (from `directoryAt` when that is past them), and its end record
// followed by `comment`; with `zip64`, a ZIP64 end record and its locator
// before the end record, which then names no offsets of its own. With
// `directoryNamed` larger than the directory's entries, the end record names
// a directory of that size, zeros after its entries, and comes after it.
Layout ZipArchive(const std::vector<ZipPart>& parts, const QByteArray& comment = {}, bool zip64 = false,
                  qint64 directoryAt = 0, qint64 directoryNamed = 0) {
    Layout layout;
    QByteArray directory;
    qint64 at = 0;
    for (const ZipPart& part : parts) {
        QByteArray local("PK\x03\x04", 4);
        local += QByteArray(26, '\0');
        PutLittle16(local, 4, 20);
        PutLittle32(local, 18, static_cast<std::uint32_t>(part.content.size()));
        PutLittle32(local, 22, static_cast<std::uint32_t>(part.content.size()));
        PutLittle16(local, 26, static_cast<std::uint16_t>(part.name.size()));
        layout.Put(at, local + part.name + part.content);
        QByteArray entry("PK\x01\x02", 4);
        entry += QByteArray(42, '\0');
        PutLittle16(entry, 4, 20);
        PutLittle16(entry, 6, 20);
        PutLittle32(entry, 20, static_cast<std::uint32_t>(part.content.size()));
        PutLittle32(entry, 24, static_cast<std::uint32_t>(part.content.size()));
        PutLittle16(entry, 28, static_cast<std::uint16_t>(part.name.size()));
        PutLittle32(entry, 42, static_cast<std::uint32_t>(at));
        directory += entry + part.name;
        at += local.size() + part.name.size() + part.content.size();
    }
    const qint64 directoryOffset = std::max(at, directoryAt);
    layout.Put(directoryOffset, directory);
    const qint64 directorySize = std::max<qint64>(directory.size(), directoryNamed);
    const qint64 directoryEnd = directoryOffset + directorySize;
    QByteArray end("PK\x05\x06", 4);
    end += QByteArray(18, '\0');
    if (zip64) {
        QByteArray record("PK\x06\x06", 4);
        record += QByteArray(52, '\0');
        PutLittle64(record, 4, 44);
        PutLittle16(record, 12, 45);
        PutLittle16(record, 14, 45);
        PutLittle64(record, 24, parts.size());
        PutLittle64(record, 32, parts.size());
        PutLittle64(record, 40, static_cast<std::uint64_t>(directorySize));
        PutLittle64(record, 48, static_cast<std::uint64_t>(directoryOffset));
        QByteArray locator("PK\x06\x07", 4);
        locator += QByteArray(16, '\0');
        PutLittle64(locator, 8, static_cast<std::uint64_t>(directoryEnd));
        PutLittle32(locator, 16, 1);
        layout.Put(directoryEnd, record + locator);
        PutLittle16(end, 8, 0xFFFF);
        PutLittle16(end, 10, 0xFFFF);
        PutLittle32(end, 12, 0xFFFFFFFF);
        PutLittle32(end, 16, 0xFFFFFFFF);
        PutLittle16(end, 20, static_cast<std::uint16_t>(comment.size()));
        layout.Put(directoryEnd + record.size() + locator.size(), end + comment);
    } else {
        PutLittle16(end, 8, static_cast<std::uint16_t>(parts.size()));
        PutLittle16(end, 10, static_cast<std::uint16_t>(parts.size()));
        PutLittle32(end, 12, static_cast<std::uint32_t>(directorySize));
        PutLittle32(end, 16, static_cast<std::uint32_t>(directoryOffset));
        PutLittle16(end, 20, static_cast<std::uint16_t>(comment.size()));
        layout.Put(directoryEnd, end + comment);
    }
    return layout;
}

const ZipPart kContentTypes{"[Content_Types].xml", "<Types/>"};

QByteArray Noise(qsizetype size) {
    QByteArray noise(size, '\0');
    QRandomGenerator generator(20240614);
    for (char& c : noise) c = static_cast<char>(generator.bounded(256));
    return noise;
}

struct FilterCase {
    const char* name;
    OfficeKind kind;
    std::function<QByteArray()> content;
    const char* filter;  // "" for none
};

TEST(OfficeFormat, TheFilterFollowsTheContentWithinTheFamily) {
    using K = OfficeKind;
    const QByteArray html = "\xEF\xBB\xBF  <HTML><body><table><tr><td>Velmora</td></tr></table></body></HTML>\n";
    const FilterCase cases[] = {
        // The Office files, under any name of their family.
        {"Word 97", K::WordProcessor, [] { return Fixture("hello.doc"); }, "MS Word 97"},
        {"Word 2007", K::WordProcessor, [] { return Fixture("hello.docx"); }, "MS Word 2007 XML"},
        {"Word 2007 with macros", K::WordProcessor,
         [] {
             return ZipArchive({kContentTypes, {"word/document.xml", "<w:document/>"}, {"word/vbaProject.bin", "x"}})
                 .Bytes();
         },
         "MS Word 2007 XML VBA"},
        {"Word 95", K::WordProcessor, [] { return CompoundFile(u"WordDocument", QByteArray("\xDC\xA5\x68\x00", 4)); }, "MS Word 95"},
        {"Word 6", K::WordProcessor, [] { return CompoundFile(u"WordDocument", QByteArray("\xDC\xA5\x65\x00", 4)); },
         "MS WinWord 6.0"},
        {"RTF", K::WordProcessor, [] { return QByteArray("{\\rtf1\\ansi Velmora\\par}"); }, "Rich Text Format"},
        {"HTML as a Word document", K::WordProcessor, [html] { return html; }, "HTML (StarWriter)"},
        {"OpenDocument text", K::WordProcessor,
         [] { return StoredZipEntry("mimetype", "application/vnd.oasis.opendocument.text"); }, "writer8"},
        {"Word 2003 XML", K::WordProcessor,
         [] {
             return QByteArray("<?xml version=\"1.0\"?>\n<w:wordDocument "
                               "xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\"/>");
         },
         "MS Word 2003 XML"},
        {"Excel 97", K::Spreadsheet, [] { return Fixture("hello.xls"); }, "MS Excel 97"},
        {"Excel 95", K::Spreadsheet, [] { return CompoundFile(u"Book", "x"); }, "MS Excel 95"},
        {"Excel 2007", K::Spreadsheet,
         [] { return ZipArchive({kContentTypes, {"xl/workbook.xml", "<workbook/>"}}).Bytes(); },
         "Calc MS Excel 2007 XML"},
        {"HTML table as a workbook", K::Spreadsheet, [html] { return html; }, "HTML (StarCalc)"},
        {"OpenDocument spreadsheet", K::Spreadsheet,
         [] { return StoredZipEntry("mimetype", "application/vnd.oasis.opendocument.spreadsheet"); }, "calc8"},
        {"Excel 2003 XML", K::Spreadsheet,
         [] {
             return QByteArray("<?xml version=\"1.0\"?>\n<Workbook "
                               "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"/>");
         },
         "MS Excel 2003 XML"},
        {"PowerPoint 97", K::Presentation, [] { return Fixture("hello.ppt"); }, "MS PowerPoint 97"},
        {"PowerPoint 97 of 4096-byte sectors", K::Presentation,
         [] { return OneStream(u"PowerPoint Document", "x", 12).Build().Bytes(); }, "MS PowerPoint 97"},
        {"PowerPoint 2007", K::Presentation,
         [] { return ZipArchive({kContentTypes, {"ppt/presentation.xml", "<p/>"}}).Bytes(); },
         "Impress MS PowerPoint 2007 XML"},
        {"OpenDocument presentation", K::Presentation,
         [] { return StoredZipEntry("mimetype", "application/vnd.oasis.opendocument.presentation"); }, "impress8"},
        // A compound file is read through its FAT and its directory: a
        // directory anywhere in the file, over sectors in any order, with its
        // FAT listed in the header or in a DIFAT sector.
        {"Word 97 with its directory scattered", K::WordProcessor,
         [] { return WordWithScatteredDirectory().Build().Bytes(); },
         "MS Word 97"},
        {"Word 97 whose FAT is listed in a DIFAT sector", K::WordProcessor,
         [] {
             CompoundSpec spec = OneStream(u"WordDocument", kWord97Start);
             spec.directory = {14000};  // FAT sector 109, the first the header cannot list
             return spec.Build().Bytes();
         },
         "MS Word 97"},
        {"Word 97 with a workbook embedded", K::WordProcessor,
         [] {
             CompoundSpec spec;
             spec.entries = {RootEntry(1), CompoundEntry{u"WordDocument", 2, kNoEntry, 2, kNoEntry, 1, 4096},
                             CompoundEntry{u"ObjectPool", 1, kNoEntry, kNoEntry, 3},
                             CompoundEntry{u"Workbook", 2, kNoEntry, kNoEntry, kNoEntry, 2, 4096}};
             spec.data[1] = kWord97Start;
             return spec.Build().Bytes();
         },
         "MS Word 97"},
        // Another family's format, or none at all.
        {"a workbook under a Word name", K::WordProcessor, [] { return Fixture("hello.xls"); }, ""},
        {"a Word document under an Excel name", K::Spreadsheet, [] { return Fixture("hello.doc"); }, ""},
        {"a Word 2007 document under a PowerPoint name", K::Presentation, [] { return Fixture("hello.docx"); }, ""},
        {"HTML under a PowerPoint name", K::Presentation, [html] { return html; }, ""},
        {"a text master is no plain text document", K::WordProcessor,
         [] { return StoredZipEntry("mimetype", "application/vnd.oasis.opendocument.text-master"); }, ""},
        {"plain text", K::WordProcessor, [] { return QByteArray("Dear reader,\nthis is plain text.\n"); }, ""},
        {"random bytes", K::WordProcessor, [] { return Noise(6000); }, ""},
        {"random bytes as a workbook", K::Spreadsheet, [] { return Noise(6000); }, ""},
        {"random bytes as a presentation", K::Presentation, [] { return Noise(6000); }, ""},
        {"empty", K::WordProcessor, [] { return QByteArray(); }, ""},
        {"empty as a workbook", K::Spreadsheet, [] { return QByteArray(); }, ""},
        // Only the root's streams tell what a compound file is: not a stream
        // of an embedded object, nor bytes in a data sector that look like
        // a directory entry.
        {"a Word document with a workbook embedded under an Excel name", K::Spreadsheet,
         [] {
             CompoundSpec spec;
             spec.entries = {RootEntry(1), CompoundEntry{u"WordDocument", 2, kNoEntry, 2, kNoEntry, 1, 4096},
                             CompoundEntry{u"ObjectPool", 1, kNoEntry, kNoEntry, 3},
                             CompoundEntry{u"Workbook", 2, kNoEntry, kNoEntry, kNoEntry, 2, 4096}};
             return spec.Build().Bytes();
         },
         ""},
        {"a workbook whose data holds a Word directory entry", K::WordProcessor,
         [] { return WorkbookHoldingAWordEntry(); },
         ""},
        {"the same workbook under an Excel name", K::Spreadsheet,
         [] { return WorkbookHoldingAWordEntry(); },
         "MS Excel 97"},
        {"a Word directory under a PowerPoint name", K::Presentation,
         [] { return WordWithScatteredDirectory().Build().Bytes(); }, ""},
        // Damaged compound files.
        {"a workbook cut before its directory", K::Spreadsheet, [] { return Fixture("hello.xls").left(600); }, ""},
        {"a compound file with no sector size", K::WordProcessor,
         [] {
             QByteArray file = CompoundFile(u"WordDocument", "x");
             PutLittle16(file, 30, 7);
             return file;
         },
         ""},
        {"a directory chain that comes back on itself", K::WordProcessor,
         [] {
             CompoundSpec spec = OneStream(u"WordDocument", kWord97Start);
             spec.directory = {0, 3};
             spec.fat[3] = 0;
             return spec.Build().Bytes();
         },
         ""},
        {"a directory cut short after its document's entry", K::WordProcessor,
         [] {
             CompoundSpec spec = WordWithScatteredDirectory();
             spec.directory = {4, 5};
             spec.data = {{2, kWord97Start}};
             spec.entries[5].start = 2;
             spec.fatFrom = 1;
             spec.cutAt = spec.Offset(5) + 300;  // entry 5 lies at 128 to 256 of sector 5
             return spec.Build().Bytes();
         },
         ""},
        {"a directory tree that comes back on itself", K::WordProcessor,
         [] {
             CompoundSpec spec = WordWithScatteredDirectory();
             spec.entries[2].left = 5;  // Data, right of WordDocument, has it on its left
             return spec.Build().Bytes();
         },
         ""},
        {"a directory entry that is no storage or stream", K::WordProcessor,
         [] {
             CompoundSpec spec = WordWithScatteredDirectory();
             spec.entries[1].type = 0;
             return spec.Build().Bytes();
         },
         ""},
        {"a DIFAT chain that comes back on itself", K::WordProcessor,
         [] {
             CompoundSpec spec = OneStream(u"WordDocument", kWord97Start);
             spec.directory = {30300};  // FAT sector 236, listed by the second DIFAT sector
             spec.difatLoop = true;
             return spec.Build().Bytes();
         },
         ""},
        {"a directory beyond the FAT the header counts", K::WordProcessor,
         [] {
             QByteArray file = OneStream(u"WordDocument", kWord97Start).Build().Bytes();
             PutLittle32(file, 44, 0);
             return file;
         },
         ""},
        // An archive is read through its central directory: the names it
        // lists, not words anywhere in the archive.
        {"a workbook whose archive comment names a Word document", K::WordProcessor,
         [] {
             return ZipArchive({kContentTypes, {"xl/workbook.xml", "<workbook/>"}},
                               "word/document.xml word/vbaProject.bin")
                 .Bytes();
         },
         ""},
        {"the workbook with that comment under an Excel name", K::Spreadsheet,
         [] {
             return ZipArchive({kContentTypes, {"xl/workbook.xml", "<workbook/>"}}, "word/document.xml").Bytes();
         },
         "Calc MS Excel 2007 XML"},
        {"a workbook holding a part whose text names a Word document", K::WordProcessor,
         [] {
             return ZipArchive({kContentTypes, {"xl/workbook.xml", "<workbook/>"},
                                {"xl/sharedStrings.xml", "word/document.xml"}})
                 .Bytes();
         },
         ""},
        {"Word 2007 with a ZIP64 end record", K::WordProcessor,
         [] { return ZipArchive({kContentTypes, {"word/document.xml", "<w:document/>"}}, {}, true).Bytes(); },
         "MS Word 2007 XML"},
        {"Word 2007 with a comment", K::WordProcessor,
         [] { return ZipArchive({kContentTypes, {"word/document.xml", "<w:document/>"}}, "written by hand").Bytes(); },
         "MS Word 2007 XML"},
        {"a Word 2007 document cut short", K::WordProcessor, [] { return Fixture("hello.docx").left(3000); }, ""},
        {"an archive whose directory lies past its end record", K::WordProcessor,
         [] {
             QByteArray zip = ZipArchive({kContentTypes, {"word/document.xml", "<w:document/>"}}).Bytes();
             PutLittle32(zip, zip.size() - 6, static_cast<std::uint32_t>(zip.size()));
             return zip;
         },
         ""},
        {"an archive whose directory is no directory", K::WordProcessor,
         [] {
             QByteArray zip = ZipArchive({kContentTypes, {"word/document.xml", "<w:document/>"}}).Bytes();
             zip.replace(zip.indexOf("PK\x01\x02"), 4, "PK\x03\x04");
             return zip;
         },
         ""},
        {"an archive with a Word document's part but no content types", K::WordProcessor,
         [] { return ZipArchive({{"word/document.xml", "<w:document/>"}}).Bytes(); }, ""},
    };
    for (const FilterCase& c : cases) {
        const QByteArray content = c.content();
        const OfficeFilterChoice choice = ImportFilterByContent(c.kind, content);
        EXPECT_EQ(choice.filter.toStdString(), c.filter) << c.name;
        EXPECT_EQ(choice.why.isEmpty(), *c.filter != '\0') << c.name << ": " << choice.why.toStdString();
        if (content.isEmpty()) {
            EXPECT_EQ(choice.why.toStdString(), "the file is empty") << c.name;
        }
    }
}

// The same judging of a file on disk: a real document of each kind, one
// that cannot be read, and one that is empty.
TEST(OfficeFormat, AFileIsJudgedAsItsContent) {
    using K = OfficeKind;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.doc"));
    ASSERT_TRUE(Layout{}.WriteSparse(empty));
    const struct {
        QString path;
        OfficeKind kind;
        const char* filter;
        const char* why;
    } cases[] = {
        {kData + QStringLiteral("/hello.doc"), K::WordProcessor, "MS Word 97", ""},
        {kData + QStringLiteral("/hello.docx"), K::WordProcessor, "MS Word 2007 XML", ""},
        {kData + QStringLiteral("/hello.docm"), K::WordProcessor, "MS Word 2007 XML", ""},
        {kData + QStringLiteral("/hello.xls"), K::Spreadsheet, "MS Excel 97", ""},
        {kData + QStringLiteral("/hello.ppt"), K::Presentation, "MS PowerPoint 97", ""},
        {kData + QStringLiteral("/hello.pdf"), K::WordProcessor, "", "it is no word-processing document"},
        {empty, K::Spreadsheet, "", "the file is empty"},
        {dir.filePath(QStringLiteral("gone.xls")), K::Spreadsheet, "", "it cannot be read: "},
    };
    for (const auto& c : cases) {
        const OfficeFilterChoice choice = ImportFilterForFile(c.kind, c.path);
        EXPECT_EQ(choice.filter.toStdString(), c.filter) << c.path.toStdString();
        if (*c.why == '\0') {
            EXPECT_TRUE(choice.why.isEmpty()) << c.path.toStdString() << ": " << choice.why.toStdString();
        } else {
            EXPECT_TRUE(choice.why.startsWith(QLatin1String(c.why))) << c.path.toStdString() << ": "
                                                                     << choice.why.toStdString();
        }
    }
}

// What judging one file took, measured in a process of its own.
struct JudgedInAChild {
    bool ran = false;
    QString error;  // why it did not run to its end
    QString filter;
    std::int64_t bytesRead = -1;
    std::int64_t peakGrowthKb = -1;
};

std::int64_t ProcNumber(const char* file, const QByteArray& key) {
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The child's part of JudgeInAChild: judges, reports and ends.
[[noreturn]] void JudgeInThisChild(OfficeKind kind, const QString& path, const int channel[2]) {
    ::close(channel[0]);
    const std::int64_t dataKb = ProcNumber("/proc/self/status", "VmData:");
    const auto most = static_cast<rlim_t>((dataKb + 256 * 1024) * 1024);
    const rlimit limit{most, most};
    if (dataKb < 0 || ::setrlimit(RLIMIT_DATA, &limit) != 0 || !velmora::testsupport::ResetPeakMemory()) ::_exit(3);
    const auto residentBefore = velmora::testsupport::PeakMemoryKb();
    const std::int64_t readBefore = ProcNumber("/proc/self/io", "rchar:");
    const OfficeFilterChoice choice = ImportFilterForFile(kind, path);
    const std::int64_t readAfter = ProcNumber("/proc/self/io", "rchar:");
    const auto peak = velmora::testsupport::PeakMemoryKb();
    const QByteArray report = choice.filter.toUtf8() + '\n' + QByteArray::number(readAfter - readBefore) + '\n' +
                              QByteArray::number(peak && residentBefore ? *peak - *residentBefore : -1) + '\n';
    const bool written = ::write(channel[1], report.constData(), report.size()) == report.size();
    ::_exit(written ? 0 : 4);
}

// Judges `path` in a child process whose data may grow by 256 MiB at most,
// so that a judging that reads the whole of a file of gigabytes fails there
// instead of taking the machine's memory; gives what it read from files
// (the kernel's count of bytes read by the process) and how far its
// resident memory grew. A child that has not answered within 60 s fails.
JudgedInAChild JudgeInAChild(OfficeKind kind, const QString& path) {
    JudgedInAChild result;
    int channel[2];
    if (::pipe(channel) != 0) {
        result.error = QStringLiteral("no pipe");
        return result;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        result.error = QStringLiteral("no child process");
        return result;
    }
    if (child == 0) {
        // The child ends here, whatever happens: it must not go on with the
        // test program's other tests.
        try {
            JudgeInThisChild(kind, path, channel);
        } catch (const std::bad_alloc&) {
            ::_exit(5);
        } catch (...) {
            ::_exit(6);
        }
        ::_exit(7);
    }
    ::close(channel[1]);
    QByteArray report;
    pollfd readable{channel[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            result.error = QStringLiteral("the judging did not end within 60 s");
            ::kill(child, SIGKILL);
            break;
        }
        char buffer[256];
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got <= 0) break;
        report.append(buffer, got);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!result.error.isEmpty()) return result;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (WIFSIGNALED(status)) {
            result.error = QStringLiteral("the judging ended by signal %1").arg(WTERMSIG(status));
        } else if (WEXITSTATUS(status) == 5) {
            result.error = QStringLiteral("the judging ran out of its 256 MiB");
        } else {
            result.error = QStringLiteral("the judging ended with %1").arg(WEXITSTATUS(status));
        }
        return result;
    }
    const QList<QByteArray> lines = report.split('\n');
    if (lines.size() < 3) {
        result.error = QStringLiteral("the child's report is cut short");
        return result;
    }
    result.ran = true;
    result.filter = QString::fromUtf8(lines[0]);
    result.bytesRead = lines[1].toLongLong();
    result.peakGrowthKb = lines[2].toLongLong();
    return result;
}

// A document of gigabytes (a sparse file) is judged by its head and its
// directory as a small one is: what it reads and the memory it takes stay
// bounded, whether its directory lies past 4 GB, the document is mostly
// empty space, or its end record names a central directory of gigabytes
// (only its start, where its entries are, is read).
TEST(OfficeFormat, AHugeDocumentIsJudgedFromABoundedPartOfIt) {
    using K = OfficeKind;
    constexpr qint64 kGiB = qint64(1) << 30;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto placed = [&dir](const char* name, const Layout& layout) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        return layout.WriteSparse(path) ? path : QString();
    };
    // Word 97 whose directory, and the FAT and DIFAT sectors that lead to
    // it, lie past 4.5 GB.
    CompoundSpec word = OneStream(u"WordDocument", kWord97Start);
    word.directory = {static_cast<std::uint32_t>(9 * kGiB / 2 / 512)};
    // Word 2007 whose central directory lies past 4.5 GB, behind a ZIP64 end
    // record.
    const std::vector<ZipPart> wordParts{kContentTypes, {"word/document.xml", "<w:document/>"}};
    const Layout docx = ZipArchive(wordParts, {}, true, 9 * kGiB / 2);
    // Word 2007 whose end record names a central directory of 3.5 GB from
    // 1 GB on, and one whose ZIP64 end record names one of 4.5 GB: its two
    // entries, then zeros.
    const Layout longDirectory = ZipArchive(wordParts, {}, false, kGiB, 7 * kGiB / 2);
    const Layout longDirectory64 = ZipArchive(wordParts, {}, true, 0, 9 * kGiB / 2);
    // The real Word 97 document and 4 GB of nothing after it.
    Layout doc;
    doc.Put(0, Fixture("hello.doc"));
    doc.size = 4 * kGiB;
    Layout nothing;
    nothing.size = 5 * kGiB;
    const struct {
        const char* name;
        Layout layout;
        OfficeKind kind;
        const char* filter;
    } cases[] = {
        {"word.doc", word.Build(), K::WordProcessor, "MS Word 97"},
        {"word.docx", docx, K::WordProcessor, "MS Word 2007 XML"},
        {"long-directory.docx", longDirectory, K::WordProcessor, "MS Word 2007 XML"},
        {"long-directory-zip64.docx", longDirectory64, K::WordProcessor, "MS Word 2007 XML"},
        {"hello.doc", doc, K::WordProcessor, "MS Word 97"},
        {"hello-as-workbook.xls", doc, K::Spreadsheet, ""},
        {"nothing.ppt", nothing, K::Presentation, ""},
    };
    for (const auto& c : cases) {
        ASSERT_GE(c.layout.size, 4 * kGiB) << c.name;
        const QString path = placed(c.name, c.layout);
        ASSERT_FALSE(path.isEmpty()) << c.name;
        const JudgedInAChild judged = JudgeInAChild(c.kind, path);
        QFile::remove(path);
        if (!judged.ran) {
            ADD_FAILURE() << c.name << ": " << judged.error.toStdString();
            continue;
        }
        EXPECT_EQ(judged.filter.toStdString(), c.filter) << c.name;
        EXPECT_GT(judged.bytesRead, 0) << c.name;
        EXPECT_LT(judged.bytesRead, 2 << 20) << c.name;
        EXPECT_GE(judged.peakGrowthKb, 0) << c.name;
        EXPECT_LT(judged.peakGrowthKb, 16 * 1024) << c.name;
    }
}

}  // namespace

}  // namespace officeformattest
