// The layers of the work area in the real main window: the base image at
// the bottom, then the guidelines, the fields, the drag frames, and the
// magnifier's lens in front of everything.

#include "mainwindow/FrmMain.h"

#include "common/CoordinateConversion.h"
#include "common/FieldKind.h"
#include "common/ToolIds.h"
#include "editor/Rulers.h"
#include "editor/BaseImage.h"
#include "fields/FieldRemoval.h"
#include "fakes/TestContext.h"
#include "fakes/WorkAreaSetup.h"
#include "overlays/OverlayState.h"
#include "platform/controls/Twips.h"
#include "platform/controls/widgets/ElementLayer.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/controls/widgets/WorkAreaLayer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>

namespace {

bool IsGreen(QRgb c) { return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60; }
bool IsGuidelineBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 200; }
bool IsBlack(QRgb c) { return qGray(c) < 60; }

// Pixels of `area` in `image` that pass `test`.
int Count(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) n += test(image.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

class WorkAreaLayersTest : public ::testing::Test {
protected:
    WorkAreaLayersTest() {
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
        window = std::make_unique<FrmMain>(t.ctx);
        window->resize(1280, 1000);
        window->show();
        area = window->findChild<ImagingControlWidget*>();
        elements = window->findChild<ElementLayer*>();
        const QString sample = QStringLiteral(VELMORA_SAMPLES "/TIFF/sample.tif");
        EXPECT_EQ(t.ctx.frmMain.ledWorkArea.Load(sample, 0, 0, -1), 0);
        EXPECT_TRUE(ShowBaseImage(t.ctx, sample, false));
        SetUpWorkArea(t, 50, t.ctx.frmMain.ledWorkArea.BitmapXRes);
        t.ctx.frmMain.workAreaEvents.WorkAreaReady = true;
        Settle();
    }
    ~WorkAreaLayersTest() override {
        window.reset();
        t.ctx.frmMain.ledWorkArea.SetCodec(nullptr);
    }

    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    // What the work area's client shows, as the window holds it.
    QImage Shown() {
        Settle();
        QWidget* client = area->viewport();
        const QPoint at = client->mapTo(window.get(), QPoint(0, 0));
        return client->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), client->width(), client->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // A display position in millimetres on the page, in the client.
    QPoint MmAt(double x, double y) {
        const ImagingControlModel& m = t.ctx.frmMain.ledWorkArea;
        return QPoint(MmToDisplayPx(t.ctx, x) + static_cast<int>(m.ImageDisplayLeft),
                      MmToDisplayPx(t.ctx, y) + static_cast<int>(m.ImageDisplayTop));
    }

    void MovePointer(QPoint at) {
        QWidget* client = area->viewport();
        QWidget* under = client->childAt(at);
        if (!under) under = client;
        const QPointF local = under->mapFrom(client, QPointF(at));
        QMouseEvent move(QEvent::MouseMove, local, under->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(under, &move);
        Settle();
    }

    TestContext t;
    QtImageCodec codec;
    std::unique_ptr<FrmMain> window;
    ImagingControlWidget* area = nullptr;
    ElementLayer* elements = nullptr;
};

TEST_F(WorkAreaLayersTest, TheLayersStackFromTheGuidelinesUpToTheLens) {
    ASSERT_NE(area, nullptr);
    ASSERT_NE(elements, nullptr);
    std::vector<WorkAreaLayer::Level> order;
    for (QObject* child : area->viewport()->children()) {
        if (auto* layer = qobject_cast<WorkAreaLayer*>(child)) order.push_back(layer->LayerLevel());
    }
    using L = WorkAreaLayer::Level;
    EXPECT_EQ(order, (std::vector<L>{L::UnderElements, L::Elements, L::DragFrames, L::Magnifier}));

    // A vertical and a horizontal guideline through an opaque green field.
    AddGuideline(t, GuideDirection::Vertical, 70);
    AddGuideline(t, GuideDirection::Horizontal, 65);
    const std::int16_t n = AddField(t, FieldKindCode::String, 40, 40, 70, 50);
    LayoutFieldModel& field = t.ctx.frmMain.LayoutField[n];
    field.BackStyle = 1;
    field.BackColor = 0x00FF00;
    field.DispString.clear();
    field.Redraw();
    Settle();
    const QRect place = elements->PlaceOf(field);
    ASSERT_FALSE(place.isEmpty());
    const QRect inside = place.adjusted(4, 4, -4, -4);
    const QPoint cross = MmAt(70, 65);
    ASSERT_TRUE(inside.contains(cross));
    ASSERT_TRUE(area->viewport()->rect().contains(place.adjusted(-40, -40, 40, 40)));

    // The field hides the guidelines where it lies; beside it they show.
    QImage shown = Shown();
    EXPECT_EQ(Count(shown, inside, IsGreen), inside.width() * inside.height());
    EXPECT_GT(Count(shown, QRect(cross.x() - 2, place.bottom() + 5, 5, 30), IsGuidelineBlue), 0);
    EXPECT_GT(Count(shown, QRect(place.right() + 5, cross.y() - 2, 30, 5), IsGuidelineBlue), 0);

    // A drag frame whose left edge runs down through the field shows over it.
    WorkFrameAreaModel& frame = t.ctx.frmMain.WorkFrameArea;
    const int frameLeft = place.center().x() + 30;
    frame.SetFrameKind(FrameKindCode::Band);
    frame.ZOrder(0);
    frame.SetLeft(static_cast<float>(frameLeft) * kTwipsPerPixelX);
    frame.SetTop(static_cast<float>(place.top() - 20) * kTwipsPerPixelY);
    frame.SetWidth(static_cast<float>(place.width()) * kTwipsPerPixelX);
    frame.SetHeight(static_cast<float>(place.height() + 40) * kTwipsPerPixelY);
    frame.SetVisible(true);
    shown = Shown();
    const QRect edge(frameLeft, inside.top(), 1, inside.height());
    EXPECT_GT(Count(shown, edge, IsBlack), inside.height() / 4) << "the frame's dashes over the field";

    // The lens over the field and the frame's edge shows the page alone:
    // what it shows does not change when the field or the frame goes.
    t.ctx.frmMain.ledWorkArea.StartMagnifier(200, 200, 300, 0x0000FF, 0x808080, true, 1, false, 0, false, true);
    const QPoint pointer(frameLeft - 20, place.center().y());
    MovePointer(pointer);
    const QRect lens = QRect(pointer - QPoint(95, 95), QSize(190, 190)) & area->viewport()->rect();
    const QImage withAll = Shown();
    EXPECT_EQ(Count(withAll, QRect(pointer - QPoint(15, 15), QSize(30, 30)), IsGreen), 0);
    frame.SetVisible(false);
    field.SetVisible(false);
    const QImage withNeither = Shown();
    EXPECT_EQ(withAll.copy(lens), withNeither.copy(lens)) << "the lens hides the layers under it";
    EXPECT_NE(withAll, withNeither) << "beyond the lens the frame showed";
}

// Records every region painted on the work area's client and its layers.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* client) : client_(client) {
        client->installEventFilter(this);
        for (QWidget* layer : client->findChildren<WorkAreaLayer*>(Qt::FindDirectChildrenOnly)) {
            layer->installEventFilter(this);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QPoint at = static_cast<QWidget*>(watched)->mapTo(client_, QPoint(0, 0));
            painted += static_cast<QPaintEvent*>(event)->region().translated(at);
        }
        return false;
    }
    QRegion painted;

private:
    QWidget* client_;
};

