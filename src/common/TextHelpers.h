#pragma once

#include <QString>

#include <cstdint>

struct EditorContext;

// The text without the NUL and blank characters at its end.
bool DeleteLastNULL(EditorContext& ctx, const QString& text, QString& result);

// The length of a text in UTF-16 code units, or (byteMode) in bytes of its
// code page 932 form: 2 for a full-width character, 1 for a half-width one.
bool GetStringSize(EditorContext& ctx, const QString& text, std::int32_t& length, bool byteMode);

// "folder" + "/" + "name": the native form of the system's folder & "\" & name.
QString JoinPath(const QString& folder, const QString& name);
