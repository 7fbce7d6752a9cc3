#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct EditorContext;

// Reading and writing single values of layout and default-properties files
// through the INI primitives, so that a value written is read back whole.

// The room every value is read with: the most the INI read primitive takes.
// A value of up to kValueRoom - 1 bytes in the code page (16383 full-width
// characters) is read whole.
inline constexpr std::int16_t kValueRoom = 32767;

// Reads one value whole (at most kValueRoom - 1 bytes, trailing blanks and
// NULs dropped); "" for a missing file, section or key.
bool ReadLayoutValue(EditorContext& ctx, const QString& file, const QString& section,
                     const QString& key, QString& value);

// The names of a file's sections (`section` null) or of a section's keys, in
// file order.
bool ReadSectionNames(EditorContext& ctx, const QString& file, QStringList& names);
bool ReadKeyNames(EditorContext& ctx, const QString& file, const QString& section,
                  QStringList& names);

// Writes one value. `ok` is false, and nothing is written, when the file
// refuses the write or the value could not be read back as written: a value
// with a line break (it would break the file's lines), one longer than
// kValueRoom - 1 bytes, or one with a character that code page 932 cannot
// hold (it would be stored as "?").
bool WriteLayoutValue(EditorContext& ctx, const QString& file, const QString& section,
                      const QString& key, const QString& value, bool& ok);
