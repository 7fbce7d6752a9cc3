#pragma once

#include <QString>

#include <cstdint>

struct EditorContext;

// The text without the NUL and blank characters at its end.
bool DeleteLastNULL(EditorContext& ctx, const QString& text, QString& result);

// The length of a text in UTF-16 code units, or (byteMode) in bytes of its
// code page 932 form: 2 for a full-width character, 1 for a half-width one.
bool GetStringSize(EditorContext& ctx, const QString& text, std::int32_t& length, bool byteMode);

// The text without the spaces (U+0020) at its ends, as the runtime's Trim
// gives it.
QStringView TrimSpaces(QStringView text);

// The text without blanks (spaces and tabs) at its ends.
QStringView TrimBlanks(QStringView text);

// The file name of a path: what follows its last separator ("\" as a layout
// writes it, or "/").
QString FileNameOf(const QString& path);

// "folder" + "/" + "name": the native form of the system's folder & "\" & name.
QString JoinPath(const QString& folder, const QString& name);
