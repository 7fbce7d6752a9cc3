#pragma once

#include <QString>
#include <QStringList>

struct EditorContext;

// Reading and writing single values of layout and default-properties files
// through the INI primitives, so that a value written is read back whole.

// Reads one value whole, whatever its length (trailing blanks and NULs
// dropped); "" for a missing file, section or key.
bool ReadLayoutValue(EditorContext& ctx, const QString& file, const QString& section,
                     const QString& key, QString& value);

// The names of a file's sections (`section` null) or of a section's keys, in
// file order.
bool ReadSectionNames(EditorContext& ctx, const QString& file, QStringList& names);
bool ReadKeyNames(EditorContext& ctx, const QString& file, const QString& section,
                  QStringList& names);

// Whether the INI file can hold the value and give it back as it is: no line
// break (it would break the file's lines), and every character one that
// code page 932 holds (another would be stored as "?").
bool StorableValue(const QString& value);

// Writes one value. `ok` is false, and nothing is written, when the file
// refuses the write or the value is not StorableValue.
bool WriteLayoutValue(EditorContext& ctx, const QString& file, const QString& section,
                      const QString& key, const QString& value, bool& ok);
