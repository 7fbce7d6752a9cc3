/*
 * Lets the user choose a file and checks whether it is a readable image. OpenFileDialog picks the
 * start folder, runs the dialog service and settles the current directory afterwards;
 * GetImgFieldPath adds the image filter and passes the choice to CheckImageFile. When the dialog
 * is lost, windows it left open are found by the caption kept in ctx.common.FileDialogTitle. A
 * user's cancel and a refused file are reported through `cancelled`, not through a false result.
 */
#include "common/FileOpenDialog.h"

#include "common/ErrorConvention.h"
#include "common/IniHelpers.h"
#include "common/TextHelpers.h"
#include "context/EditorContext.h"
#include "platform/controls/ImageCodec.h"
#include "platform/system/CodePage.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kDefaultFolder = QStringLiteral("TIFF");

// Reasons of the image check.
const QString kFileMissing = QStringLiteral("ファイルが見つかりません。");

// Captions are read into a buffer of 255 characters (254 bytes and a NUL).
constexpr qsizetype kCaptionBytes = 254;

// A missing dialog service becomes a runtime error here, so callers can use the reference without
// a test.
FileDialog& Dialog(EditorContext& ctx) {
    if (!ctx.services.fileDialog) Raise(VbError::ObjectRequired);
    return *ctx.services.fileDialog;
}

// The folder the dialog opens in, when the request names no sub-folder:
// the remembered folder while it exists, else the work folder's "TIFF".
QString RememberedFolder(EditorContext& ctx) {
    std::int32_t unused = 0;
    QString current;
    Require(GetIniValue(ctx, WorkFolderPath(ctx, kEditorInfoFile),
                        QStringLiteral("Editor"), QStringLiteral("CurrentPath"), IniKind::Text,
                        unused, current));
    // The remembered folder may have been deleted since, so it is used only while it is still a
    // directory.
    if (!current.isEmpty() && QFileInfo(current).isDir()) return current;
    Require(MakeDefaultFolder(ctx, kDefaultFolder));
    return WorkFolderPath(ctx, kDefaultFolder);
}

// Closes the dialog windows a lost dialog may have left open.
void CloseLeftOverDialogs(EditorContext& ctx) {
    for (const WindowHandle window : Dialog(ctx).DialogWindows()) {
        CloseDialogWndEnumProc(ctx, window, 0);
    }
}

}  // namespace

// `cancelled` is only ever set to true here, so the caller must clear it first; a stale true would
// drop the chosen path.
bool OpenFileDialog(EditorContext& ctx, const FileDialogInfo& info, bool& cancelled, QString& path) {
    return Guarded(ctx, "OpenFileDialog", [&] {
        FileDialog& dialog = Dialog(ctx);
        // Must be set before the dialog opens, since CloseDialogWndEnumProc recognises left-over
        // windows by it.
        ctx.common.FileDialogTitle = info.Title;

        OpenFileRequest request;
        request.Title = info.Title;
        request.Filter = info.Filter;
        request.Flags = info.Flags;
        request.Option = info.Option;
        request.Owner = info.OwnerWnd;

        QString savedDirectory;
        if (!info.SubFolder.isEmpty()) {
            // Saved so that a request with a sub-folder leaves the current directory unchanged,
            // whatever the dialog does to it.
            savedDirectory = QDir::currentPath();
            Require(MakeDefaultFolder(ctx, info.SubFolder));
            request.InitDir = WorkFolderPath(ctx, info.SubFolder);
        } else {
            request.InitDir = RememberedFolder(ctx);
        }

        QString chosen;
        switch (dialog.ShowOpen(request, chosen)) {
            case OpenFileOutcome::Chosen: break;
            case OpenFileOutcome::Cancelled: cancelled = true; break;
            case OpenFileOutcome::Disconnected:
                Require(ShowMessage(ctx, 1220, ctx.common.MsgResult, kProgramTitle, QString(),
                                    ctx.frmMain.window.hWnd));
                // Closing comes after message 1220, and the lost dialog then counts as cancelled,
                // so `path` is not touched.
                CloseLeftOverDialogs(ctx);
                cancelled = true;
                break;
        }

        if (!info.SubFolder.isEmpty()) {
            // A failed restore gives false without a message, and `path` keeps its old value even
            // if a file was chosen.
            if (!QDir::setCurrent(savedDirectory)) return false;
        } else if (!cancelled) {
            // Without a sub-folder, the chosen file's folder becomes the current directory; after
            // a cancel there is no file to take it from.
            Require(SetCurDir(ctx, QFileInfo(chosen).absolutePath()));
        }
        if (!cancelled) path = chosen;
        return true;
    });
}

