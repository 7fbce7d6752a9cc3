#include "platform/controls/widgets/WorkAreaOverlay.h"

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/Guidelines.h"
#include "platform/controls/widgets/ElementLayer.h"

#include <QApplication>
#include <QPaintEvent>

#include <gtest/gtest.h>

namespace {

// A white client with the overlay of the context's line and drag-frame
// controls on it and the layer of the field elements; records the rectangles
// the overlay's layers repaint.
class WorkAreaOverlayTest : public ::testing::Test, public QObject {
protected:
    WorkAreaOverlayTest() {
        SetUpWorkArea(t);
        viewport.resize(400, 300);
        viewport.setAutoFillBackground(true);
        QPalette palette = viewport.palette();
        palette.setColor(QPalette::Window, Qt::white);
        viewport.setPalette(palette);
        elements = new ElementLayer(t.ctx.frmMain.LayoutField, t.ctx.frmMain.VagueArea, t.ctx.frmMain.ledWorkArea,
                                    &viewport);
        overlay = new WorkAreaOverlay(t.ctx.frmMain.Guideline, t.ctx.frmMain.GuidelineSelect,
                                      t.ctx.frmMain.WorkFrameArea, t.ctx.frmMain.GuidelineWorkFrame, &viewport);
        overlay->GuidelineLayer()->installEventFilter(this);
        overlay->DragFrameLayer()->installEventFilter(this);
        viewport.show();
        QApplication::processEvents();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) repainted |= static_cast<QPaintEvent*>(event)->region();
        return false;
    }

    static void Settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    QColor At(int x, int y) { return viewport.grab().toImage().pixelColor(x, y); }

    // Where a child lies in the client's stacking, 0 at the bottom.
    qsizetype StackPlace(const QObject* child) const { return viewport.children().indexOf(child); }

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
    ElementLayer* elements = nullptr;
    WorkAreaOverlay* overlay = nullptr;
    QRegion repainted;
};

bool IsGuidelineBlue(const QColor& c) {
    return c.blue() > 200 && c.red() < 60;
}

bool IsMarkOrange(const QColor& c) {
    return c.red() > 230 && c.green() > 100 && c.green() < 190 && c.blue() < 90;
}

TEST_F(WorkAreaOverlayTest, ItsLayersCoverTheClientAndLetTheMouseThrough) {
    for (ClientLayer* layer : {overlay->GuidelineLayer(), overlay->DragFrameLayer()}) {
        EXPECT_EQ(layer->geometry(), viewport.rect());
        EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    viewport.resize(500, 350);
    EXPECT_EQ(overlay->GuidelineLayer()->geometry(), viewport.rect());
    EXPECT_EQ(overlay->DragFrameLayer()->geometry(), viewport.rect());
    EXPECT_LT(StackPlace(overlay->GuidelineLayer()), StackPlace(elements));
    EXPECT_GT(StackPlace(overlay->DragFrameLayer()), StackPlace(elements));
}

// The layers stack by their level whatever order they are made in: a
// second element layer made after the overlay still lies between the
// guidelines and the drag frames.
TEST_F(WorkAreaOverlayTest, TheLayersStackByTheirLevelWhateverOrderTheyAreMadeIn) {
    ControlArray<LayoutFieldModel> more{1, [](std::int16_t i) {
        return std::make_unique<LayoutFieldModel>(i, FieldControlType::LayoutField);
    }};
    ControlArray<LayoutFieldModel> areas{1, [](std::int16_t i) {
        return std::make_unique<LayoutFieldModel>(i, FieldControlType::VagueArea);
    }};
    ImagingControlModel workArea;
    auto* later = new ElementLayer(more, areas, workArea, &viewport);
    EXPECT_GT(StackPlace(later), StackPlace(overlay->GuidelineLayer()));
    EXPECT_LT(StackPlace(later), StackPlace(overlay->DragFrameLayer()));
    delete later;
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

// Following the page, the guidelines lie where the page puts them: placed
// again for a new display offset at the same place on the page (as after
// every scroll) they repaint nothing, and they are drawn at the offset the
// page has now.
TEST_F(WorkAreaOverlayTest, GuidelinesThatFollowThePageRepaintNothingWhenPlacedAgainAfterAScroll) {
    ImagingControlModel& page = t.ctx.frmMain.ledWorkArea;
    overlay->FollowPage(page);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 30);  // y 113
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 50);    // x 189
    std::int16_t slot = v;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    Settle();
    ASSERT_TRUE(AnyOnColumn(189, 150, IsGuidelineBlue));

    Settle();
    page.ImageDisplayLeft = -20;
    page.ImageDisplayTop = -10;
    repainted = QRegion();
    ASSERT_TRUE(ScrollGuideline(t.ctx));
    Settle();
    EXPECT_TRUE(repainted.isEmpty());
    // Drawn afresh, each line lies at the page's new offset.
    EXPECT_TRUE(AnyOnColumn(169, 150, IsGuidelineBlue));
    EXPECT_FALSE(AnyOnColumn(189, 150, IsGuidelineBlue));
    EXPECT_TRUE(IsGuidelineBlue(At(60, 103)) || IsGuidelineBlue(At(61, 103)) || IsGuidelineBlue(At(62, 103)) ||
                IsGuidelineBlue(At(63, 103)));

    // A real move still repaints where the line was and where it is.
    repainted = QRegion();
    ASSERT_TRUE(MoveGuideline(t.ctx, 38, 0));  // 10 mm to the right
    Settle();
    EXPECT_TRUE(repainted.contains(QPoint(169, 100)));
    EXPECT_TRUE(repainted.contains(QPoint(207, 100)));
    EXPECT_FALSE(repainted.contains(QPoint(188, 100)));
    (void)h;
}

