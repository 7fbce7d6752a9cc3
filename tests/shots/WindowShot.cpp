// Saves a picture of the main window on a base image at a zoom, with the
// rulers, the status bar and the thumbnail window (saved beside it as
// <name>-thumbnail.png):
//   shot_window <image> <zoom percent> <out.png>

#include "common/ToolIds.h"
#include "editor/BaseImage.h"
#include "editor/Rulers.h"
#include "editor/ViewBars.h"
#include "fakes/TestContext.h"
#include "mainwindow/FrmMain.h"
#include "platform/controls/widgets/PanWindow.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/QtTextMeasurer.h"
#include "properties/ZoomTool.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: shot_window <image> <zoom percent> <out.png>\n");
        return 2;
    }
    TestContext t;
    EditorContext& ctx = t.ctx;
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
    ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
    const QString image = QString::fromLocal8Bit(argv[1]);
    if (!ShowBaseImage(ctx, image, true) || ctx.frmMain.ledWorkArea.Bitmap() == 0) {
        std::fprintf(stderr, "cannot show %s\n", argv[1]);
        return 1;
    }
    toolbar.Tools().Item(ToolId::Zoom).ComboBox().SetText(QString::fromLocal8Bit(argv[2]) + u'%');
    if (!CtlCboZoom(ctx, false) || !ShowRuler(ctx, true) || !ShowStatusBar(ctx, true) ||
        !RedrawWorkArea(ctx) || !ShowThumbnail(ctx, true, true)) {
        std::fprintf(stderr, "cannot lay the window out\n");
        return 1;
    }
    ctx.frmMain.sbStatusBar.SetPanelText(1, QStringLiteral("(105,148)"));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();

    const QString out = QString::fromLocal8Bit(argv[3]);
    if (!window.grab().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    if (PanWindow* thumbnail = window.findChild<PanWindow*>()) {
        QString thumbOut = out;
        thumbOut.replace(QStringLiteral(".png"), QStringLiteral("-thumbnail.png"));
        thumbnail->grab().save(thumbOut);
    }
    return 0;
}
