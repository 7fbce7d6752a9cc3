#pragma once

#include <QString>

// Names that fields carry besides the data item names of the installation:
// the two names the editor fills in itself, and the fixed item names that
// the field-name lists offer.
namespace FieldNameText {
// Shows the current date.
inline const QString SystemDate = QStringLiteral("※システム日付");
// Shows the user's name.
inline const QString UserName = QStringLiteral("※ユーザー名");
// The item names of a string field and of the three rows of a stamp.
inline const QString StringItem = QStringLiteral("文字列項目");
inline const QString TopStringItem = QStringLiteral("上段文字列項目");
inline const QString CenterStringItem = QStringLiteral("中段文字列項目");
inline const QString BottomStringItem = QStringLiteral("下段文字列項目");
}  // namespace FieldNameText
