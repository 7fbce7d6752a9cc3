#include "platform/controls/widgets/WorkAreaOverlay.h"

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/Guidelines.h"
#include "platform/controls/widgets/LayoutFieldWidget.h"

#include <QApplication>
#include <QPaintEvent>

#include <gtest/gtest.h>

namespace {

// A white client with the overlay of the context's guideline lines on it;
// records the rectangles the overlay repaints.
class WorkAreaOverlayTest : public ::testing::Test, public QObject {
protected:
    WorkAreaOverlayTest() {
        SetUpWorkArea(t);
        viewport.resize(400, 300);
        viewport.setAutoFillBackground(true);
        QPalette palette = viewport.palette();
        palette.setColor(QPalette::Window, Qt::white);
        viewport.setPalette(palette);
        field = std::make_unique<LayoutFieldWidget>(t.ctx.frmMain.LayoutField[0], &viewport);
        overlay = new WorkAreaOverlay(t.ctx.frmMain.Guideline, t.ctx.frmMain.GuidelineSelect,
                                      t.ctx.frmMain.WorkFrameArea, t.ctx.frmMain.GuidelineWorkFrame, &viewport);
        overlay->installEventFilter(this);
        viewport.show();
        QApplication::processEvents();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) repainted |= static_cast<QPaintEvent*>(event)->region();
        return false;
    }

    QColor At(int x, int y) { return viewport.grab().toImage().pixelColor(x, y); }

    // A vertical run of 7 pixels catches the dashes of a vertical line.
    bool AnyOnColumn(int x, int y, const std::function<bool(const QColor&)>& test) {
        const QImage image = viewport.grab().toImage();
        for (int dy = 0; dy < 7; ++dy) {
            if (test(image.pixelColor(x, y + dy))) return true;
        }
        return false;
    }

    TestContext t;
    QWidget viewport;
    std::unique_ptr<LayoutFieldWidget> field;
    WorkAreaOverlay* overlay = nullptr;
    QRegion repainted;
};

bool IsGuidelineBlue(const QColor& c) {
    return c.blue() > 200 && c.red() < 60;
}

bool IsMarkOrange(const QColor& c) {
    return c.red() > 230 && c.green() > 100 && c.green() < 190 && c.blue() < 90;
}

TEST_F(WorkAreaOverlayTest, CoversTheClientBelowTheFieldsAndLetsTheMouseThrough) {
    EXPECT_EQ(overlay->geometry(), viewport.rect());
    viewport.resize(500, 350);
    EXPECT_EQ(overlay->geometry(), viewport.rect());
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QObjectList children = viewport.children();
    EXPECT_LT(children.indexOf(overlay), children.indexOf(field.get()));
}

TEST_F(WorkAreaOverlayTest, DrawsGuidelinesAndTheSelectionMarkOfTheSelectedOne) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 50);    // x 189
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 30);  // y 113
    std::int16_t slot = h;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    QApplication::processEvents();

    EXPECT_TRUE(AnyOnColumn(189, 150, IsGuidelineBlue));
    EXPECT_EQ(At(192, 150), QColor(Qt::white));
    EXPECT_TRUE(IsMarkOrange(At(50, 111)));
    EXPECT_TRUE(IsMarkOrange(At(50, 115)));
    EXPECT_EQ(At(50, 118), QColor(Qt::white));
    EXPECT_FALSE(IsMarkOrange(At(189, 200)));  // the vertical one is not selected

    ASSERT_TRUE(DeleteGuideline(t.ctx, {v}));
    QApplication::processEvents();
    EXPECT_FALSE(AnyOnColumn(189, 150, IsGuidelineBlue));
    slot = h;
    ASSERT_TRUE(SelectGuideline(t.ctx, false, slot));
    EXPECT_FALSE(IsMarkOrange(At(50, 111)));
}

TEST_F(WorkAreaOverlayTest, AMovedGuidelineRepaintsOnlyWhereItWasAndWhereItIs) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 50);
    std::int16_t slot = v;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    QApplication::processEvents();
    repainted = QRegion();
    ASSERT_TRUE(MoveGuideline(t.ctx, 38, 0));  // 10 mm to the right: x 227
    QApplication::processEvents();
    EXPECT_TRUE(repainted.contains(QPoint(189, 100)));
    EXPECT_TRUE(repainted.contains(QPoint(227, 100)));
    EXPECT_FALSE(repainted.contains(QPoint(208, 100)));
    EXPECT_TRUE(AnyOnColumn(227, 150, IsGuidelineBlue));
}

}  // namespace
