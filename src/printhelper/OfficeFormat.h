#pragma once

// Which of LibreOffice's import filters reads an office document, decided
// by the document's content within the family its extension names, as the
// office programs themselves open a document by what it is: a Word name
// takes any word-processing format (Word 97-2003 or 6/95, Word 2007 XML with
// or without macros, OpenDocument text, RTF, HTML, Word 2003 XML), an Excel
// name any spreadsheet format, a PowerPoint name any presentation format.
// What is none of them (an empty file, random bytes, plain text) has no
// filter: LibreOffice would read it only as plain text, pages of garbage.

#include "printhelper/TarnelServices.h"

#include <QByteArrayView>
#include <QString>

namespace tarnel {

struct OfficeFilterChoice {
    QString filter;  // LibreOffice's import filter; empty when there is none
    QString why;     // what the content is not, when there is none
};

// The import filter for a document of `kind` whose bytes are `content`.
OfficeFilterChoice ImportFilterByContent(OfficeKind kind, QByteArrayView content);

// The same for the file at `path`, judged from a bounded part of it however
// large it is: its head, a compound file's directory, a ZIP archive's
// central directory. A file that cannot be read has none.
OfficeFilterChoice ImportFilterForFile(OfficeKind kind, const QString& path);

}  // namespace tarnel
