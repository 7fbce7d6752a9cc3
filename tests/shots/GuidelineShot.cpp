// Renders the work area offscreen with the sample base image, a field and
// two guidelines, the second one selected, and saves the picture:
//   shot_guidelines <base image> <output.png>

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "overlays/GuidelineCommands.h"
#include "platform/controls/widgets/FieldElementViews.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/controls/widgets/WorkAreaOverlay.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: shot_guidelines <base image> <output.png>\n");
        return 2;
    }
    TestContext t;
    EditorContext& ctx = t.ctx;
    QtImageCodec codec;
    ctx.frmMain.ledWorkArea.SetCodec(&codec);

    ImagingControlWidget workArea(ctx.frmMain.ledWorkArea);
    new WorkAreaOverlay(ctx.frmMain.Guideline, ctx.frmMain.GuidelineSelect, ctx.frmMain.WorkFrameArea,
                        ctx.frmMain.GuidelineWorkFrame, workArea.viewport());
    FieldElementViews fields(ctx.frmMain.LayoutField, workArea.viewport());
    workArea.resize(640, 720);
    workArea.show();

    ctx.frmMain.ledWorkArea.Load(QString::fromLocal8Bit(argv[1]), 0, 0, -1);
    SetUpWorkArea(t, 75, ctx.frmMain.ledWorkArea.BitmapXRes);
    AddField(t, FieldKindCode::Rectangle, 40, 60, 90, 30);
    if (!MakeNewGuideline(ctx, GuideDirection::Horizontal) || !MakeNewGuideline(ctx, GuideDirection::Vertical)) {
        std::fprintf(stderr, "the guidelines could not be made\n");
        return 1;
    }
    QApplication::processEvents();
    if (!workArea.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
