#include "mainwindow/FrmMain.h"

#include "common/ToolIds.h"
#include "editor/PointerDisplay.h"
#include "editor/Rulers.h"
#include "editor/ViewBars.h"
#include "fakes/TestContext.h"
#include "fakes/WorkAreaSetup.h"
#include "mainwindow/FrmMainClient.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/PictureBoxWidget.h"
#include "platform/controls/widgets/StatusBarWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kBlack = 0xFF000000;

class FrmMainClientTest : public ::testing::Test {
protected:
    FrmMainClientTest() : window(t.ctx) {
        window.resize(900, 700);
        window.show();
        QApplication::processEvents();
        client = qobject_cast<FrmMainClient*>(window.centralWidget());
    }

    void SetTool(const QString& id, std::int16_t state) {
        t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id).SetState(state);
    }
    // The rulers on, over a page.
    void RulersOn() {
        ShowBlankPage(t);
        SetTool(ToolId::Ruler, 1);
        ASSERT_TRUE(ShowRuler(t.ctx, true));
        ASSERT_TRUE(RedrawWorkArea(t.ctx));
    }
    // A base image of `dpi` at `zoom` percent, scrolled to (left, top).
    void Scale(double dpi, double zoom, float left = 0, float top = 0) {
        t.ctx.editor.baseImage.DotsPerMm = dpi * 0.03937007874015748;
        t.ctx.editor.view.DisplayScale = zoom / 100 / (dpi / 96);
        t.ctx.frmMain.ledWorkArea.ImageDisplayLeft = left;
        t.ctx.frmMain.ledWorkArea.ImageDisplayTop = top;
        ASSERT_TRUE(DrawRuler(t.ctx));
    }
    // Which of the rows of column x of the horizontal ruler are black.
    static int BlackRowsAt(const QImage& ruler, int x) {
        int black = 0;
        for (int y = 0; y < ruler.height(); ++y) black += ruler.pixel(x, y) == kBlack ? 1 : 0;
        return black;
    }
    // Which of the columns of row y of the vertical ruler are black.
    static int BlackColumnsAt(const QImage& ruler, int y) {
        int black = 0;
        for (int x = 0; x < ruler.width(); ++x) black += ruler.pixel(x, y) == kBlack ? 1 : 0;
        return black;
    }
    static bool HasInk(const QImage& image, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) return true;
            }
        }
        return false;
    }

    static void Settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // What the window shows of a widget now, as its backing store holds it
    // (not painted afresh).
    static QImage Shown(QWidget* widget) {
        const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
        return widget->screen()
            ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The columns (or rows) of a ruler that differ from its plain picture;
    // each is given as its number when it is wholly in the pointer mark's
    // colour, as -1000 less its number otherwise.
    static std::vector<int> MarkedLines(const QImage& shown, const QImage& plain, bool columns) {
        std::vector<int> marked;
        const int lines = columns ? shown.width() : shown.height();
        const int length = columns ? shown.height() : shown.width();
        for (int i = 0; i < lines; ++i) {
            int mark = 0, changed = 0;
            for (int j = 0; j < length; ++j) {
                const QPoint p = columns ? QPoint(i, j) : QPoint(j, i);
                mark += shown.pixel(p) == PictureBoxWidget::kPointerMarkColour ? 1 : 0;
                changed += shown.pixel(p) != plain.pixel(p) ? 1 : 0;
            }
            if (changed > 0) marked.push_back(mark == length ? i : -1000 - i);
        }
        return marked;
    }
    static std::vector<int> MarkedColumns(const QImage& shown, const QImage& plain) {
        return MarkedLines(shown, plain, true);
    }
    static std::vector<int> MarkedRows(const QImage& shown, const QImage& plain) {
        return MarkedLines(shown, plain, false);
    }
    // The region a widget painted since the last Clear.
    struct PaintRegions : QObject {
        explicit PaintRegions(QWidget* widget) { widget->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
        void Clear() { region = QRegion(); }
        QRegion region;
    };

    TestContext t;
    FrmMain window;
    FrmMainClient* client = nullptr;
};

// The client keeps the window's inner size, and a resize lays the rulers,
// the work area and the status bar out.
TEST_F(FrmMainClientTest, AResizeLaysTheClientOut) {
    ASSERT_NE(client, nullptr);
    SetTool(ToolId::Statusbar, 1);
    RulersOn();
    window.resize(1000, 760);
    QApplication::processEvents();
    EXPECT_EQ(t.ctx.frmMain.window.ScaleWidth, client->width());
    EXPECT_EQ(t.ctx.frmMain.window.ScaleHeight, client->height());
    const QRect area = client->WorkArea()->geometry();
    EXPECT_EQ(area, QRect(19, 19, client->width() - 20, client->height() - 19 - 24));
    EXPECT_EQ(client->RulerX()->geometry(), QRect(19, 1, area.width(), 17));
    EXPECT_EQ(client->RulerY()->geometry(), QRect(1, 19, 17, area.height()));
    EXPECT_TRUE(client->RulerX()->isVisible());
    const QRect bar = client->StatusBar()->geometry();
    EXPECT_EQ(bar.bottom(), client->height() - 1);
    EXPECT_EQ(bar.height(), 22);
    EXPECT_GT(bar.top(), area.bottom());
    EXPECT_TRUE(client->StatusBar()->isVisible());

    // Rulers and status bar off: the work area takes their room.
    SetTool(ToolId::Ruler, 0);
    SetTool(ToolId::Statusbar, 0);
    ASSERT_TRUE(ShowRuler(t.ctx, true));
    ASSERT_TRUE(ShowStatusBar(t.ctx, true));
    ASSERT_TRUE(RedrawWorkArea(t.ctx));
    QApplication::processEvents();
    EXPECT_EQ(client->WorkArea()->geometry(), QRect(1, 1, client->width() - 2, client->height() - 2));
    EXPECT_FALSE(client->RulerX()->isVisible());
    EXPECT_FALSE(client->RulerY()->isVisible());
    EXPECT_FALSE(client->StatusBar()->isVisible());
}

// The ticks on the screen: 17 pixels long every 10 mm at 100 %, every 50 mm
// at 25 %, following the scroll; labels beside the long ticks.
TEST_F(FrmMainClientTest, TheRulersShowTheirTicksAtEachZoomAndOrigin) {
    RulersOn();
    struct Case {
        double zoom;
        float left, top;
        std::vector<int> ticks;    // columns of the horizontal ruler with a tick
        std::vector<int> noTicks;  // columns without
        int firstRow;              // the first tick row of the vertical ruler
    } cases[] = {
        {100, 0, 0, {0, 38, 76, 378}, {19, 57}, 0},
        {25, 0, 0, {0, 47, 94}, {9, 38, 76}, 0},
        {100, -100, -40, {13, 51}, {0, 38}, 36},
        {50, -30, 0, {64}, {0, 8, 46}, 0},  // 1.89 px/mm: every 50 mm, the first at 50
    };
    for (const Case& c : cases) {
        Scale(200, c.zoom, c.left, c.top);
        const QImage x = client->RulerX()->Render();
        const QImage y = client->RulerY()->Render();
        ASSERT_EQ(x.height(), 17);
        for (const int at : c.ticks) {
            EXPECT_EQ(BlackRowsAt(x, at), 17) << c.zoom << "% at " << at;
            EXPECT_TRUE(HasInk(x, QRect(at + 2, 0, 6, 8))) << c.zoom << "% label at " << at;
        }
        for (const int at : c.noTicks) EXPECT_EQ(BlackRowsAt(x, at), 0) << c.zoom << "% at " << at;
        EXPECT_EQ(BlackColumnsAt(y, c.firstRow), 17) << c.zoom;
        EXPECT_EQ(BlackColumnsAt(y, c.firstRow + 19), 0) << c.zoom;  // past the label
    }
}

TEST_F(FrmMainClientTest, FineAndMiddleTicks) {
    RulersOn();
    t.ctx.editor.baseImage.DotsPerMm = 10;
    t.ctx.editor.view.DisplayScale = 0.5;  // 5 px/mm
    ASSERT_TRUE(DrawRuler(t.ctx));
    QImage x = client->RulerX()->Render();
    // Long at 0 and 50, middle at 25, fine at 5, 10 ... 45: counted from
    // the bottom, as long as the tick.
    EXPECT_EQ(BlackRowsAt(x, 50), 17);
    EXPECT_EQ(BlackRowsAt(x, 25), 12);
    EXPECT_EQ(BlackRowsAt(x, 5), 9);
    EXPECT_EQ(x.pixel(5, 16), kBlack);
    EXPECT_NE(x.pixel(5, 7), kBlack);
    EXPECT_EQ(BlackRowsAt(x, 12), 0);

}

// The pointer marks as the screen shows them: a column across the top ruler
// and a row across the left one where the pointer is, under each zoom and
// scroll position; moved, only the strips they leave and enter repaint, and
// taken away they leave the rulers as they were.
TEST_F(FrmMainClientTest, ThePointerMarksFollowThePointerAndLeaveNoTrace) {
    RulersOn();
    PictureBoxWidget* rulerX = client->RulerX();
    PictureBoxWidget* rulerY = client->RulerY();
    PaintRegions paintsX(rulerX), paintsY(rulerY);
    struct Case {
        double zoom;
        float left, top;  // the display origin
        QPoint pointer;   // display pixels
        int column, row;  // where the marks show
    } cases[] = {
        {100, 0, 0, {100, 50}, 100, 50},
        {25, -120, -40, {300, 90}, 180, 50},
        {100, -30.5f, -10.5f, {100, 60}, 70, 50},  // 69.5 and 49.5: to the even pixel
        {50, -31.5f, 0, {100, 7}, 68, 7},          // 68.5
    };
    for (const Case& c : cases) {
        Scale(200, c.zoom, c.left, c.top);
        Settle();
        const QImage plainX = Shown(rulerX), plainY = Shown(rulerY);
        ASSERT_EQ(plainX.height(), 17);

        ASSERT_TRUE(DrawGuideLine(t.ctx, true, c.pointer.x(), c.pointer.y()));
        Settle();
        QImage x = Shown(rulerX), y = Shown(rulerY);
        EXPECT_EQ(MarkedColumns(x, plainX), std::vector<int>{c.column}) << c.zoom << "% at " << c.left;
        EXPECT_EQ(MarkedRows(y, plainY), std::vector<int>{c.row}) << c.zoom << "% at " << c.top;

        // The pointer moves on: the old mark goes, the new one comes, and
        // nothing else of the rulers is painted again.
        paintsX.Clear();
        paintsY.Clear();
        ASSERT_TRUE(DrawGuideLine(t.ctx, true, c.pointer.x() + 200, c.pointer.y() + 100));
        Settle();
        x = Shown(rulerX);
        y = Shown(rulerY);
        EXPECT_EQ(MarkedColumns(x, plainX), std::vector<int>{c.column + 200}) << c.zoom;
        EXPECT_EQ(MarkedRows(y, plainY), std::vector<int>{c.row + 100}) << c.zoom;
        EXPECT_EQ(paintsX.region, QRegion(c.column, 0, 1, 17) + QRegion(c.column + 200, 0, 1, 17)) << c.zoom;
        EXPECT_EQ(paintsY.region, QRegion(0, c.row, 17, 1) + QRegion(0, c.row + 100, 17, 1)) << c.zoom;

        // The pointer leaves the work area: no trace.
        ASSERT_TRUE(DrawGuideLine(t.ctx, false, 0, 0));
        Settle();
        EXPECT_EQ(Shown(rulerX), plainX) << c.zoom;
        EXPECT_EQ(Shown(rulerY), plainY) << c.zoom;
        // Again, with nothing on the rulers: nothing repaints.
        paintsX.Clear();
        ASSERT_TRUE(DrawGuideLine(t.ctx, false, 0, 0));
        Settle();
        EXPECT_TRUE(paintsX.region.isEmpty());
    }

    // A scroll with the marks shown: they stay at the pointer's place in
    // the image, and the rulers drawn afresh keep no mark where they were.
    Scale(200, 100, -40, -20);
    Settle();
    const QImage scrolledX = Shown(rulerX), scrolledY = Shown(rulerY);
    Scale(200, 100, 0, 0);
    ASSERT_TRUE(DrawGuideLine(t.ctx, true, 150, 80));
    Scale(200, 100, -40, -20);
    Settle();
    EXPECT_EQ(MarkedColumns(Shown(rulerX), scrolledX), std::vector<int>{110});
    EXPECT_EQ(MarkedRows(Shown(rulerY), scrolledY), std::vector<int>{60});
}

TEST_F(FrmMainClientTest, TheStatusBarShowsItsPanelsAndAClickOnARulerIsRaised) {
    t.ctx.frmMain.sbStatusBar.SetPanelText(3, QStringLiteral("200x200(dpi)"));
    StatusBarWidget* bar = client->StatusBar();
    const QImage shown = bar->grab().toImage();
    EXPECT_TRUE(HasInk(shown, bar->PanelRect(3).adjusted(4, 4, -4, -4)));
    EXPECT_FALSE(HasInk(shown, bar->PanelRect(2).adjusted(4, 4, -4, -4)));
    // The file name's panel takes the rest of the bar.
    EXPECT_GT(bar->PanelRect(5).width(), bar->width() / 3);
    EXPECT_LT(bar->PanelRect(5).right(), bar->width());

    // The pointer's position changes at every move: only its panel is
    // painted again, and the bar then shows what a whole paint shows.
    Settle();
    PaintRegions paints(bar);
    t.ctx.frmMain.sbStatusBar.SetPanelText(1, QStringLiteral("(12,34)"));
    Settle();
    EXPECT_EQ(paints.region, QRegion(bar->PanelRect(1)));
    EXPECT_TRUE(HasInk(Shown(bar), bar->PanelRect(1).adjusted(4, 4, -4, -4)));
    EXPECT_EQ(Shown(bar), bar->grab().toImage().convertToFormat(QImage::Format_RGB32));

    RulersOn();
    int clicks = 0;
    t.ctx.frmMain.RulerX.Click = [&] { ++clicks; };
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(client->RulerX(), &release);
    EXPECT_EQ(clicks, 1);
}

// Counts the paints of a set of widgets.
class PaintCounter : public QObject {
public:
    void Watch(QWidget* widget, bool withChildren = true) {
        widget->installEventFilter(this);
        if (!withChildren) return;
        for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

// The window's Refresh, which the program asks for with every layout of
// the client, has the client repainted by the event loop, once however
// often it was asked in one command (an Open lays the client out several
// times), and leaves the work area with its fields alone: it repaints what
// changes on it itself.
TEST_F(FrmMainClientTest, TheWindowsRefreshRepaintsOnceFromTheEventLoopAndLeavesTheWorkAreaAlone) {
    RulersOn();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    PaintCounter workArea, surface;
    workArea.Watch(client->WorkArea());
    surface.Watch(client, false);
    t.ctx.frmMain.window.Refresh();
    ASSERT_TRUE(RedrawWorkArea(t.ctx));
    ASSERT_TRUE(RedrawWorkArea(t.ctx));
    EXPECT_EQ(surface.paints, 0) << "not in the middle of the command";
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(surface.paints, 1);
    EXPECT_EQ(workArea.paints, 0);
}

}  // namespace
