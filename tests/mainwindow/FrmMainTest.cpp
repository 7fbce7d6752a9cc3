#include "mainwindow/FrmMain.h"

#include "editor/Rulers.h"
#include "fakes/TestContext.h"

#include "platform/controls/widgets/ImagingControlWidget.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QContextMenuEvent>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class FrmMainTest : public ::testing::Test {
protected:
    FrmMainTest() : window(t.ctx) {
        window.show();
        toolbar().events.ToolClick = [this](Tool& tool) { clicks << tool.ID(); };
    }

    ToolbarModel& toolbar() { return t.ctx.frmMain.SSActiveToolBars1; }

    // Sends a context-menu request at a point of the window and tells which
    // menu the toolbar control was asked to pop up.
    QString PopupAt(QPoint at) {
        QString shown;
        const auto view = toolbar().popupRequested;
        toolbar().popupRequested = [&](Tool& menu, float, float) { shown = menu.ID(); };
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, window.mapToGlobal(at));
        QApplication::sendEvent(&window, &event);
        toolbar().popupRequested = view;
        return shown;
    }

    TestContext t;
    FrmMain window;
    QStringList clicks;
};

TEST_F(FrmMainTest, ShowsTheMenuBarAndTheSixToolbarsOfTheDesignLayout) {
    ASSERT_NE(window.menuBar(), nullptr);
    QStringList menus;
    for (QAction* menu : window.menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, QStringList({"ﾌｧｲﾙ(&F)", "編集(&E)", "表示(&V)", "ﾌｨｰﾙﾄﾞ(&D)", "ﾂｰﾙ(&T)", "ﾍﾙﾌﾟ(&H)"}));

    QStringList bars;
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (bar->isVisible()) bars << bar->windowTitle();
    }
    bars.sort();
    QStringList expected{"標準", "ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 共通", "ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字", "ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 画像",
                         "ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 図形", "ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ ｽﾀﾝﾌﾟ"};
    expected.sort();
    EXPECT_EQ(bars, expected);
    // The work area lies below the bars.
    QToolBar* stamp = window.findChild<QToolBar*>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ ｽﾀﾝﾌﾟ");
    ASSERT_NE(stamp, nullptr);
    EXPECT_GE(window.centralWidget()->geometry().top(), stamp->geometry().bottom());
}

