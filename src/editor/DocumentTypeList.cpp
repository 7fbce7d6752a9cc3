#include "editor/DocumentTypeList.h"

#include "common/ErrorConvention.h"
#include "common/FieldNames.h"
#include "common/IniHelpers.h"
#include "context/EditorContext.h"
#include "platform/system/CodePage.h"

#include <QFile>

#include <exception>

namespace {

// One line of the file without its line end; false at the end of the file
// or on a read error.
bool ReadLine(QFile& file, QByteArray& line) {
    if (file.atEnd()) return false;
    line = file.readLine();
    if (line.isEmpty()) return false;  // a read error
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    return true;
}

void ReadNames(EditorContext& ctx, const std::function<void(const QString&)>& append) {
    if (ctx.frmMain.WorkFolderName.isEmpty()) return;
    QFile file(WorkFolderPath(ctx, kDocumentTypeFileName));
    if (!file.open(QIODevice::ReadOnly)) return;
    QByteArray line;
    while (ReadLine(file, line)) {
        // An empty line has no first column: the reading stops there.
        if (line.isEmpty()) return;
        const QStringList columns = CodePage::FromSystem(line).split(u',');
        if (columns.front() != kAllDocumentTypesRow) continue;
        for (qsizetype i = 1; i < columns.size(); ++i) append(columns[i]);
    }
}

}  // namespace

void ReadDocumentTypeNames(EditorContext& ctx, const std::function<void(const QString&)>& append) {
    try {
        ReadNames(ctx, append);
    } catch (const RuntimeError&) {
    } catch (const AlreadyReported&) {
    } catch (const std::exception&) {
    }
}

bool SetItemInfo(EditorContext& ctx) {
    return Guarded(ctx, "SetItemInfo", [&] {
        ToolComboBox& list = ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::FieldName).ComboBox();
        list.Clear();
        list.AddItem(FieldNameText::SystemDate);
        list.AddItem(FieldNameText::UserName);
        ReadDocumentTypeNames(ctx, [&](const QString& name) { list.AddItem(name); });
    });
}
