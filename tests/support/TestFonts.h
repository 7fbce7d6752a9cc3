#pragma once

// Faces of a test's own: an installed font file copied under a family name
// the test chooses, for the tests of what a face is drawn in. The copy is
// written into the test's folder; the test adds it to its process (Qt's
// QFontDatabase::addApplicationFont, or fontconfig's FcConfigAppFontAddFile
// where there is no Qt application) and takes it away again.

#include <fontconfig/fontconfig.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#ifdef QT_GUI_LIB
#include <QFontDatabase>
#endif
#include <QString>

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace velmora::testsupport {

// The file of the installed face of `family` in `style`, as fontconfig lists
// it; empty when there is none.
inline QString InstalledFontFile(const QString& family, const QString& style) {
    if (!FcInit()) return {};
    const QByteArray f = family.toUtf8(), s = style.toUtf8();
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, f.constData(), FC_STYLE, FcTypeString, s.constData(),
                       static_cast<char*>(nullptr)),
        &FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr)), &FcObjectSetDestroy);
    if (!pattern || !objects) return {};
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()), &FcFontSetDestroy);
    FcChar8* file = nullptr;
    if (!fonts || fonts->nfont < 1 || FcPatternGetString(fonts->fonts[0], FC_FILE, 0, &file) != FcResultMatch) {
        return {};
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(file));
}

namespace testfonts {

inline std::uint32_t Read32(const QByteArray& b, qsizetype at) {
    const auto u = [&](qsizetype i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}
inline std::uint16_t Read16(const QByteArray& b, qsizetype at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
}
inline void Put32(QByteArray& b, qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
inline void Append16(QByteArray& b, std::uint16_t v) {
    b.append(static_cast<char>(v >> 8));
    b.append(static_cast<char>(v));
}
inline void Append32(QByteArray& b, std::uint32_t v) {
    Append16(b, static_cast<std::uint16_t>(v >> 16));
    Append16(b, static_cast<std::uint16_t>(v));
}
// The sum of a table's big-endian 32-bit words, its last word padded with
// zeros.
inline std::uint32_t CheckSum(QByteArray data) {
    while (data.size() % 4 != 0) data.append('\0');
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i < data.size(); i += 4) sum += Read32(data, i);
    return sum;
}

// A name table (format 0) with the Windows Unicode English names: the
// family, "Regular", the full name and the PostScript name.
inline QByteArray NameTable(const QString& family) {
    QString postScript;
    for (const QChar c : family) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80) postScript += c;
    }
    const std::pair<std::uint16_t, QString> names[] = {
        {1, family}, {2, QStringLiteral("Regular")}, {4, family}, {6, postScript}};
    QByteArray strings;
    QByteArray records;
    for (const auto& [id, text] : names) {
        Append16(records, 3);       // Windows
        Append16(records, 1);       // Unicode BMP
        Append16(records, 0x0409);  // English (United States)
        Append16(records, id);
        Append16(records, static_cast<std::uint16_t>(text.size() * 2));
        Append16(records, static_cast<std::uint16_t>(strings.size()));
        for (const QChar c : text) Append16(strings, c.unicode());
    }
    QByteArray table;
    Append16(table, 0);
    Append16(table, static_cast<std::uint16_t>(std::size(names)));
    Append16(table, static_cast<std::uint16_t>(6 + records.size()));
    return table + records + strings;
}

}  // namespace testfonts

// `font`, the bytes of a TrueType or OpenType file of one face, with a name
// table of its own that names `family` (its only names); the glyphs are the
// font's. Empty when `font` is no such file.
inline QByteArray RenamedFont(const QByteArray& font, const QString& family) {
    using namespace testfonts;
    if (font.size() < 12) return {};
    const std::uint16_t count = Read16(font, 4);
    if (font.size() < 12 + 16 * static_cast<qsizetype>(count)) return {};
    struct Table {
        QByteArray tag;
        std::uint32_t checkSum;
        QByteArray data;
    };
    std::vector<Table> tables;
    bool named = false;
    for (std::uint16_t i = 0; i < count; ++i) {
        const qsizetype record = 12 + 16 * static_cast<qsizetype>(i);
        const QByteArray tag = font.mid(record, 4);
        const qint64 offset = Read32(font, record + 8), length = Read32(font, record + 12);
        if (offset + length > font.size()) return {};
        Table t{tag, Read32(font, record + 4), font.mid(offset, length)};
        if (tag == "name") {
            t.data = NameTable(family);
            t.checkSum = CheckSum(t.data);
            named = true;
        }
        if (tag == "head" && t.data.size() >= 12) Put32(t.data, 8, 0);  // checkSumAdjustment, set below
        tables.push_back(t);
    }
    if (!named) return {};
    // The same directory (in the order of its tags) over the tables laid
    // out anew, each on a four-byte boundary.
    QByteArray out = font.left(12);
    qsizetype at = 12 + 16 * static_cast<qsizetype>(count);
    QByteArray body;
    qsizetype head = -1;
    for (const Table& t : tables) {
        out += t.tag;
        Append32(out, t.checkSum);
        Append32(out, static_cast<std::uint32_t>(at + body.size()));
        Append32(out, static_cast<std::uint32_t>(t.data.size()));
        if (t.tag == "head") head = at + body.size();
        body += t.data;
        while (body.size() % 4 != 0) body.append('\0');
    }
    out += body;
    if (head >= 0) Put32(out, head + 8, 0xB1B0AFBAu - CheckSum(out));
    return out;
}

// The installed "DejaVu Sans" face copied under `family` into `folder`;
// the copy's path, or empty (with `why`) when it cannot be made.
inline QString DejaVuSansCalled(const QString& family, const QString& folder, QString& why) {
    const QString source = InstalledFontFile(QStringLiteral("DejaVu Sans"), QStringLiteral("Book"));
    QFile in(source);
    if (source.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("no installed DejaVu Sans Book to copy (fonts-dejavu-core)");
        return {};
    }
    const QByteArray renamed = RenamedFont(in.readAll(), family);
    if (renamed.isEmpty()) {
        why = source + QStringLiteral(" is no single-face TrueType file");
        return {};
    }
    const QString path = QDir(folder).filePath(QString(family).remove(u' ') + QStringLiteral(".ttf"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(renamed) != renamed.size()) {
        why = QStringLiteral("cannot write ") + path;
        return {};
    }
    return path;
}

#ifdef QT_GUI_LIB
// A face added to the test's Qt application from `file` while the object
// lives; Id() is below 0 when Qt refused the file.
class AddedApplicationFont {
public:
    explicit AddedApplicationFont(const QString& file) : id_(QFontDatabase::addApplicationFont(file)) {}
    ~AddedApplicationFont() {
        if (id_ >= 0) QFontDatabase::removeApplicationFont(id_);
    }
    AddedApplicationFont(const AddedApplicationFont&) = delete;
    AddedApplicationFont& operator=(const AddedApplicationFont&) = delete;
    int Id() const { return id_; }

private:
    int id_;
};
#endif

}  // namespace velmora::testsupport