// Ctrl+S anywhere in the window is a click on the Save tool, refused with it
// while the tool is disabled.
TEST_F(FrmMainTest, CtrlSClicksTheSaveTool) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* area = window.findChild<ImagingControlWidget*>();
    ASSERT_NE(area, nullptr);
    area->viewport()->setFocus();
    QTest::keyClick(area->viewport(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(area->viewport(), Qt::Key_S);
    EXPECT_EQ(clicks, QStringList{"ID_Save"});

    toolbar().Tools().Item("ID_Save").SetEnabled(false);
    QTest::keyClick(area->viewport(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(clicks, QStringList{"ID_Save"});
}

// A button released over the window's own surface, outside its controls,
// leaves no toolbar menu counted as open, whichever the button.
TEST_F(FrmMainTest, AReleaseOnTheWindowItselfCountsNoMenuOpen) {
    ASSERT_TRUE(RedrawWorkArea(t.ctx));  // the work area 1 pixel in from the client's edges
    QWidget* client = window.centralWidget();
    const QPoint bare(0, 0);
    ASSERT_EQ(client->childAt(bare), nullptr);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        t.ctx.frmMain.ToolMenuOpen = true;
        QTest::mouseClick(client, button, {}, bare);
        EXPECT_FALSE(t.ctx.frmMain.ToolMenuOpen) << button;
    }
}

// The window's place at start comes from "EditorInfo.ini": a rectangle kept
// maximised, minimised or on a screen that has gone opens on this screen,
// shown normally and whole.
TEST(FrmMainPlacement, AKeptRectangleOpensWholeOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const auto twips = [](int pixels) { return QString::number(pixels * 15); };
    struct Case {
        const char* name;
        QRect kept;  // pixels
    };
    const Case cases[] = {
        {"maximised", area.adjusted(-8, -8, 8, 8)},
        {"minimised", QRect(-32000, -32000, 160, 28)},
        {"on a screen that has gone", QRect(area.right() + 500, 100, 400, 300)},
    };
    for (const Case& c : cases) {
        TestContext t;
        QDir(t.dir.path()).mkpath("TEMP");
        t.WriteFile("EditorInfo.ini", "[Editor]\r\nPosX=" + twips(c.kept.x()) + "\r\nPosY=" + twips(c.kept.y()) +
                                          "\r\nWidth=" + twips(c.kept.width()) + "\r\nHeight=" +
                                          twips(c.kept.height()) + "\r\n");
        FrmMain window(t.ctx);
        ASSERT_EQ(window.FormLoad(), LoadOutcome::Loaded) << c.name;
        EXPECT_TRUE(area.contains(window.geometry())) << c.name;
        EXPECT_GE(window.width(), std::min(400, area.width())) << c.name;
        EXPECT_GE(window.height(), std::min(300, area.height())) << c.name;
        EXPECT_FALSE(window.isMinimized() || window.isMaximized()) << c.name;
    }
}

// The rectangle the window had at exit is kept in twips (15 a pixel) and is
// where the next start places it: closing and starting again does not move
// the window.
TEST(FrmMainPlacement, TheWindowOpensWhereItWasClosed) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed(area.x() + 48, area.y() + 36, std::min(640, area.width() - 96),
                       std::min(480, area.height() - 72));
    TestContext t;
    QDir(t.dir.path()).mkpath("TEMP");
    {
        FrmMain window(t.ctx);
        ASSERT_EQ(window.FormLoad(), LoadOutcome::Loaded);
        window.show();
        window.setGeometry(placed);
        ASSERT_EQ(window.geometry(), placed);
        ASSERT_TRUE(window.close());
    }
    const QByteArray kept = t.ReadBytes("EditorInfo.ini");
    const auto key = [](const char* name, int pixels) {
        return QByteArray(name) + "=" + QByteArray::number(pixels * 15) + "\r\n";
    };
    EXPECT_TRUE(kept.contains(key("PosX", placed.x()))) << kept.constData();
    EXPECT_TRUE(kept.contains(key("PosY", placed.y()))) << kept.constData();
    EXPECT_TRUE(kept.contains(key("Width", placed.width()))) << kept.constData();
    EXPECT_TRUE(kept.contains(key("Height", placed.height()))) << kept.constData();

    TestContext next;
    next.ctx.frmMain.WorkFolderName = t.dir.path();
    FrmMain again(next.ctx);
    ASSERT_EQ(again.FormLoad(), LoadOutcome::Loaded);
    EXPECT_EQ(again.geometry(), placed);
}

TEST_F(FrmMainTest, ARightClickOnTheWorkAreaPopsUpTheContextMenu) {
    auto* area = window.findChild<ImagingControlWidget*>();
    ASSERT_NE(area, nullptr);
    const auto rightClick = [&] {
        QString shown;
        const auto view = toolbar().popupRequested;
        toolbar().popupRequested = [&](Tool& menu, float, float) { shown = menu.ID(); };
        QTest::mouseClick(area->viewport(), Qt::RightButton, {}, area->viewport()->rect().center());
        toolbar().popupRequested = view;
        return shown;
    };
    EXPECT_EQ(rightClick(), "ID_mnuPopup");
    EXPECT_FALSE(t.ctx.frmMain.ToolMenuOpen);
    // The context-menu request itself opens nothing more on the work area.
    EXPECT_EQ(PopupAt(area->mapTo(&window, area->rect().center())), "");
    // Over the bars the window's own menu of its bars opens instead.
    QToolBar* standard = window.findChild<QToolBar*>("標準");
    EXPECT_EQ(PopupAt(standard->geometry().center()), "");
    // A layout without the context menu shows nothing.
    toolbar().Clear();
    EXPECT_EQ(rightClick(), "");
    EXPECT_TRUE(clicks.isEmpty());
}

}  // namespace
