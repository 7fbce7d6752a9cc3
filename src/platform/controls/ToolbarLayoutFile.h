#pragma once

#include "platform/controls/ToolbarTypes.h"

#include <QByteArray>
#include <QString>

// The toolbar layout file: our own format, a UTF-8 JSON document holding
// every tool and bar of the control and the view's record of the placement
// of its bars. Written whole or not at all.

QByteArray ToolbarLayoutToJson(const ToolbarLayout& layout);

// The layout a document holds; a document that is not a toolbar layout is
// an error (RuntimeError 321).
ToolbarLayout ToolbarLayoutFromJson(const QByteArray& json);

// File forms of the two; a file that cannot be read or written is an error.
void WriteToolbarLayoutFile(const QString& path, const ToolbarLayout& layout);
ToolbarLayout ReadToolbarLayoutFile(const QString& path);

// RuntimeError 321, the file is not a toolbar layout.
[[noreturn]] void ThrowBadToolbarLayoutFile();