// A move outline of 101 x 61 pixels at (left, top) with two inner
// rectangles, as a move frame puts it.
void ShowOutline(WorkFrameAreaModel& frame, int left, int top) {
    frame.SetFrameKind(FrameKindCode::Outline);
    frame.ZOrder(0);
    frame.SetInnerFrames({{0, 0, 41, 21}, {60, 40, 41, 21}});
    frame.SetLeft(left * 15.0f);
    frame.SetTop(top * 15.0f);
    frame.SetWidth(101 * 15.0f);
    frame.SetHeight(61 * 15.0f);
    frame.SetVisible(true);
}

bool IsFrameBlack(const QColor& c) {
    return c.red() < 60 && c.green() < 60 && c.blue() < 60;
}

TEST_F(WorkAreaOverlayTest, DrawsTheMoveOutlineWithTheRectanglesOfItsItems) {
    WorkFrameAreaModel& frame = t.ctx.frmMain.WorkFrameArea;
    ShowOutline(frame, 50, 40);
    QApplication::processEvents();
    const QImage image = viewport.grab().toImage();
    const auto anyOnRow = [&image](int x, int y) {
        for (int dx = 0; dx < 6; ++dx) {
            if (IsFrameBlack(image.pixelColor(x + dx, y))) return true;
        }
        return false;
    };
    EXPECT_TRUE(anyOnRow(70, 40));    // the box's top edge
    EXPECT_TRUE(anyOnRow(55, 60));    // the first rectangle's bottom edge
    EXPECT_TRUE(anyOnRow(115, 80));   // the second rectangle's top edge
    EXPECT_FALSE(anyOnRow(70, 50));   // inside the first rectangle
    EXPECT_FALSE(anyOnRow(160, 40));  // beyond the box

    frame.SetVisible(false);
    QApplication::processEvents();
    EXPECT_EQ(At(70, 40), QColor(Qt::white));
}

TEST_F(WorkAreaOverlayTest, ADragStepRepaintsOnlyTheOldAndTheNewEdges) {
    WorkFrameAreaModel& frame = t.ctx.frmMain.WorkFrameArea;
    ShowOutline(frame, 50, 40);
    QApplication::processEvents();
    repainted = QRegion();
    // A move step puts Left, then Top.
    frame.SetLeft(200 * 15.0f);
    frame.SetTop(150 * 15.0f);
    QApplication::processEvents();
    EXPECT_TRUE(repainted.contains(QPoint(70, 40)));     // the old box's top edge
    EXPECT_TRUE(repainted.contains(QPoint(220, 150)));   // the new one
    EXPECT_TRUE(repainted.contains(QPoint(270, 190)));   // the new second rectangle
    EXPECT_FALSE(repainted.contains(QPoint(100, 70)));   // inside the old box
    EXPECT_FALSE(repainted.contains(QPoint(220, 40)));   // where Left alone would have put it
    EXPECT_FALSE(repainted.contains(QPoint(250, 180)));  // inside the new box
}

