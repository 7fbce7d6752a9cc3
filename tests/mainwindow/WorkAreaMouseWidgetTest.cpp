// The work area's mouse end to end: the real main window, the sample base
// image and the user's mouse and keys sent through QTest.

#include "mainwindow/FrmMain.h"

#include "common/FieldKind.h"
#include "common/ToolIds.h"
#include "editor/BaseImage.h"
#include "editor/Rulers.h"
#include "fakes/TestContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "layoutfile/LayoutFormat.h"
#include "layoutfile/LayoutWriter.h"
#include "mainwindow/EditCommands.h"
#include "mainwindow/FrmMainClient.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/Guidelines.h"
#include "platform/controls/CursorCodes.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CodePage.h"

#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/PictureBoxWidget.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::int16_t>;

// The sections of a written layout, each with its keys and values.
using Sections = QMap<QString, QMap<QString, QString>>;
Sections ReadSections(const QByteArray& bytes) {
    Sections sections;
    QString current;
    for (const QString& line : CodePage::FromSystem(bytes).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2);
            sections[current];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0) sections[current].insert(line.left(eq), line.mid(eq + 1));
    }
    return sections;
}

// The pointer over the work area's viewport: each event goes to the widget
// under the pointer (a field element or the viewport), and from a press to
// its release to the widget that took the press, as Qt delivers them.
class Pointer {
public:
    explicit Pointer(QWidget* viewport) : viewport_(viewport) {}

    void Move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers mods = {}) {
        QWidget* w = pressed_ ? pressed_ : Under(at);
        const QPointF local = w->mapFrom(viewport_, at);
        QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, buttons, mods);
        QApplication::sendEvent(w, &move);
    }
    void Press(QPoint at, Qt::KeyboardModifiers mods = {}) {
        pressed_ = Under(at);
        QTest::mousePress(pressed_, Qt::LeftButton, mods, pressed_->mapFrom(viewport_, at));
    }
    void Release(QPoint at, Qt::KeyboardModifiers mods = {}) {
        QWidget* w = pressed_ ? pressed_ : Under(at);
        QTest::mouseRelease(w, Qt::LeftButton, mods, w->mapFrom(viewport_, at));
        pressed_ = nullptr;
    }
    // Hover at the start, press, three steps and the release.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
        Move(from, Qt::NoButton, mods);
        Press(from, mods);
        for (int step = 1; step <= 3; ++step) Move(from + (to - from) * step / 3, Qt::LeftButton, mods);
        Release(to, mods);
    }
    void Click(QPoint at) {
        Move(at);
        Press(at);
        Release(at);
    }

private:
    QWidget* Under(QPoint at) {
        QWidget* w = viewport_->childAt(at);
        return w ? w : viewport_;
    }

    QWidget* viewport_;
    QWidget* pressed_ = nullptr;
};

class WorkAreaMouseWidgetTest : public ::testing::Test {
protected:
    WorkAreaMouseWidgetTest() {
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
        window = std::make_unique<FrmMain>(t.ctx);
        window->resize(1280, 1100);
        window->show();
        area = window->findChild<ImagingControlWidget*>();
        const QString sample = QStringLiteral(VELMORA_SAMPLES "/TIFF/sample.tif");
        EXPECT_EQ(t.ctx.frmMain.ledWorkArea.Load(sample, 0, 0, -1), 0);
        EXPECT_TRUE(ShowBaseImage(t.ctx, sample, false));
        SetUpWorkArea(t, 50, t.ctx.frmMain.ledWorkArea.BitmapXRes);
        // With the rulers, which show the scale and where the pointer is.
        ToolNamed(ToolId::Ruler).SetState(1);
        EXPECT_TRUE(ShowRuler(t.ctx, true));
        EXPECT_TRUE(RedrawWorkArea(t.ctx));
        t.ctx.frmMain.workAreaEvents.WorkAreaReady = true;
        QApplication::processEvents();
        pointer = std::make_unique<Pointer>(area->viewport());
    }
    ~WorkAreaMouseWidgetTest() override { t.ctx.frmMain.ledWorkArea.SetCodec(nullptr); }

