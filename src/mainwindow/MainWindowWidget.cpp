#include "mainwindow/MainWindowWidget.h"

#include "context/EditorContext.h"
#include "platform/system/NamedWindows.h"

#include <QApplication>
#include <QWidget>

QWidget* MainWindowWidget(const EditorContext& ctx) {
    const WindowHandle handle = ctx.frmMain.window.hWnd;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    // The main window names itself by its handle (FrmMain).
    return WindowNamed(handle);
}
