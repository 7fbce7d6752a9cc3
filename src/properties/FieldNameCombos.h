#pragma once

#include <QString>

#include <cstdint>

struct EditorContext;

// Refill the field-name lists of the toolbar for a field that becomes
// selected; the current name always comes first and is listed once.
//
// The field's own name list ("ID_FieldName") by its kind: for a string field
// the name, the fixed names "文字列項目", "※システム日付", "※ユーザー名" and
// the names of the document-type list, with the name chosen; for an image or
// a stamp the name alone; for the other kinds the list is left as it was.
bool AlterFieldNameCombBox(EditorContext& ctx, std::int32_t kind, const QString& name);

// Whether a field of `kind` changes the field's own name list when selected.
bool FieldKindFillsNameList(std::int32_t kind);

// The lists of the three stamp rows: the name, the row's item name, the two
// names the editor fills in itself and the document-type names, with the
// name chosen.
bool AlterTopFieldNameCombBox(EditorContext& ctx, const QString& name);
bool AlterCenterFieldNameCombBox(EditorContext& ctx, const QString& name);
bool AlterBottomFieldNameCombBox(EditorContext& ctx, const QString& name);