    // A display position (pixels from the image's top-left corner) in the
    // viewport.
    QPoint At(int x, int y) const {
        const ImagingControlModel& m = t.ctx.frmMain.ledWorkArea;
        return QPoint(x + static_cast<int>(m.ImageDisplayLeft), y + static_cast<int>(m.ImageDisplayTop));
    }
    QPoint MmAt(int xMm, int yMm) { return At(MmToDisplayPx(t.ctx, xMm), MmToDisplayPx(t.ctx, yMm)); }
    FieldSlot& Slot(std::int16_t n) { return t.ctx.fields.FieldTable.at(static_cast<std::size_t>(n)); }
    LayoutFieldModel& E(std::int16_t n) { return t.ctx.frmMain.LayoutField[n]; }
    QPoint CentreOf(std::int16_t n) {
        const FieldSlot& s = Slot(n);
        return At(s.ShowLeft + s.ShowWidth / 2, s.ShowTop + s.ShowHeight / 2);
    }
    QPoint HandleOf(std::int16_t n, int code) {
        const HandleZone& z = t.ctx.editor.mouse.FieldHandleZones.at(static_cast<std::size_t>(n))[code];
        EXPECT_TRUE(z.Present());
        return At((*z.Left + *z.Right) / 2, (*z.Top + *z.Bottom) / 2);
    }
    Fields Selected() {
        Fields list;
        std::int16_t count = 0;
        EXPECT_TRUE(GetTrgField(t.ctx, true, list, count, false));
        return list;
    }
    Fields Used() {
        Fields list;
        std::int16_t count = 0;
        EXPECT_TRUE(GetTrgField(t.ctx, false, list, count, true));
        return list;
    }
    Tool& ToolNamed(const QString& id) { return t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id); }
    // A new-field tool clicked down, as the toolbar dispatch runs it.
    void PressTool(const QString& id, void (*command)(EditorContext&)) {
        ToolNamed(id).SetState(1);
        t.ctx.editor.mouse.VagueEditMode = VagueEditMode::Idle;
        command(t.ctx);
    }
    // The one field drawn last: the only selected one.
    std::int16_t Drawn() {
        const Fields sel = Selected();
        EXPECT_EQ(sel.size(), 1u);
        return sel.empty() ? -1 : sel.front();
    }

    TestContext t;
    QtImageCodec codec;
    std::unique_ptr<FrmMain> window;
    QAbstractScrollArea* area = nullptr;
    std::unique_ptr<Pointer> pointer;
};

