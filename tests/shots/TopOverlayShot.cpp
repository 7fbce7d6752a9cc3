// Renders the work area with the sample base image, a guideline and four
// opaque string fields, two of them selected with their move outline
// dragged down over the other two, and saves the picture:
//   shot_top_overlay <base image> <output.png>

#include "common/CoordinateConversion.h"
#include "context/EditorContext.h"
#include "fields/FieldTable.h"
#include "overlays/MoveFrame.h"
#include "ShotWorkArea.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: shot_top_overlay <base image> <output.png>\n");
        return 2;
    }
    TestContext t;
    EditorContext& ctx = t.ctx;
    ShotWorkArea area(t, QString::fromLocal8Bit(argv[1]), 75, QSize{640, 480});
    AddGuideline(t, 1, 100);  // vertical, through the lower fields

    // Four opaque string fields in light colours (0xBBGGRR): two above, two
    // below them.
    struct Placed {
        std::int32_t x, y, w, h, back;
        const char16_t* text;
    };
    const Placed placed[] = {
        {30, 48, 60, 9, 0xA0FFFF, u"請求先"},   {110, 45, 50, 12, 0xFFE0B0, u"金額"},
        {45, 62, 95, 14, 0xC0C0FF, u"お客様名"}, {120, 70, 60, 16, 0xB0FFB0, u"請求日"},
    };
    std::int16_t made[4] = {};
    for (int i = 0; i < 4; ++i) {
        const Placed& p = placed[i];
        made[i] = AddField(t, FieldKindCode::String, p.x, p.y, p.w, p.h);
        LayoutFieldModel& e = ctx.frmMain.LayoutField[made[i]];
        e.BackStyle = 1;
        e.BackColor = p.back;
        e.DispString = QString::fromUtf16(p.text);
        e.Redraw();
    }

    // The upper two selected, their move outline dragged 50 pixels down.
    const auto px = [&ctx](double mm) { return MmToDisplayPx(ctx, mm); };
    bool ok = ChangeSelectMode(ctx, made[0], true) && ChangeSelectMode(ctx, made[1], true);
    ctx.editor.mouse.MouseDownX = px(100);
    ctx.editor.mouse.MouseDownY = px(50);
    ok = ok && MakeMoveFrame(ctx) && MoveMoveFrame(ctx, px(100) + 12, px(50) + 50);
    if (!ok || !t.messages->calls.empty()) {
        std::fprintf(stderr, "the layout could not be made\n");
        return 1;
    }
    return area.Save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
