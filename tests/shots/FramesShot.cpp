// Renders the work area with the sample base image, three selected fields
// whose move outline has followed the pointer a little way, and a selected
// vague area, and saves the picture:
//   shot_frames <base image> <output.png>

#include "common/CoordinateConversion.h"
#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "overlays/MoveFrame.h"
#include "overlays/VagueArea.h"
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
        std::fprintf(stderr, "usage: shot_frames <base image> <output.png>\n");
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
    FieldElementViews areas(ctx.frmMain.VagueArea, workArea.viewport());
    workArea.resize(640, 720);
    workArea.show();

    ctx.frmMain.ledWorkArea.Load(QString::fromLocal8Bit(argv[1]), 0, 0, -1);
    SetUpWorkArea(t, 75, ctx.frmMain.ledWorkArea.BitmapXRes);

    // The vague area over the item lines, drawn with its tool.
    ctx.editor.mouse.VagueEditMode = VagueEditModeCode::NewArea;
    const auto px = [&ctx](double mm) { return MmToDisplayPx(ctx, mm); };
    bool ok = MakeVagueArea(ctx, px(25), px(120), px(185), px(190), 0);
    ctx.editor.mouse.VagueEditMode = VagueEditModeCode::Idle;

    // Three fields, selected, and their move outline dragged by (24, 18).
    const std::int16_t text = AddField(t, FieldKindCode::String, 30, 48, 60, 9);
    const std::int16_t box = AddField(t, FieldKindCode::Rectangle, 110, 45, 50, 24);
    const std::int16_t ring = AddField(t, FieldKindCode::Circle, 165, 18, 24, 24);
    for (const std::int16_t n : {text, box, ring}) ok = ok && ChangeSelectMode(ctx, n, true);
    ctx.editor.mouse.MouseDownX = px(120);
    ctx.editor.mouse.MouseDownY = px(55);
    ok = ok && MakeMoveFrame(ctx) && MoveMoveFrame(ctx, px(120) + 24, px(55) + 18);
    if (!ok || !t.messages->calls.empty()) {
        std::fprintf(stderr, "the layout could not be made\n");
        return 1;
    }
    QApplication::processEvents();
    QApplication::processEvents();
    if (!workArea.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