TEST_F(WorkAreaMouseWidgetTest, DrawSelectMoveResizeSnapDeleteUndoAndWrite) {
    // A field of each kind, drawn with the mouse (the picture of the image
    // field comes from its file dialog).
    struct Draw {
        const QString* tool;
        void (*command)(EditorContext&);
        int kind;
        QPoint from, to;  // millimetres
    };
    const Draw draws[] = {
        {&ToolId::NewStr, mnuFieldNewStr_Click, FieldKindCode::String, {10, 10}, {60, 25}},
        {&ToolId::NewLin, mnuFieldNewLin_Click, FieldKindCode::Line, {10, 40}, {60, 40}},
        {&ToolId::NewSqr, mnuFieldNewSqr_Click, FieldKindCode::Rectangle, {10, 60}, {40, 80}},
        {&ToolId::NewCrc, mnuFieldNewCrc_Click, FieldKindCode::Circle, {50, 60}, {80, 90}},
        {&ToolId::NewStp, mnuFieldNewStp_Click, FieldKindCode::Stamp, {100, 10}, {130, 40}},
    };
    std::vector<std::int16_t> made;
    for (const Draw& d : draws) {
        PressTool(*d.tool, d.command);
        pointer->Drag(MmAt(d.from.x(), d.from.y()), MmAt(d.to.x(), d.to.y()));
        const std::int16_t n = Drawn();
        ASSERT_GE(n, 0);
        EXPECT_EQ(E(n).FieldKind, d.kind);
        EXPECT_NEAR(E(n).PosX, d.from.x(), 1) << d.kind;
        EXPECT_NEAR(E(n).PosY, d.from.y(), 1) << d.kind;
        EXPECT_EQ(ToolNamed(*d.tool).State(), 0);
        made.push_back(n);
    }
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.setDotsPerMeterX(7874);
    picture.setDotsPerMeterY(7874);
    const QString picturePath = t.Path(QStringLiteral("picture.bmp"));
    ASSERT_TRUE(picture.save(picturePath, "BMP"));
    t.fileDialog->Choose(picturePath);
    PressTool(ToolId::NewImg, mnuFieldNewImg_Click);
    const std::int16_t image = Drawn();
    ASSERT_GE(image, 0);
    EXPECT_EQ(E(image).FieldKind, FieldKindCode::Image);
    EXPECT_EQ(Used().size(), 6u);

    // Rubber band around the string field and the line.
    pointer->Drag(MmAt(5, 5), MmAt(70, 48));
    EXPECT_EQ(Selected(), (Fields{made[0], made[1]}));

    // Move the rectangle 20 mm right and 10 mm down by its body.
    const std::int16_t rect = made[2];
    pointer->Click(CentreOf(rect));
    EXPECT_EQ(Selected(), Fields{rect});
    const QPoint c = CentreOf(rect);
    pointer->Drag(c, c + (MmAt(30, 20) - MmAt(10, 10)));
    EXPECT_EQ(E(rect).PosX, 30);
    EXPECT_EQ(E(rect).PosY, 70);

    // Resize it by its bottom-right handle, 10 mm wider and higher.
    const QPoint corner = HandleOf(rect, HandleCode::BottomRight);
    pointer->Move(corner);
    EXPECT_EQ(t.ctx.frmMain.ledWorkArea.MousePointer, CursorCode::SizeNWSE);
    pointer->Drag(corner, corner + (MmAt(20, 20) - MmAt(10, 10)));
    // The handle's centre lies a pixel or two inside the corner.
    EXPECT_NEAR(E(rect).FieldWidth, 40, 1);
    EXPECT_NEAR(E(rect).FieldHeight, 30, 1);

    // A vertical guideline at 100 mm; the circle moved to a hair left of it
    // snaps its left edge onto it.
    std::int16_t guide = -1;
    ASSERT_TRUE(MakeNewGuideline(t.ctx, GuideDirection::Vertical));
    for (std::int16_t g = 0; g < t.ctx.overlays.GuidelineLimit; ++g) {
        if (GuidelineAt(t.ctx, g).Used()) guide = g;
    }
    ASSERT_GE(guide, 0);
    const std::int32_t guidePos = GuidelineAt(t.ctx, guide).Pos;
    const std::int16_t circle = made[3];
    pointer->Click(CentreOf(circle));
    const QPoint cc = CentreOf(circle);
    const int dx = GuidelineAt(t.ctx, guide).ScreenPos - Slot(circle).ShowLeft - 1;
    pointer->Drag(cc, cc + QPoint(dx, 0));
    EXPECT_EQ(E(circle).PosX, guidePos);
    EXPECT_EQ(Slot(circle).VGuideNo, guide);

    // A vague area drawn with its tool, then widened by its right handle.
    ToolNamed(ToolId::NewVagueArea).SetState(1);
    t.ctx.editor.mouse.VagueEditMode = VagueEditMode::NewArea;
    t.ctx.editor.mouse.EditMode = EditMode::Idle;
    pointer->Drag(MmAt(20, 150), MmAt(120, 200));
    const FieldSlot& vague = t.ctx.overlays.VagueAreaTable.at(0);
    ASSERT_TRUE(vague.Used());
    EXPECT_EQ(ToolNamed(ToolId::NewVagueArea).State(), 0);
    const LayoutFieldModel& area0 = t.ctx.frmMain.VagueArea[0];
    const std::int32_t vagueWidth = area0.FieldWidth;
    pointer->Click(MmAt(70, 175));
    EXPECT_TRUE(vague.Selected);
    const HandleZone& z = t.ctx.editor.mouse.VagueHandleZones.at(0)[HandleCode::MiddleRight];
    ASSERT_TRUE(z.Present());
    const QPoint right = At((*z.Left + *z.Right) / 2, (*z.Top + *z.Bottom) / 2);
    pointer->Move(right);
    EXPECT_EQ(t.ctx.frmMain.ledWorkArea.MousePointer, CursorCode::SizeWE);
    pointer->Drag(right, right + (MmAt(30, 0) - MmAt(10, 0)));
    EXPECT_EQ(area0.FieldWidth, vagueWidth + 20);

    // Delete the stamp with the Delete key, and take it back with Undo.
    const std::int16_t stamp = made[4];
    pointer->Click(CentreOf(stamp));
    EXPECT_EQ(Selected(), Fields{stamp});
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Delete);
    EXPECT_EQ(Used().size(), 5u);
    mnuEditUndo_Click(t.ctx);
    EXPECT_EQ(Used().size(), 6u);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    EXPECT_TRUE(t.messages->calls.empty());

    // The written layout holds what the mouse made: every field where it was
    // drawn, the rectangle moved and resized, the circle snapped to the
    // guideline, the widened vague area.
    const QString file = t.Path(QStringLiteral("drawn.lay"));
    bool ok = false;
    ASSERT_TRUE(WriteLayoutFile(t.ctx, file, ok, false, 0));
    ASSERT_TRUE(ok);
    const Sections written = ReadSections(t.ReadBytes(QStringLiteral("drawn.lay")));
    const auto number = [&](const QMap<QString, QString>& section, const char* key) {
        const QString text = section.value(QString::fromUtf8(key));
        bool isNumber = false;
        const int value = text.toInt(&isNumber);
        EXPECT_TRUE(isNumber) << key << " = " << qPrintable(text);
        return value;
    };
    struct Written {
        const char* kind;  // "属性"
        std::int16_t field;
        int x, y, w, h;   // as drawn, moved or resized, in millimetres
        int slack;        // what a drawn pixel may add or take
    };
    const Written expected[] = {
        {"文字", made[0], 10, 10, 50, 15, 1},
        {"直線", made[1], 10, 40, 60, 40, 1},  // a line's "幅" and "高さ" are its end point
        {"四角", rect, 30, 70, 40, 30, 1},
        {"円", circle, guidePos, 60, 30, 30, 1},
        {"スタンプ", stamp, 100, 10, 30, 30, 1},
    };
    QStringList fieldSections;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (it.value().contains(QStringLiteral("属性"))) fieldSections << it.key();
    }
    EXPECT_EQ(fieldSections.size(), 6);
    const auto sectionOfKind = [&](const QString& kind) {
        for (const QString& name : fieldSections) {
            if (written[name].value(QStringLiteral("属性")) == kind) return written[name];
        }
        ADD_FAILURE() << "no field of kind " << qPrintable(kind);
        return QMap<QString, QString>();
    };
    for (const Written& w : expected) {
        SCOPED_TRACE(w.kind);
        const QMap<QString, QString> section = sectionOfKind(QString::fromUtf8(w.kind));
        // The file says what the model holds ...
        EXPECT_EQ(number(section, "位置X"), E(w.field).PosX);
        EXPECT_EQ(number(section, "位置Y"), E(w.field).PosY);
        EXPECT_EQ(number(section, "幅"), E(w.field).FieldWidth);
        EXPECT_EQ(number(section, "高さ"), E(w.field).FieldHeight);
        // ... and that is where the mouse put it.
        EXPECT_NEAR(number(section, "位置X"), w.x, w.slack);
        EXPECT_NEAR(number(section, "位置Y"), w.y, w.slack);
        EXPECT_NEAR(number(section, "幅"), w.w, w.slack);
        EXPECT_NEAR(number(section, "高さ"), w.h, w.slack);
    }
    // The moved rectangle lands exactly; the snapped circle's left edge lies
    // on the guideline and says so.
    const QMap<QString, QString> rectangle = sectionOfKind(QStringLiteral("四角"));
    EXPECT_EQ(number(rectangle, "位置X"), 30);
    EXPECT_EQ(number(rectangle, "位置Y"), 70);
    const QMap<QString, QString> snapped = sectionOfKind(QStringLiteral("円"));
    EXPECT_EQ(number(snapped, "位置X"), guidePos);
    EXPECT_EQ(number(snapped, "吸着状態") & 1, 1) << "left edge on a vertical guideline";
    const QString guideKey = QStringLiteral("ガイドライン%1").arg(number(snapped, "垂直ガイドライン"));
    EXPECT_EQ(written[QStringLiteral("guideline")].value(guideKey), QStringLiteral("1,%1").arg(guidePos));
    const QMap<QString, QString> imageSection = sectionOfKind(QStringLiteral("画像"));
    EXPECT_TRUE(imageSection.value(QStringLiteral("表示画像")).endsWith(QStringLiteral("picture.bmp")));
    // The vague area: drawn from (20, 150) to (120, 200), then 20 mm wider.
    const QMap<QString, QString> vagueSection = written[QStringLiteral("vaguearea")];
    EXPECT_EQ(number(vagueSection, "位置X"), area0.PosX);
    EXPECT_EQ(number(vagueSection, "位置Y"), area0.PosY);
    EXPECT_EQ(number(vagueSection, "幅"), area0.FieldWidth);
    EXPECT_EQ(number(vagueSection, "高さ"), area0.FieldHeight);
    EXPECT_NEAR(number(vagueSection, "位置X"), 20, 1);
    EXPECT_NEAR(number(vagueSection, "位置Y"), 150, 1);
    EXPECT_NEAR(number(vagueSection, "幅"), 120, 1);
    EXPECT_NEAR(number(vagueSection, "高さ"), 50, 1);

    // The rulers mark the pointer's place, and the status bar gives it in
    // millimetres.
    pointer->Click(CentreOf(rect));
    const QPoint hover = MmAt(150, 120);
    pointer->Move(hover);
    EXPECT_EQ(t.ctx.frmMain.RulerX.PointerMark(), hover.x());
    EXPECT_EQ(t.ctx.frmMain.RulerY.PointerMark(), hover.y());
    EXPECT_EQ(t.ctx.frmMain.sbStatusBar.Panel(1).Text, QStringLiteral("(150,120)"));

    // A picture of the result, when asked for.
    const QByteArray shot = qgetenv("VELMORA_MOUSE_SHOT");
    if (!shot.isEmpty()) {
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(shot)));
    }
}

