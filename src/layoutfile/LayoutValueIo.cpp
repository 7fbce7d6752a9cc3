#include "layoutfile/LayoutValueIo.h"

#include "common/IniHelpers.h"
#include "platform/system/CodePage.h"

namespace {

QStringList SplitNameList(const QString& list) {
    QStringList names = list.split(QChar(0));
    names.removeAll(QString());
    return names;
}

}  // namespace

bool ReadLayoutValue(EditorContext& ctx, const QString& file, const QString& section,
                     const QString& key, QString& value) {
    return GetLytString(ctx, section, key, file, kValueRoom, value);
}

bool ReadSectionNames(EditorContext& ctx, const QString& file, QStringList& names) {
    QString list;
    if (!GetLytString(ctx, std::nullopt, std::nullopt, file, kValueRoom, list)) return false;
    names = SplitNameList(list);
    return true;
}

bool ReadKeyNames(EditorContext& ctx, const QString& file, const QString& section,
                  QStringList& names) {
    QString list;
    if (!GetLytString(ctx, section, std::nullopt, file, kValueRoom, list)) return false;
    names = SplitNameList(list);
    return true;
}

bool WriteLayoutValue(EditorContext& ctx, const QString& file, const QString& section,
                      const QString& key, const QString& value, bool& ok) {
    // The INI store refuses line breaks itself; the code page and the length
    // are ours.
    bool exact = true;
    const qsizetype bytes = CodePage::ToSystem(value, exact).size();
    if (!exact || bytes > kValueRoom - 1) {
        ok = false;
        return true;
    }
    return WriteLayoutProperty(ctx, section, key, value, file, ok);
}
