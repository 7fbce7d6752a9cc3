/*
 * Reads and writes layout values through the INI helpers. Leaving out the key, or both section and
 * key, makes the same read call return a NUL-separated name list, which SplitNameList cuts up.
 * Writes pass StorableValue first.
 */
#include "layoutfile/LayoutValueIo.h"

#include "common/IniHelpers.h"
#include "platform/system/CodePage.h"

namespace {

QStringList SplitNameList(const QString& list) {
    QStringList names = list.split(QChar(0));
    // Drops the empty pieces that closing NULs leave: "a", NUL, "b", NUL, NUL splits into four
    // pieces, and only "a" and "b" stay.
    names.removeAll(QString());
    return names;
}

}  // namespace

bool ReadLayoutValue(EditorContext& ctx, const QString& file, const QString& section,
                     const QString& key, QString& value) {
    return GetLytWholeString(ctx, section, key, file, value);
}

bool ReadSectionNames(EditorContext& ctx, const QString& file, QStringList& names) {
    QString list;
    if (!GetLytWholeString(ctx, std::nullopt, std::nullopt, file, list)) return false;
    names = SplitNameList(list);
    return true;
}

bool ReadKeyNames(EditorContext& ctx, const QString& file, const QString& section,
                  QStringList& names) {
    QString list;
    if (!GetLytWholeString(ctx, section, std::nullopt, file, list)) return false;
    names = SplitNameList(list);
    return true;
}

bool StorableValue(const QString& value) {
    if (value.contains(u'\r') || value.contains(u'\n')) return false;
    return CodePage::Encodable(value);
}

bool WriteLayoutValue(EditorContext& ctx, const QString& file, const QString& section,
                      const QString& key, const QString& value, bool& ok) {
    // An unstorable value is a verdict, not a failure: ok is false but the call returns true.
    if (!StorableValue(value)) {
        ok = false;
        return true;
    }
    return WriteLayoutProperty(ctx, section, key, value, file, ok);
}
