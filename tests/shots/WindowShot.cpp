// Saves a picture of the main window on a base image at a zoom, with the
// rulers, the status bar and the thumbnail window (saved beside it as
// <name>-thumbnail.png); with a layout file, its fields, guidelines and vague
// area over the image (the layout's work folder is the folder above its own):
//   shot_window <image> <zoom percent> <out.png> [<layout.lay>]

#include "common/ToolIds.h"
#include "editor/BaseImage.h"
#include "editor/Rulers.h"
#include "editor/ViewBars.h"
#include "fakes/TestContext.h"
#include "layoutfile/OpenFlow.h"
#include "overlays/Guidelines.h"
#include "mainwindow/FrmMain.h"
#include "platform/controls/widgets/PanWindow.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/QtTextMeasurer.h"
#include "properties/ZoomTool.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

#include <cstdio>

// Both routes, a layout file or a bare image, meet at the bitmap check; the zoom and the bars come
// after it. Returns 2 for a wrong argument count and 1 when a step fails.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: shot_window <image> <zoom percent> <out.png> [<layout.lay>]\n");
        return 2;
    }
    TestContext t;
    EditorContext& ctx = t.ctx;
    // The control is handed a pointer only, so the codec has to live as long as images are loaded
    // and drawn.
    QtImageCodec codec;
    ctx.frmMain.ledWorkArea.SetCodec(&codec);
    ctx.services.textMeasurer = std::make_unique<QtTextMeasurer>();
    FrmMain window(ctx);
    window.resize(1100, 800);
    window.show();
    QApplication::processEvents();

    ToolbarModel& toolbar = ctx.frmMain.SSActiveToolBars1;
    for (const QString& id : {ToolId::Ruler, ToolId::Statusbar, ToolId::Thumbnail}) {
        toolbar.Tools().Item(id).SetState(1);
    }
    // CtlCboZoom applies nothing unless this state is Idle.
    ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
    const QString image = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (argc == 5) {
        const QFileInfo layout(QString::fromLocal8Bit(argv[4]));
        // For /work/layouts/a.lay this starts as /work/layouts, and cdUp makes it /work.
        QDir workFolder = layout.absoluteDir();
        workFolder.cdUp();
        ctx.frmMain.WorkFolderName = workFolder.path();
        ctx.services.compImage = std::make_unique<FakeCompImageLibrary>(workFolder.path());
        // The context owns the new library; the assignment above drops the one it held, so the
        // test context's plain pointer must be turned to the new object.
        t.compImage = static_cast<FakeCompImageLibrary*>(ctx.services.compImage.get());
        SizeGuidelineTable(ctx, 10);
        ctx.fields.undo.Size(10);
        bool ok = false;
        // The return value and ok are separate results, and either one being false ends the run.
        if (!SetLayoutFileData(ctx, layout.absoluteFilePath(), image, ok) || !ok) {
            std::fprintf(stderr, "cannot read %s\n", argv[4]);
            return 1;
        }
        // Set again so that the three tools are down whatever state reading the layout left them
        // in.
        for (const QString& id : {ToolId::Ruler, ToolId::Statusbar, ToolId::Thumbnail}) {
            toolbar.Tools().Item(id).SetState(1);
        }
        ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
    } else if (!ShowBaseImage(ctx, image, true)) {
        std::fprintf(stderr, "cannot show %s\n", argv[1]);
        return 1;
    }
    if (ctx.frmMain.ledWorkArea.Bitmap() == 0) {
        std::fprintf(stderr, "cannot show %s\n", argv[1]);
        return 1;
    }
    toolbar.Tools().Item(ToolId::Zoom).ComboBox().SetText(QString::fromLocal8Bit(argv[2]) + u'%');
    // The chain stops at the first failure, and the zoom comes first so that the later steps work
    // at the new scale. The false keeps the zoom from marking the layout modified.
    if (!CtlCboZoom(ctx, false) || !ShowRuler(ctx, true) || !ShowStatusBar(ctx, true) ||
        !RedrawWorkArea(ctx) || !ShowThumbnail(ctx, true, true)) {
        std::fprintf(stderr, "cannot lay the window out\n");
        return 1;
    }
    ctx.frmMain.sbStatusBar.SetPanelText(1, QStringLiteral("(105,148)"));
    // Handling events can post further ones, such as repaints after a resize, so several rounds
    // run before the grab.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();

    const QString out = QString::fromLocal8Bit(argv[3]);
    if (!window.grab().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    if (PanWindow* thumbnail = window.findChild<PanWindow*>()) {
        QString thumbOut = out;
        // shots/a.png gives shots/a-thumbnail.png; the output name needs a lower-case .png for
        // this.
        thumbOut.replace(QStringLiteral(".png"), QStringLiteral("-thumbnail.png"));
        thumbnail->grab().save(thumbOut);
    }
    return 0;
}
