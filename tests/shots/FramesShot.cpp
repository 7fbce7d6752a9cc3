// Renders the work area with the sample base image, three selected fields
// whose move outline has followed the pointer a little way, and a selected
// vague area, and saves the picture:
//   shot_frames <base image> <output.png>

#include "common/CoordinateConversion.h"
#include "context/EditorContext.h"
#include "fields/FieldTable.h"
#include "overlays/MoveFrame.h"
#include "overlays/VagueArea.h"
#include "ShotWorkArea.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: shot_frames <base image> <output.png>\n");
        return 2;
    }
    TestContext t;
    EditorContext& ctx = t.ctx;
    ShotWorkArea area(t, QString::fromLocal8Bit(argv[1]), 75, QSize{640, 720});

    // The vague area over the item lines, drawn with its tool.
    ctx.editor.mouse.VagueEditMode = VagueEditMode::NewArea;
    const auto px = [&ctx](double mm) { return MmToDisplayPx(ctx, mm); };
    bool ok = MakeVagueArea(ctx, px(25), px(120), px(185), px(190), 0);
    ctx.editor.mouse.VagueEditMode = VagueEditMode::Idle;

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
    return area.Save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