TEST_F(WorkAreaOverlayTest, DrawsAndMovesTheGuidelineFrames) {
    t.ctx.frmMain.GuidelineWorkFrame.SetSize(2);
    GuidelineWorkModel& element = t.ctx.frmMain.GuidelineWorkFrame.Load(1);
    std::int32_t length = 300;
    element.SetGuideLine(GuideLineDirection::Vertical, length);
    element.SetLeft(120 * 15.0f);
    element.SetTop(0);
    element.SetWidth(15);
    element.SetHeight(300 * 15.0f);
    element.SetVisible(true);
    QApplication::processEvents();
    EXPECT_TRUE(AnyOnColumn(120, 100, IsFrameBlack));
    repainted = QRegion();
    element.SetLeft(150 * 15.0f);
    QApplication::processEvents();
    EXPECT_TRUE(repainted.contains(QPoint(120, 100)));
    EXPECT_TRUE(repainted.contains(QPoint(150, 100)));
    EXPECT_FALSE(repainted.contains(QPoint(135, 100)));
    EXPECT_TRUE(AnyOnColumn(150, 100, IsFrameBlack));
    EXPECT_FALSE(AnyOnColumn(120, 100, IsFrameBlack));
    // Unloading takes the line away.
    t.ctx.frmMain.GuidelineWorkFrame.Unload(1);
    QApplication::processEvents();
    EXPECT_FALSE(AnyOnColumn(150, 100, IsFrameBlack));
}

// An opaque string field under a guideline and a move outline: the field
// hides the guideline and the outline shows over the field.
TEST_F(WorkAreaOverlayTest, TheMoveOutlineShowsOverOpaqueFieldsAndTheGuidelinesUnderThem) {
    const std::int16_t n = AddField(t, FieldKindCode::String, 10, 10, 60, 20);
    LayoutFieldModel& element = t.ctx.frmMain.LayoutField[n];
    element.BackStyle = 1;
    element.BackColor = 0x80FFFF;  // light yellow
    element.DispString.clear();    // no black text where the outline runs
    const QRect placed = elements->PlaceOf(element);
    ASSERT_TRUE(element.Visible());
    ASSERT_GT(placed.width(), 150);
    ASSERT_GT(placed.height(), 50);
    const auto isYellow = [](const QColor& c) { return c.red() > 240 && c.green() > 240 && c.blue() < 160; };
    const QPoint inside = placed.center();
    AddGuideline(t, GuideDirection::Vertical, 40);  // x 151, through the field
    QApplication::processEvents();
    ASSERT_GT(placed.right(), 160);
    EXPECT_TRUE(AnyOnColumn(151, placed.bottom() + 5, IsGuidelineBlue));
    EXPECT_FALSE(AnyOnColumn(151, inside.y(), IsGuidelineBlue));
    EXPECT_TRUE(isYellow(At(inside.x(), inside.y())));

    // The outline's top edge and its first rectangle's bottom edge run
    // through the field.
    ShowOutline(t.ctx.frmMain.WorkFrameArea, placed.left() + 10, inside.y());
    QApplication::processEvents();
    const QImage image = viewport.grab().toImage();
    const auto anyOnRow = [&image](int x, int y) {
        for (int dx = 0; dx < 6; ++dx) {
            if (IsFrameBlack(image.pixelColor(x + dx, y))) return true;
        }
        return false;
    };
    EXPECT_TRUE(anyOnRow(placed.left() + 30, inside.y()));
    EXPECT_TRUE(anyOnRow(placed.left() + 15, inside.y() + 20));
    EXPECT_TRUE(isYellow(image.pixelColor(placed.left() + 30, inside.y() + 10)));  // inside the rectangle
}

}  // namespace
