#include "mainwindow/MainWindowWidget.h"

#include "context/EditorContext.h"

#include <QApplication>
#include <QWidget>

QWidget* MainWindowWidget(const EditorContext& ctx) {
    const WindowHandle handle = ctx.frmMain.window.hWnd;
    if (handle == 0 || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The main window names itself by this property (FrmMain).
        const QVariant named = widget->property("lxWindowHandle");
        if (named.isValid() && named.toInt() == handle) return widget;
    }
    return nullptr;
}