// The capture taken over the drawing area takes no hold of the pointer (it
// stays free for every other window and program), yet tells the work area
// of the move that takes the pointer off it: the work area's handlers see
// the pointer leave (capture released, pointer text and ruler marks
// cleared). A drag carries on outside and its release ends it there. The
// events go through the window as the platform delivers them, so Qt picks
// the receiver.
TEST_F(WorkAreaMouseWidgetTest, TheCaptureTellsTheWorkAreaOfTheMoveOffItAndHoldsNoPointer) {
    QWindow* win = window->windowHandle();
    ASSERT_NE(win, nullptr);
    QWidget* viewport = area->viewport();
    const ImagingControlModel& model = t.ctx.frmMain.ledWorkArea;
    const MouseFacts& mouse = t.ctx.editor.mouse;
    const auto inWindow = [&](QPoint viewportPoint) { return viewport->mapTo(window.get(), viewportPoint); };
    // A point of the window above the work area, over another widget.
    const QPoint outside = area->mapTo(window.get(), QPoint(area->width() / 2, -6));
    QWidget* there = window->childAt(outside);
    ASSERT_NE(there, nullptr);
    ASSERT_FALSE(area->isAncestorOf(there)) << qPrintable(there->metaObject()->className());
    ASSERT_NE(there, area);

    QCursor::setPos(window->mapToGlobal(inWindow(MmAt(50, 50))));
    QApplication::processEvents();
    ASSERT_TRUE(model.MouseCaptured());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(mouse.PointInfoText.isEmpty());
    EXPECT_TRUE(mouse.GuideDrawLastX.has_value());

    QCursor::setPos(window->mapToGlobal(outside));
    QApplication::processEvents();
    EXPECT_LT(mouse.LastMove.Y, 0) << "the move off the work area reached it";
    EXPECT_FALSE(model.MouseCaptured());
    EXPECT_TRUE(mouse.PointInfoText.isEmpty());
    EXPECT_FALSE(mouse.GuideDrawLastX.has_value());
    EXPECT_TRUE(t.ctx.frmMain.sbStatusBar.Panel(1).Text.isEmpty());

    // A band pressed on the work area and dragged out over the other widget.
    const QPoint from = inWindow(MmAt(60, 120));
    QTest::mouseMove(win, from);
    ASSERT_TRUE(model.MouseCaptured());
    QTest::mousePress(win, Qt::LeftButton, {}, from);
    ASSERT_EQ(mouse.EditMode, EditMode::RubberBand);
    QTest::mouseMove(win, (from + outside) / 2);
    QTest::mouseMove(win, outside);
    EXPECT_LT(mouse.LastMove.Y, 0);
    EXPECT_EQ(mouse.LastMove.Button, 1);
    EXPECT_TRUE(t.ctx.frmMain.WorkFrameArea.Visible());
    QTest::mouseRelease(win, Qt::LeftButton, {}, outside);
    EXPECT_EQ(mouse.EditMode, EditMode::Idle);
    EXPECT_EQ(mouse.MouseDownX, -1);
    EXPECT_FALSE(t.ctx.frmMain.WorkFrameArea.Visible());
    EXPECT_TRUE(t.messages->calls.empty());
}

