#include "mainwindow/EnvCommand.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "mainwindow/FrmEnv.h"
#include "mainwindow/MainWindowWidget.h"

#include <QApplication>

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
