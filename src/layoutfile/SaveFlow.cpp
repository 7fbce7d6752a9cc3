#include "layoutfile/SaveFlow.h"

#include "common/ErrorConvention.h"
#include "common/IniHelpers.h"
#include "common/Messages.h"
#include "common/PrintJob.h"
#include "context/EditorContext.h"
#include "editor/MenuRefresh.h"
#include "layoutfile/LayoutWriter.h"
#include "platform/system/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr std::int32_t kKeyRefused = 1205;
const QString kBufferFile = QStringLiteral("TEMP/TempLyt.lay");
const QString kJobFile = QStringLiteral("TEMP/TempToDll.xml");

bool Exists(EditorContext& ctx, const QString& path) {
    bool exists = false;
    Require(CheckFileExist(ctx, path, exists));
    return exists;
}

qsizetype LastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

// The target chosen in the Save-As dialog; nothing when cancelled.
std::optional<QString> AskForTarget(EditorContext& ctx) {
    if (ctx.services.fileDialog == nullptr) Raise(VbError::ObjectRequired);
    const QString& current = ctx.layoutFile.CurrentLayoutPath;
    SaveFileRequest request;
    request.Title = QStringLiteral("レイアウトファイルの保存");
    request.InitDir = WorkFolderPath(ctx, ctx.editor.LayoutDataFolder);
    request.Filter = QStringLiteral("レイアウトファイル(*.lay)|*.lay");
    request.Flags = 2105346;
    request.FileName = current.isEmpty() ? QStringLiteral("新規ﾚｲｱｳﾄ.lay")
                                         : current.mid(LastSeparator(current) + 1);
    request.Owner = MainWindowHandle(ctx);
    QString chosen;
    if (ctx.services.fileDialog->ShowSave(request, chosen) != OpenFileOutcome::Chosen) {
        return std::nullopt;
    }
    return chosen;
}

// The layout folder and the folders above it inside the work folder.
void MakeLayoutFolders(EditorContext& ctx) {
    Require(MakeDefaultFolder(ctx, QStringLiteral("TEMP")));
    const QStringList levels =
        QString(ctx.editor.LayoutDataFolder).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    QString folder;
    for (const QString& level : levels) {
        folder += (folder.isEmpty() ? QString() : QStringLiteral("/")) + level;
        Require(MakeDefaultFolder(ctx, folder));
    }
}

// Puts the buffer's bytes in place of the target: written beside it,
// flushed and renamed over it, so a crash or a full disk leaves the old
// file whole. A target that exists keeps its mode; a new one takes the mode
// of `modeOf` when that is given.
void CopyOver(const QString& buffer, const QString& target, const QString& modeOf) {
    QFile in(buffer);
    if (!in.open(QIODevice::ReadOnly)) Raise(VbError::FileNotFound);
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) Raise(VbError::PathFileAccess);
    if (QFileInfo(target).isDir()) Raise(VbError::PathFileAccess);
    if (QFileInfo::exists(target) && !QFileInfo(target).isWritable()) Raise(VbError::PermissionDenied);
    if (!ReplaceFileContents(target, bytes, QFileInfo::exists(target) ? QString() : modeOf)) {
        Raise(VbError::PermissionDenied);
    }
}

}  // namespace

QString LayoutStem(const QString& fileName) {
    if (fileName.size() > 4 && fileName.endsWith(QStringLiteral(".lay"), Qt::CaseInsensitive)) {
        return fileName.left(fileName.size() - 4);
    }
    return fileName;
}

bool SaveLayoutFile(EditorContext& ctx, bool saveToCurrent) {
    return Guarded(ctx, "SaveLayoutFile", [&]() -> bool {
        const BaseImageFacts& image = ctx.editor.baseImage;
        if (!Exists(ctx, image.BaseImagePath)) {
            ShowMainMessage(ctx, MessageNo::BaseImageMissing);
            return true;
        }
        LayoutFileState& state = ctx.layoutFile;
        state.PreviousLayoutPath = state.CurrentLayoutPath;
        // The file of a layout that did not load whole holds more than the
        // editor: it is never overwritten unasked, so Save asks for a file.
        if (saveToCurrent) saveToCurrent = Exists(ctx, state.CurrentLayoutPath) && !state.NotLoaded.Any();
        MakeLayoutFolders(ctx);

        QString target = state.CurrentLayoutPath;
        if (!saveToCurrent) {
            const std::optional<QString> chosen = AskForTarget(ctx);
            if (!chosen) return true;
            target = *chosen;
        }

        // Every file made from the layout is readable by no more users than
        // the saved layout: the buffer takes the target's mode, which a new
        // target takes from the layout it is a copy of (a new layout's is a
        // new file's).
        const QString origin = Exists(ctx, state.PreviousLayoutPath) ? state.PreviousLayoutPath : QString();
        const QString buffer = WorkFolderPath(ctx, kBufferFile);
        if (QFileInfo::exists(buffer) && !QFile::remove(buffer)) Raise(VbError::PermissionDenied);
        bool ok = false;
        if (!WriteLayoutFile(ctx, buffer, ok, false, EnvMode::Save,
                             QFileInfo::exists(target) ? target : origin)) {
            return false;
        }
        if (!ok) {
            ShowMainMessage(ctx, kKeyRefused);
            return true;
        }
        CopyOver(buffer, target, origin);
        state.CurrentLayoutPath = target;
        // That file holds what the editor holds.
        state.NotLoaded = LayoutNotLoaded{};

        const qsizetype slash = LastSeparator(target);
        const QString name = target.mid(slash + 1);
        const QString folder = target.left(std::max<qsizetype>(slash, 0));
        const QString stem = LayoutStem(name);
        const QString jobFile = WorkFolderPath(ctx, kJobFile);
        const PdfFacts& pdf = ctx.editor.pdf;
        Require(WriteTempXMLFile(ctx, jobFile, stem,
                                 pdf.BaseImageIsPdf ? pdf.ConvertedImagePath : image.BaseImagePath, target));

        // The thumbnail is drawn from what the editor holds (the page, the
        // fields, the text measures), the same picture the outside library's
        // LxPutThumbnail draws from the job file and the saved layout.
        if (ctx.services.thumbnails == nullptr) Raise(VbError::ObjectRequired);
        const QString bitmap = folder + u'/' + stem + QStringLiteral(".bmp");
        if (ctx.services.thumbnails->Write(ctx, bitmap, target) != 0) return false;

        ctx.editor.LayoutModified = false;
        Require(CtlMenuBar(ctx));
        Require(CtlToolBar(ctx));
        ctx.frmMain.window.SetCaption(name + QStringLiteral(" - ") + kProgramTitle);
        return true;
    });
}
