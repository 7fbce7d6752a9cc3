#include "common/IniHelpers.h"

#include "common/ErrorConvention.h"
#include "common/TextHelpers.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "platform/system/CodePage.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// A buffer of `room` bytes, terminating NUL included; kWhole for one that
// always has room.
constexpr qsizetype kWhole = -1;

// The first `room - 1` bytes of the code page form, cut on a character boundary.
QString CutToBuffer(const QString& stored, qsizetype room) {
    // A code page character takes at most two bytes: a value of fewer than
    // (room - 1) / 2 characters always fits.
    if (room == kWhole || stored.size() <= (room - 1) / 2) return stored;
    const QByteArray bytes = CodePage::ToSystem(stored);
    return CodePage::FromSystem(bytes.left(CodePage::CharBoundaryPrefix(bytes, std::max<qsizetype>(room - 1, 0))));
}

// A name list as the system returns it: names separated by NUL, the list
// ended by two NULs, cut so that the two NULs fit into the buffer.
QString NameList(const QStringList& names, qsizetype room) {
    QByteArray bytes;
    for (const QString& name : names) {
        bytes += CodePage::ToSystem(name);
        bytes += '\0';
    }
    const qsizetype fits = room > 1 ? room - 2 : 0;
    if (room != kWhole && bytes.size() > fits) bytes = bytes.left(CodePage::CharBoundaryPrefix(bytes, fits));
    return CodePage::FromSystem(bytes);
}

// The value or name list read into a buffer of `room` bytes, without the
// blanks and NULs at its end.
bool ReadProfileString(EditorContext& ctx, const OptText& section, const OptText& key, const QString& file,
                       qsizetype room, QString& value) {
    return Guarded(ctx, "GetLytString", [&] {
        IniStore& ini = ctx.services.ini;
        QString buffer;
        if (!section) {
            buffer = NameList(ini.SectionNames(file), room);
        } else if (!key) {
            buffer = NameList(ini.KeyNames(file, *section), room);
        } else {
            QString stored;
            ini.Read(file, *section, *key, stored);
            buffer = CutToBuffer(stored, room);
        }
        Require(DeleteLastNULL(ctx, buffer, value));
    });
}

}  // namespace

bool GetLytString(EditorContext& ctx, const OptText& section, const OptText& key,
                  const QString& file, std::int16_t size, QString& value) {
    return ReadProfileString(ctx, section, key, file, size, value);
}

bool GetLytWholeString(EditorContext& ctx, const OptText& section, const OptText& key,
                       const QString& file, QString& value) {
    return ReadProfileString(ctx, section, key, file, kWhole, value);
}

bool MakeNullTermBytes(const OptText& text, QByteArray& bytes) {
    try {
        QByteArray out((text ? text->size() * 2 : 0) + 1, Qt::Uninitialized);
        char* to = out.data();
        if (text) {
            for (const QChar c : *text) {
                *to++ = static_cast<char>(c.unicode() & 0xFF);
                *to++ = static_cast<char>(c.unicode() >> 8);
            }
        }
        *to = '\0';
        bytes = std::move(out);
        return true;
    } catch (...) {
        return false;
    }
}

bool WriteLayoutProperty(EditorContext& ctx, const QString& section, const QString& key,
                         const QString& value, const QString& file, bool& ok) {
    return Guarded(ctx, "WriteLayoutProperty", [&] {
        // Each text goes through its NUL-terminated byte form, which turns a
        // null text into an empty one, so a key or section is never deleted.
        QString texts[3];
        const QString* inputs[3] = {&section, &key, &value};
        for (int i = 0; i < 3; ++i) {
            QByteArray bytes;
            Require(MakeNullTermBytes(*inputs[i], bytes));
            texts[i] = QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
        }
        ok = ctx.services.ini.Write(file, texts[0], texts[1], texts[2]);
    });
}

bool GetIniValue(EditorContext& ctx, const QString& file, const QString& section,
                 const QString& key, std::int32_t kind, std::int32_t& number, QString& text) {
    return Guarded(ctx, "GetIniValue", [&] {
        QString value;
        Require(GetLytString(ctx, section, key, file, 256, value));
        if (kind == IniKind::Text) {
            text = value;
        } else {
            number = value.isEmpty() ? 0 : Vb::TextToInt32(value);
        }
    });
}

bool SetCurDir(EditorContext& ctx, const QString& folder) {
    return Guarded(ctx, "SetCurDir", [&] {
        bool ok = false;
        Require(WriteLayoutProperty(ctx, QStringLiteral("Editor"), QStringLiteral("CurrentPath"),
                                    folder,
                                    WorkFolderPath(ctx, QStringLiteral("EditorInfo.ini")),
                                    ok));
    });
}

QString GetRegString(EditorContext& ctx, std::int32_t root, const QString& subKey,
                     const QString& valueName) {
    QString result;
    Guarded(ctx, "GetRegString", [&] {
        if (!ctx.services.registry) return;
        const auto data = ctx.services.registry->QueryValue(root, subKey, valueName);
        if (!data) return;
        const QByteArray bytes = *data;
        const qsizetype nul = bytes.indexOf('\0');
        result = CodePage::FromSystem(nul < 0 ? bytes : bytes.left(nul));
    });
    return result;
}

bool CheckFileExist(EditorContext& ctx, const QString& path, bool& exists) {
    return Guarded(ctx, "CheckFileExist", [&] {
        const QFileInfo info(path);
        exists = !path.isEmpty() && info.exists() && info.isFile();
    });
}

QString WorkFolderPath(const EditorContext& ctx, const QString& name) {
    return JoinPath(ctx.frmMain.WorkFolderName, QString(name).replace(u'\\', u'/'));
}

bool MakeDefaultFolder(EditorContext& ctx, const QString& name) {
    return Guarded(ctx, "MakeDefaultFolder", [&] {
        const QString folder = WorkFolderPath(ctx, name);
        if (QFileInfo(folder).isDir()) return;
        const QFileInfo info(folder);
        if (!info.absoluteDir().exists()) Raise(VbError::PathNotFound);
        if (info.exists()) Raise(VbError::FileAlreadyExists);
        if (!QDir().mkdir(folder)) Raise(VbError::PermissionDenied);
    });
}

QString GetFileExt(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}
