#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct EditorContext;

// A text that may be null (std::nullopt), as the INI name lists need.
using OptText = std::optional<QString>;

// Kinds of GetIniValue.
namespace IniKind {
inline constexpr std::int32_t Text = 1;
inline constexpr std::int32_t Number = 4;
}  // namespace IniKind

// Reads one value of an INI file, at most size - 1 bytes of its code page 932
// form (never half of a double-byte character), without the blanks and NULs
// at its end. A null section gives the file's section names, a null key the
// section's key names, each separated from the next by one NUL. A missing
// file, section or key reads as "".
bool GetLytString(EditorContext& ctx, const OptText& section, const OptText& key,
                  const QString& file, std::int16_t size, QString& value);

// GetLytString with a buffer that always has room: the value, or the name
// list, whole, whatever its length.
bool GetLytWholeString(EditorContext& ctx, const OptText& section, const OptText& key,
                       const QString& file, QString& value);

// Writes one value; `ok` tells whether the file took it. Never deletes a key
// or a section: an empty value is written as "key=".
bool WriteLayoutProperty(EditorContext& ctx, const QString& section, const QString& key,
                         const QString& value, const QString& file, bool& ok);

// The text's UTF-16 code units, low byte first, and one zero byte.
bool MakeNullTermBytes(const OptText& text, QByteArray& bytes);

// Reads a text (kind 1) or a 32-bit whole number (other kinds; "" gives 0,
// fractions round half to even) from an INI file.
bool GetIniValue(EditorContext& ctx, const QString& file, const QString& section,
                 const QString& key, std::int32_t kind, std::int32_t& number, QString& text);

// Remembers the folder of the last file chosen in an image file chooser.
bool SetCurDir(EditorContext& ctx, const QString& folder);

// A registry text value cut at its first NUL; "" when it cannot be read.
QString GetRegString(EditorContext& ctx, std::int32_t root, const QString& subKey,
                     const QString& valueName);

// Whether a file (not a folder) exists at `path`.
bool CheckFileExist(EditorContext& ctx, const QString& path, bool& exists);

// The settings files of the work folder.
inline const QString kEditorInfoFile = QStringLiteral("EditorInfo.ini");
inline const QString kPrintInfoFile = QStringLiteral("PrintInfo.ini");

// The path of `name` (a file or folder of the work folder, given with the
// system's "\" separator or with "/").
QString WorkFolderPath(const EditorContext& ctx, const QString& name);

// Makes sure the folder `name` of the work folder exists (the last level only).
bool MakeDefaultFolder(EditorContext& ctx, const QString& name);

// The text after the last "." of the path, in lower case, or "".
QString GetFileExt(const QString& path);