// The program shows every field again (RefreshField) after many commands
// that leave the zoom as it is: with nothing changed, nothing is painted.
TEST_F(WorkAreaLayersTest, ShowingTheSameLayoutAgainPaintsNothing) {
    for (int i = 0; i < 20; ++i) {
        AddField(t, i % 2 == 0 ? FieldKindCode::String : FieldKindCode::Rectangle, 10 + (i % 5) * 35,
                 10 + (i / 5) * 25, 30, 20);
    }
    AddGuideline(t, GuideDirection::Vertical, 70);
    Settle();
    PaintRecorder recorder(area->viewport());
    ASSERT_TRUE(RefreshField(t.ctx));
    Settle();
    EXPECT_TRUE(recorder.painted.isEmpty()) << recorder.painted.boundingRect().width() << "x"
                                            << recorder.painted.boundingRect().height();
}

// The user scrolls the work area with fields and guidelines on it, and the
// program sends the view back to the page's corner (as after a load): each
// scroll step paints only the strip it uncovers, and the view sent back
// shows what a full paint draws, the program's own handlers placing the
// fields and guidelines again after each paint.
TEST_F(WorkAreaLayersTest, ScrollStepsPaintTheirStripAndTheViewSentBackShowsWhatAFullPaintDraws) {
    // The status bar on, and the work area laid out beside it as the
    // program lays it out: nothing lies over the work area.
    t.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Statusbar).SetState(1);
    window->resize(700, 600);
    ZoomTo(t, 100);
    Settle();
    ASSERT_TRUE(RedrawWorkArea(t.ctx));
    Settle();
    for (int i = 0; i < 30; ++i) {
        AddField(t, i % 3 == 0 ? FieldKindCode::String : i % 3 == 1 ? FieldKindCode::Circle : FieldKindCode::Rectangle,
                 10 + (i % 5) * 38, 10 + (i / 5) * 45, 30, 20);
    }
    AddGuideline(t, GuideDirection::Vertical, 70);
    AddGuideline(t, GuideDirection::Horizontal, 120);
    Settle();
    const ImagingControlModel& model = t.ctx.frmMain.ledWorkArea;
    const auto fresh = [&] {
        return area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QScrollBar* down = area->verticalScrollBar();
    QScrollBar* across = area->horizontalScrollBar();
    ASSERT_GT(down->maximum(), 100);
    const QRect client = area->viewport()->rect();
    for (int i = 0; i < 3; ++i) {
        for (QScrollBar* bar : {down, across}) {
            const QPoint before(static_cast<int>(model.ImageDisplayLeft), static_cast<int>(model.ImageDisplayTop));
            PaintRecorder step(area->viewport());
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            Settle();
            const QPoint by = QPoint(static_cast<int>(model.ImageDisplayLeft), static_cast<int>(model.ImageDisplayTop)) - before;
            ASSERT_NE(by, QPoint());
            EXPECT_EQ(step.painted, QRegion(client) - client.translated(by)) << "a step paints the strip it uncovers";
        }
    }
    ASSERT_LT(model.ImageDisplayTop, -40);
    ASSERT_LT(model.ImageDisplayLeft, -40);
    // The shifted pixels and the strips drawn beside them make the picture a
    // full paint makes: the guidelines' dashes keep their place on the page.
    EXPECT_EQ(Shown(), fresh()) << "after the scroll steps";

    ImagingControlModel& workArea = t.ctx.frmMain.ledWorkArea;
    workArea.ImageDisplayLeft = 0;
    workArea.ImageDisplayTop = 0;
    workArea.ForceRepaint();
    const QImage shown = Shown();
    EXPECT_EQ(t.ctx.frmMain.workAreaEvents.LastDisplayTop, 0) << "the program placed everything again";
    EXPECT_EQ(shown, fresh()) << "sent back";
}

}  // namespace
