#pragma once

#include <QString>

#include <functional>

struct EditorContext;

// The document-type list of the installation, "PelmaType.odr" in the work
// folder, which the editor only reads: text lines in the system code page,
// columns separated by "," without quoting (blanks and double quotes are part
// of a column), a line ending in LF or CR LF. Only the rows whose first column
// is exactly "全ての文書タイプ" are used; their further columns are the data
// item names, an empty column an empty name. A byte-order mark is not
// recognised: it stays part of the first row.
inline const QString kDocumentTypeFileName = QStringLiteral("PelmaType.odr");
inline const QString kAllDocumentTypesRow = QStringLiteral("全ての文書タイプ");

// Hands every name of the used rows, in file order, to `append`. The reading
// ends quietly at the first error, keeping what was handed on: no work
// folder, a missing or unreadable file, an empty line, or an `append` that
// fails.
//
// Every selection of a string field or stamp asks for the list, so the
// names read are kept with the file's stamp (size, modification and
// status-change times, inode and device), and the file is read again only
// when the stamp has changed, or when the file was modified too shortly
// before the reading for its stamp to tell a later change.
void ReadDocumentTypeNames(EditorContext& ctx, const std::function<void(const QString&)>& append);

// Fills the list of the field-name tool at start-up: the current date and
// user names, then the names of the document-type list. A missing or
// unreadable list only leaves its names out.
bool SetItemInfo(EditorContext& ctx);
