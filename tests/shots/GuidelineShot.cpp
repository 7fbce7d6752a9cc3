// Renders the work area offscreen with the sample base image, a field and
// two guidelines, the second one selected, and saves the picture:
//   shot_guidelines <base image> <output.png>

#include "context/EditorContext.h"
#include "overlays/GuidelineCommands.h"
#include "ShotWorkArea.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: shot_guidelines <base image> <output.png>\n");
        return 2;
    }
    TestContext t;
    EditorContext& ctx = t.ctx;
    ShotWorkArea area(t, QString::fromLocal8Bit(argv[1]), 75, QSize{640, 720});
    AddField(t, FieldKindCode::Rectangle, 40, 60, 90, 30);
    if (!MakeNewGuideline(ctx, GuideDirection::Horizontal) || !MakeNewGuideline(ctx, GuideDirection::Vertical)) {
        std::fprintf(stderr, "the guidelines could not be made\n");
        return 1;
    }
    return area.Save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
