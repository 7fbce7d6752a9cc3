#include "mainwindow/Program.h"

#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "mainwindow/FrmMain.h"
#include "mainwindow/FrmVersion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kSplashMs = 2000;
// How long a shown window may take to be put on the screen before it is
// painted all the same.
constexpr int kExposeWaitMs = 200;

// Paints a window that has just been shown, before the caller goes on with
// work that keeps the event loop waiting (the main window's load handler
// follows the splash): the user sees it at once, not when that work ends.
void PaintNow(QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    const QWindow* handle = window.windowHandle();
    while (handle != nullptr && !handle->isExposed() && waited.elapsed() < kExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    window.repaint();
}

}  // namespace

Program::Program(EditorContext& ctx) : ctx_(ctx) {}

Program::~Program() {
    if (splash_) delete splash_;
}

void Program::ShowSplash() { ShowSplashWindow(true); }

void Program::ShowSplashWindow(bool show) {
    if (show) {
        splash_ = new FrmVersion(ctx_);
        splash_->FormLoad();
        splash_->cmdOK->hide();
        splash_->adjustSize();
        // Centred on the screen.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            const QSize size = splash_->sizeHint();
            splash_->move(area.x() + static_cast<int>(Vb::RoundHalfEven((area.width() - size.width()) / 2.0)),
                          area.y() + static_cast<int>(Vb::RoundHalfEven((area.height() - size.height()) / 2.0)));
        }
        QObject::connect(splash_.data(), &FrmVersion::splashTimeUp, splash_.data(), [this] { ShowSplashWindow(false); });
        splash_->Timer1->setInterval(kSplashMs);
        splash_->StartTimer1AtFirstPaint();
        splash_->setModal(false);
        splash_->show();
        PaintNow(*splash_);
        // A splash the window system would not let paint in that time ends
        // all the same.
        if (!splash_->Timer1->isActive()) splash_->Timer1->start();
        return;
    }
    if (splash_) {
        splash_->Timer1->stop();
        splash_->hide();
        splash_->deleteLater();
        splash_ = nullptr;
    }
    splashOver_ = true;
    ShowMainWhenReady();
}

void Program::LoadMainWindow() {
    main_ = std::make_unique<FrmMain>(ctx_);
    outcome_ = main_->FormLoad();
    loaded_ = true;
    ShowMainWhenReady();
}

void Program::ShowMainWhenReady() {
    if (!splashOver_ || !loaded_ || !main_ || outcome_ == LoadOutcome::Fatal) return;
    main_->ShowLoaded();
}

void Program::ActivateMainWindow() {
    if (!main_ || !main_->isVisible()) return;
    if (main_->isMinimized()) main_->showNormal();
    main_->raise();
    main_->activateWindow();
}
