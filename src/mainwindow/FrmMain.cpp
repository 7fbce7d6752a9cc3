#include "mainwindow/FrmMain.h"

#include "editor/EditorContext.h"

FrmMain::FrmMain(EditorContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
    WindowModel& model = ctx_.frmMain.window;
    setProperty("lxWindowHandle", model.hWnd);
    setWindowTitle(model.Caption());
    setEnabled(model.Enabled());
    model.enabledChanged = [this](bool enabled) { setEnabled(enabled); };
    model.captionChanged = [this](const QString& caption) { setWindowTitle(caption); };
    resize(1024, 768);
}

FrmMain::~FrmMain() {
    ctx_.frmMain.window.enabledChanged = nullptr;
    ctx_.frmMain.window.captionChanged = nullptr;
}