// As on the platform the program was made for, the capture ends when the
// window waits for a modal window, is disabled (as while a numbered message
// is up) or loses the activation to another window; the next hover takes it
// again.
TEST_F(WorkAreaMouseWidgetTest, TheCaptureEndsWithAModalWindowADisabledWindowOrAnotherActiveOne) {
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const ImagingControlModel& model = t.ctx.frmMain.ledWorkArea;
    const QPoint over = area->viewport()->mapToGlobal(MmAt(50, 50));
    int hovers = 0;
    const auto hover = [&] {
        QCursor::setPos(over + QPoint(++hovers % 2, 0));
        QApplication::processEvents();
        return model.MouseCaptured();
    };

    ASSERT_TRUE(hover());
    QDialog modal(window.get());
    modal.setModal(true);
    modal.show();
    QApplication::processEvents();
    EXPECT_FALSE(model.MouseCaptured()) << "a modal window came up";
    modal.hide();

    ASSERT_TRUE(hover());
    t.ctx.frmMain.window.SetEnabled(false);
    EXPECT_FALSE(model.MouseCaptured()) << "the window was disabled";
    t.ctx.frmMain.window.SetEnabled(true);

    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(hover());
    QWidget other;
    other.resize(200, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(model.MouseCaptured()) << "another window became active";
}

// A click on either ruler gives the keyboard focus back to the work area,
// so the keys reach the selection again: an arrow key moves the selected
// field, Delete deletes it.
TEST_F(WorkAreaMouseWidgetTest, AClickOnARulerGivesTheKeysBackToTheWorkArea) {
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* rulerX = window->findChild<FrmMainClient*>()->RulerX();
    auto* rulerY = window->findChild<FrmMainClient*>()->RulerY();
    ASSERT_TRUE(rulerX->isVisible());
    ASSERT_TRUE(rulerY->isVisible());
    // Something else of the window that takes the keys: a toolbar's box.
    QWidget* elsewhere = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisible() && w->focusPolicy() != Qt::NoFocus && w != area && !area->isAncestorOf(w)) {
            elsewhere = w;
            break;
        }
    }
    ASSERT_NE(elsewhere, nullptr);

    // A field drawn and selected.
    PressTool(ToolId::NewSqr, mnuFieldNewSqr_Click);
    pointer->Drag(MmAt(20, 20), MmAt(50, 40));
    const std::int16_t field = Drawn();
    ASSERT_GE(field, 0);

    struct Case {
        QWidget* ruler;
        Qt::Key key;
    } cases[] = {{rulerX, Qt::Key_Right}, {rulerY, Qt::Key_Delete}};
    for (const Case& c : cases) {
        const std::int32_t before = Slot(field).ShowLeft;
        elsewhere->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(elsewhere->hasFocus());
        QTest::mouseClick(c.ruler, Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_TRUE(area->hasFocus()) << c.key;
        QTest::keyClick(QApplication::focusWidget(), c.key);
        if (c.key == Qt::Key_Right) {
            EXPECT_GT(Slot(field).ShowLeft, before);
        } else {
            EXPECT_TRUE(Used().empty());
        }
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

}  // namespace
