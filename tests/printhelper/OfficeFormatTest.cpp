// LibreOffice's import filter for an office document, chosen by its content
// within the family its name gives: the Office formats by their signatures,
// whatever the extension says inside the family; nothing for what is none of
// the family's formats, which LibreOffice would read only as plain text.

#include "printhelper/OfficeFormat.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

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

// A compound file of 512-byte sectors with one stream, `stream`, whose first
// sector (sector 1) begins with `data`.
QByteArray CompoundFile(const std::u16string& stream, const QByteArray& data) {
    QByteArray file(3 * 512, '\0');
    file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    PutLittle16(file, 30, 9);
    const qsizetype entry = 512;  // sector 0: the directory
    for (std::size_t i = 0; i < stream.size(); ++i) PutLittle16(file, entry + 2 * i, stream[i]);
    PutLittle16(file, entry + 64, static_cast<std::uint16_t>((stream.size() + 1) * 2));
    file[entry + 66] = 2;  // a stream
    PutLittle16(file, entry + 116, 1);
    PutLittle16(file, entry + 120, static_cast<std::uint16_t>(data.size()));
    file.replace(2 * 512, data.size(), data);
    return file;
}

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
         [] { return StoredZipEntry("[Content_Types].xml", "x") + "word/document.xml word/vbaProject.bin"; },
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
        {"Excel 2007", K::Spreadsheet, [] { return StoredZipEntry("xl/workbook.xml", "<workbook/>"); },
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
        {"PowerPoint 2007", K::Presentation, [] { return StoredZipEntry("ppt/presentation.xml", "<p/>"); },
         "Impress MS PowerPoint 2007 XML"},
        {"OpenDocument presentation", K::Presentation,
         [] { return StoredZipEntry("mimetype", "application/vnd.oasis.opendocument.presentation"); }, "impress8"},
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
        {"a workbook cut before its directory", K::Spreadsheet, [] { return Fixture("hello.xls").left(600); }, ""},
        {"a compound file with no sector size", K::WordProcessor,
         [] {
             QByteArray file = CompoundFile(u"WordDocument", "x");
             PutLittle16(file, 30, 7);
             return file;
         },
         ""},
        {"empty", K::WordProcessor, [] { return QByteArray(); }, ""},
        {"empty as a workbook", K::Spreadsheet, [] { return QByteArray(); }, ""},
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

}  // namespace

}  // namespace officeformattest
