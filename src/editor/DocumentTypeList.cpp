#include "editor/DocumentTypeList.h"

#include "common/ErrorConvention.h"
#include "common/FieldNames.h"
#include "common/IniHelpers.h"
#include "context/EditorContext.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileStamp.h"

#include <QFile>

#include <chrono>
#include <exception>

namespace {

// One line of the file without its line end; false on a read error.
bool ReadLine(QFile& file, QByteArray& line) {
    line = file.readLine();
    if (line.isEmpty()) return false;
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    return true;
}

// A file modified this close to its reading may change again within the
// same timestamp tick without its stamp showing it; its names are not kept.
// File systems that keep whole seconds only get a wider window.
constexpr std::int64_t kRacyWindowNs = 20'000'000;
constexpr std::int64_t kRacyWindowWholeSecondsNs = 2'000'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

bool ModifiedTooRecently(const FileStamp& stamp, std::int64_t readAtNs) {
    const std::int64_t window = stamp.mtimeNs % kNsPerSecond == 0 ? kRacyWindowWholeSecondsNs : kRacyWindowNs;
    return stamp.mtimeNs > readAtNs - window;
}

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reads the names of the used rows into `names`; false when a read error
// cut the reading short.
bool ParseNames(QFile& file, QStringList& names) {
    QByteArray line;
    while (!file.atEnd()) {
        if (!ReadLine(file, line)) return false;
        // An empty line has no first column: the reading stops there.
        if (line.isEmpty()) return true;
        const QStringList columns = CodePage::FromSystem(line).split(u',');
        if (columns.front() != kAllDocumentTypesRow) continue;
        for (qsizetype i = 1; i < columns.size(); ++i) names.append(columns[i]);
    }
    return true;
}

// The names of the list in the work folder, read again only when the file's
// stamp has changed since the last reading; nullptr when there is no list.
const QStringList* DocumentTypeNameList(EditorContext& ctx) {
    DocumentTypeNames& kept = ctx.editor.documentTypes;
    if (ctx.frmMain.WorkFolderName.isEmpty()) return nullptr;
    const QString path = WorkFolderPath(ctx, kDocumentTypeFileName);
    // The stamp is taken before the reading: a change during the reading
    // shows as a changed stamp next time.
    const FileStamp stamp = StampOfFile(path);
    if (kept.kept && kept.path == path && kept.stamp == stamp) return &kept.names;
    kept.kept = false;
    kept.names.clear();
    if (!stamp.exists) return nullptr;
    const std::int64_t readAt = NowNs();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    ++kept.readings;
    const bool whole = ParseNames(file, kept.names);
    kept.path = path;
    kept.stamp = stamp;
    kept.kept = whole && !ModifiedTooRecently(stamp, readAt);
    return &kept.names;
}

}  // namespace

void ReadDocumentTypeNames(EditorContext& ctx, const std::function<void(const QString&)>& append) {
    try {
        const QStringList* names = DocumentTypeNameList(ctx);
        if (names == nullptr) return;
        for (const QString& name : *names) append(name);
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
