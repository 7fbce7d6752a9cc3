#include "mainwindow/FrmMain.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "platform/system/NamedWindows.h"
#include "editor/Rulers.h"
#include "mainwindow/FrmMainClient.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/WorkAreaEvents.h"
#include "mainwindow/ToolDispatch.h"
#include "platform/controls/CursorCodes.h"
#include "platform/controls/Twips.h"
#include "platform/controls/widgets/ElementLayer.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/InputCodes.h"
#include "platform/controls/widgets/ToolbarView.h"
#include "platform/controls/widgets/WorkAreaOverlay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>


FrmMain::FrmMain(EditorContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
    WindowModel& model = ctx_.frmMain.window;
    setProperty(kWindowHandleProperty, model.hWnd);
    setWindowTitle(model.Caption());
    setEnabled(model.Enabled());
    model.enabledChanged = [this](bool enabled) { setEnabled(enabled); };
    model.captionChanged = [this](const QString& caption) { setWindowTitle(caption); };
    model.focusRequested = [this] { setFocus(Qt::OtherFocusReason); };
    // The hourglass over every part of the window while the editor is busy.
    model.mousePointerChanged = [this](std::int16_t pointer) {
        if (pointer == CursorCode::Hourglass) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            waitCursor_ = true;
        } else if (waitCursor_) {
            QApplication::restoreOverrideCursor();
            waitCursor_ = false;
        }
    };
    resize(1024, 768);

    client_ = new FrmMainClient(ctx_, this);
    client_->resized = [this] { Form_Resize(); };
    workArea_ = client_->WorkArea();
    setCentralWidget(client_);
    // The guidelines lie over the base image and under the fields; the drag
    // frames over the fields, under the magnifier's lens. One layer draws
    // every field and the vague area and routes the mouse and keys to them.
    auto* overlay = new WorkAreaOverlay(ctx_.frmMain.Guideline, ctx_.frmMain.GuidelineSelect,
                                        ctx_.frmMain.WorkFrameArea, ctx_.frmMain.GuidelineWorkFrame,
                                        workArea_->viewport());
    overlay->FollowPage(ctx_.frmMain.ledWorkArea);
    elementLayer_ = new ElementLayer(ctx_.frmMain.LayoutField, ctx_.frmMain.VagueArea, ctx_.frmMain.ledWorkArea,
                                     workArea_->viewport());
    // The menus and toolbars, shown from the toolbar control.
    new ToolbarView(ctx_.frmMain.SSActiveToolBars1, *this);
    // Mouse, keys and scrolling of the work area and its elements reach the
    // editor through the window's handlers.
    ConnectWorkAreaEvents(ctx_);
    // Every tool, menu item and value of the toolbar control runs its command.
    ConnectToolbarEvents(ctx_);
    // Ctrl+S does what File > Save does.
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(save, &QShortcut::activated, this, [this] { SaveShortcut_Activated(ctx_); });
}

FrmMain::~FrmMain() {
    DisconnectWorkAreaEvents(ctx_);
    delete elementLayer_;  // it leaves the element models before the context goes
    ctx_.frmMain.window.enabledChanged = nullptr;
    ctx_.frmMain.window.captionChanged = nullptr;
    ctx_.frmMain.window.focusRequested = nullptr;
    ctx_.frmMain.window.mousePointerChanged = nullptr;
    if (waitCursor_) QApplication::restoreOverrideCursor();
    ctx_.frmMain.SSActiveToolBars1.events = ToolbarEvents{};
}

void FrmMain::Form_Resize() {
    HandleEvent(ctx_, "Form_Resize", [&] { Require(RedrawWorkArea(ctx_)); });
}

void FrmMain::mouseReleaseEvent(QMouseEvent* event) {
    Form_MouseUp(ctx_, ButtonMaskOf(event->button()));
    QMainWindow::mouseReleaseEvent(event);
}

void FrmMain::contextMenuEvent(QContextMenuEvent* event) {
    // On the work area the release of the right button opens the context
    // menu (through the work area's handlers); elsewhere the window's own
    // menu of its bars opens.
    if (workArea_->rect().contains(workArea_->mapFrom(this, event->pos()))) {
        event->accept();
        return;
    }
    QMainWindow::contextMenuEvent(event);
}

// ---- Start-up and shut-down ----

namespace {


}  // namespace

LoadOutcome FrmMain::FormLoad() {
    const LoadOutcome outcome = ::FormLoad(ctx_);
    if (outcome == LoadOutcome::Loaded) PlaceWindow();
    return outcome;
}

void FrmMain::ShowLoaded() { show(); }

void FrmMain::PlaceWindow() {
    // The screens' available areas, the primary screen first.
    QList<QRect> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) screens.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) screens.append(screen->availableGeometry());
    }
    const QSize design(ctx_.frmMain.DesignWidth / kTwipsPerPixel, ctx_.frmMain.DesignHeight / kTwipsPerPixel);
    setGeometry(PlaceMainWindow(ctx_.editor.MainWindowRect, design, screens));
}

void FrmMain::closeEvent(QCloseEvent* event) {
    // The rectangle the window returns to: a maximised or minimised
    // window keeps its normal one.
    const QRect normal = (isMaximized() || isMinimized() || isFullScreen()) ? normalGeometry() : geometry();
    ClosingWindow closing;
    closing.normalRect = {normal.x() * kTwipsPerPixel, normal.y() * kTwipsPerPixel,
                          normal.width() * kTwipsPerPixel, normal.height() * kTwipsPerPixel};
    bool cancel = false;
    FormQueryUnload(ctx_, closing, cancel);
    if (cancel) {
        event->ignore();
    } else {
        event->accept();
    }
}
