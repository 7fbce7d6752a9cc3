#include "mainwindow/EnvCommand.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "mainwindow/FrmEnv.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace {

// The main window's widget, found by its handle; none in a program that
// shows no main window.
QWidget* MainWindowWidget(const EditorContext& ctx) {
    const WindowHandle handle = ctx.frmMain.window.hWnd;
    if (handle == 0) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QVariant property = w->property("lxWindowHandle");
        if (property.isValid() && property.toInt() == handle) return w;
    }
    return nullptr;
}

}  // namespace

void mnuEnv_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuEnv_Click", [&] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            Raise(VbError::CannotCreateObject);
        }
        // Modal over the main window until OK, Cancel or the close box.
        FrmEnv dialog(ctx, MainWindowWidget(ctx));
        dialog.FormLoad();
        dialog.exec();
    });
}
