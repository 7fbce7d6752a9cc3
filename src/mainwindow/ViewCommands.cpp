#include "mainwindow/ViewCommands.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "editor/BaseImage.h"
#include "editor/Magnifier.h"
#include "editor/Rulers.h"
#include "editor/ViewBars.h"
#include "fields/FieldRemoval.h"
#include "mainwindow/FrmVersion.h"
#include "mainwindow/MainWindowWidget.h"
#include "platform/system/DocumentViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QWidget>

namespace {

const QString kManual = QStringLiteral("LxEditorUM.pdf");
constexpr std::int32_t kNoManual = 1204;


}  // namespace

void mnuViewRefresh_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuViewRefresh_Click", [&] {
        if (Magnifying(ctx)) StopMagGlass(ctx);
        Require(ShowBaseImage(ctx, ctx.editor.baseImage.BaseImagePath.trimmed(), false));
        Require(RefreshField(ctx));
        if (Magnifying(ctx)) StartMagGlass(ctx);
    });
}

void mnuViewRuler_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuViewRuler_Click", [&] {
        Require(ShowRuler(ctx, false));
        Require(RedrawWorkArea(ctx));
    });
}

void mnuViewStatusBar_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuViewStatusBar_Click", [&] {
        Require(ShowStatusBar(ctx, false));
        Require(RedrawWorkArea(ctx));
    });
}

void mnuViewThumbnail_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuViewThumbnail_Click", [&] {
        ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
        const bool down = ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Thumbnail).State() != 0;
        Require(ShowThumbnail(ctx, down, false));
    });
}

void mnuHelpContents_Click(EditorContext& ctx, DocumentViewer& viewer) {
    HandleEvent(ctx, "mnuHelpContents_Click", [&] {
        const QString manual = QDir(viewer.ProgramFolder()).filePath(kManual);
        if (QFileInfo(manual).isFile() && viewer.Open(manual)) return;
        Require(ShowMessage(ctx, kNoManual, ctx.common.MsgResult, kProgramTitle, QString(), MainWindowHandle(ctx)));
    });
}

// The about box, filled by its load handler (a failure there has been
// reported and the box shows what it has), centred over the main window
// (also when it is the larger of the two) and shown modally.
void mnuHelpAbout_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuHelpAbout_Click", [&] {
        QWidget* owner = MainWindowWidget(ctx);
        FrmVersion about(ctx, owner);
        about.FormLoad();
        about.ensurePolished();
        if (about.layout() != nullptr) about.layout()->activate();
        about.adjustSize();
        if (owner != nullptr) {
            // The box has no frame before it is shown: it gets one like the
            // main window's.
            const QRect main = owner->frameGeometry();
            const QSize box = about.size() + (main.size() - owner->geometry().size());
            about.move(main.left() + (main.width() - box.width()) / 2,
                       main.top() + (main.height() - box.height()) / 2);
        }
        about.setWindowModality(Qt::ApplicationModal);
        about.exec();
    });
}
