// Renders the work area with the sample base image and one field of each
// kind (a string, an image, two lines with arrow heads, a rectangle, a
// circle and a stamp of each of the three shapes), the figures and the
// stamps selected, at the given zoom, and saves the picture:
//   shot_fields <base image> <zoom percent> <output.png>

#include "common/CoordinateConversion.h"
#include "context/EditorContext.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldTable.h"
#include "ShotWorkArea.h"

#include <QApplication>

#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: shot_fields <base image> <zoom percent> <output.png>\n");
        return 2;
    }
    const int zoom = QString::fromLocal8Bit(argv[2]).toInt();
    if (zoom < 1 || zoom > 100) {
        std::fprintf(stderr, "the zoom is a percentage from 1 to 100\n");
        return 2;
    }
    TestContext t;
    EditorContext& ctx = t.ctx;
    ShotWorkArea area(t, QString::fromLocal8Bit(argv[1]), zoom, QSize(zoom >= 75 ? 900 : 520, zoom >= 75 ? 640 : 380));

    const std::int16_t text = AddField(t, FieldKindCode::String, 20, 20, 70, 10);
    LayoutFieldModel& s = ctx.frmMain.LayoutField[text];
    s.DispString = QStringLiteral("請求書 ABC 123");
    s.FieldFrame = true;
    const std::int16_t picture = AddField(t, FieldKindCode::Image, 100, 12, 40, 26);
    const std::int16_t arrow = AddField(t, FieldKindCode::Line, 20, 45, 80, 60);
    ctx.frmMain.LayoutField[arrow].ArrowType = 3;
    ctx.frmMain.LayoutField[arrow].LineWidth = 3;
    const std::int16_t rule = AddField(t, FieldKindCode::Line, 20, 72, 80, 72);
    ctx.frmMain.LayoutField[rule].ArrowType = 2;
    const std::int16_t box = AddField(t, FieldKindCode::Rectangle, 100, 48, 40, 22);
    const std::int16_t ring = AddField(t, FieldKindCode::Circle, 150, 46, 26, 26);
    std::vector<std::int16_t> stamps;
    for (std::int32_t shape = 0; shape < 3; ++shape) {
        const std::int16_t n = AddField(t, FieldKindCode::Stamp, 20 + shape * 30, 85, 24, 24);
        LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
        e.StampType = shape;
        e.TopString = QStringLiteral("経理部");
        e.CenterString = QStringLiteral("2026/12/12");
        e.BottomString = QStringLiteral("山田");
        stamps.push_back(n);
    }

    // Shown again with the properties set above; the figures and the stamps
    // selected, the string and the image not.
    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    const std::vector<std::int16_t> all = {text, picture, arrow, rule, box, ring, stamps[0], stamps[1], stamps[2]};
    bool ok = GetShowPos(ctx, all, pos, count) && ShowField(ctx, pos, false, false);
    for (const std::int16_t n : {arrow, rule, box, ring, stamps[0], stamps[1], stamps[2]}) {
        ok = ok && ChangeSelectMode(ctx, n, true);
    }
    if (!ok || !t.messages->calls.empty()) {
        std::fprintf(stderr, "the layout could not be made\n");
        return 1;
    }
    return area.Save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
