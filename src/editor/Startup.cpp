/*
 * Takes the program as far as a loaded main window, or ends the start with a message. Main runs a
 * chain of checks, where each failure returns its own StartupOutcome and the next step relies on
 * the earlier ones having passed. The work folder read from the registry reaches the shared
 * context only after CheckWorkFolderAccess has written to it. Exceptions from any step end in
 * ReportStartupFailure.
 */
#include "editor/Startup.h"

#include "common/Errors.h"
#include "common/IniHelpers.h"
#include "common/Messages.h"
#include "context/EditorContext.h"
#include "platform/system/InstanceLock.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr std::int32_t kAnotherInstance = 1209;
constexpr std::int32_t kStartupFailed = 1210;
const QString kErrorTitle = QStringLiteral("ｴﾗｰ");
const QString kNoWorkFolderEntry = QStringLiteral("作業ﾌｫﾙﾀﾞ情報がﾚｼﾞｽﾄﾘに登録されていません。");
const QString kEditorKey = QStringLiteral("SOFTWARE\\ORVIK\\PelmaSolution\\Velmora");
const QString kCheckerFile = QStringLiteral("checker.txt");

void ShowFolderBox(EditorContext& ctx, const QString& folder) {
    ctx.services.messageBoxes->ShowError(
        kErrorTitle, QStringLiteral("作業ﾌｫﾙﾀﾞがありません。またはｱｸｾｽ権がありません。\r\n"
                                    "以下のﾌｫﾙﾀﾞを確認してください。\r\n") +
                         folder);
}

// Message 1210 without an owner; a failure to show it is ignored.
void ReportStartupFailure(EditorContext& ctx, const QString& text) {
    ShowMessage(ctx, kStartupFailed, ctx.common.MsgResult, kProgramTitle, text, 0);
}

}  // namespace

bool CheckWorkFolderAccess(EditorContext& ctx, const QString& folder) {
    QFile checker(folder + u'/' + kCheckerFile);
    // The comma expression makes close() count as true so it can stand in the chain; remove() runs
    // only if the open succeeded, and its failure also counts as no access.
    const bool ok = checker.open(QIODevice::WriteOnly | QIODevice::Truncate) && (checker.close(), true) &&
                    checker.remove();
    if (!ok) ShowFolderBox(ctx, folder);
    return ok;
}

StartupOutcome Main(EditorContext& ctx, InstanceLock& lock, StartupWindows& windows) {
    try {
        ctx.frmMain.window.SetCaption(kProgramTitle);
        if (lock.AnotherInstanceRuns()) {
            const bool shown = ShowMessage(ctx, kAnotherInstance, ctx.common.MsgResult, kProgramTitle, QString(), 0);
            // The running instance is activated only if message 1209 could be shown; if either
            // step fails, 1210 follows, but the outcome stays SecondInstance.
            if (!shown || !lock.ActivateRunningInstance()) ReportStartupFailure(ctx, QString());
            return StartupOutcome::SecondInstance;
        }
        // The callback holds `windows` by reference, so that object must outlive any call the lock
        // may make.
        lock.Serve([&windows] { windows.ActivateMainWindow(); });

        const QString folder = GetRegString(ctx, HKEY_LOCAL_MACHINE, kEditorKey, QStringLiteral("DataPath"));
        if (folder.isEmpty()) {
            ctx.services.messageBoxes->ShowError(kErrorTitle, kNoWorkFolderEntry);
            return StartupOutcome::Failed;
        }
        if (!QFileInfo(folder).isDir()) {
            ShowFolderBox(ctx, folder);
            return StartupOutcome::Failed;
        }
        if (!CheckWorkFolderAccess(ctx, folder)) return StartupOutcome::Failed;

        windows.ShowSplash();
        // Must be set before LoadMainWindow, whose load handler runs the rest of the start-up
        // before it returns.
        ctx.frmMain.WorkFolderName = folder;
        windows.LoadMainWindow();
        return StartupOutcome::Run;
    } catch (const AlreadyReported&) {
        ReportStartupFailure(ctx, QStringLiteral(" Main"));
    } catch (const RuntimeError& e) {
        ReportStartupFailure(ctx, e.description + QStringLiteral(" Main"));
    } catch (const std::exception& e) {
        ReportStartupFailure(ctx, QString::fromLocal8Bit(e.what()) + QStringLiteral(" Main"));
    }
    return StartupOutcome::Failed;
}