std::int32_t CloseDialogWndEnumProc(EditorContext& ctx, WindowHandle window, std::int32_t) {
    try {
        FileDialog& dialog = Dialog(ctx);
        const QByteArray bytes = CodePage::ToSystem(dialog.WindowCaption(window));
        // The cut is made at a character boundary, so a multi-byte character at byte 254 is
        // dropped whole and not split.
        const QString read =
            CodePage::FromSystem(bytes.left(CodePage::CharBoundaryPrefix(bytes, kCaptionBytes)));
        QString caption;
        // The test for an empty title is needed because every caption contains the empty string,
        // and each listed window would be closed.
        if (DeleteLastNULL(ctx, read, caption) && !caption.isEmpty() &&
            !ctx.common.FileDialogTitle.isEmpty() &&
            caption.contains(ctx.common.FileDialogTitle, Qt::CaseSensitive)) {
            dialog.CloseWindow(window);
        }
    } catch (...) {
        // A failure here must not end the walk over the windows.
    }
    // The same value whether the window was closed, did not match or failed.
    return -1;
}

bool GetImgFieldPath(EditorContext& ctx, QString& path, bool& cancelled) {
    return Guarded(ctx, "GetImgFieldPath", [&] {
        cancelled = false;
        FileDialogInfo info;
        info.Title = QStringLiteral("画像フィールドの選択");
        info.Filter = QStringLiteral("画像ファイル(*.tif;*.tiff;*.jpg;*.bmp)|*.tif;*.tiff;*.jpg;*.bmp");
        info.Flags = 320;
        info.OwnerWnd = ctx.frmMain.window.hWnd;
        Require(OpenFileDialog(ctx, info, cancelled, path));
        if (cancelled) return;
        bool ok = false;
        QString reason;
        Require(CheckImageFile(ctx, path, false, ok, reason));
        // `path` already holds the refused file at this point, so callers must go by `cancelled`
        // and not by the path.
        if (!ok) {
            Require(ShowMessage(ctx, 1206, ctx.common.MsgResult, kProgramTitle, reason,
                                ctx.frmMain.window.hWnd));
            cancelled = true;
        }
    });
}

bool CheckImageFile(EditorContext& ctx, const QString& path, bool checkResolution, bool& ok,
                    QString& reason) {
    return Guarded(ctx, "CheckImageFile", [&] {
        // `ok` judges the file, while the function's own result tells whether the check could run.
        // `reason` is written only when `ok` becomes false.
        ok = true;
        bool exists = false;
        Require(CheckFileExist(ctx, path, exists));
        if (!exists) {
            reason = kFileMissing;
            ok = false;
            return;
        }
        ImagingControlModel& workArea = ctx.frmMain.ledWorkArea;
        try {
            // Has to run before InfoXRes is read below. Its errors are caught here, so an
            // unreadable file is a refusal and does not reach Guarded as message 301.
            workArea.GetFileInfo(path, 0, 0);
        } catch (...) {
            // Whatever the control cannot read is a file of a wrong format.
            reason = kBadFileFormat;
            ok = false;
            return;
        }
        const std::int32_t dpi = workArea.InfoXRes;
        // Both limits are themselves allowed. GetImgFieldPath passes false for checkResolution, so
        // a field's image may have any resolution.
        if (checkResolution && (dpi < kBaseImageMinDpi || dpi > kBaseImageMaxDpi)) {
            reason = kResolutionOutOfRange;
            ok = false;
        }
    });
}
