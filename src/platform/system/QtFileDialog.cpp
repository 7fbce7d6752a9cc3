#include "platform/system/QtFileDialog.h"

#include "common/Errors.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>

namespace {

// The property by which the program names its windows to the procedures
// (the main window sets it on itself).
constexpr const char* kHandleProperty = "lxWindowHandle";
// Dialog windows get handles from here on.
constexpr WindowHandle kFirstDialogHandle = 0x10000;

WindowHandle HandleOf(QWidget* widget) {
    static WindowHandle next = kFirstDialogHandle;
    const QVariant handle = widget->property(kHandleProperty);
    if (handle.isValid()) return handle.toInt();
    widget->setProperty(kHandleProperty, next);
    return next++;
}

QWidget* TopLevel(WindowHandle window) {
    if (window == 0) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QVariant handle = w->property(kHandleProperty);
        if (handle.isValid() && handle.toInt() == window) return w;
    }
    return nullptr;
}

}  // namespace

OpenFileOutcome QtFileDialog::ShowOpen(const OpenFileRequest& request, QString& fileName) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        Raise(VbError::CannotCreateObject);
    }
    QFileDialog dialog(TopLevel(request.Owner), request.Title, request.InitDir);
    HandleOf(&dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The patterns are spelt for any letter case; the description says it all.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = FilterToNameFilters(request.Filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted) return OpenFileOutcome::Cancelled;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return OpenFileOutcome::Cancelled;
    fileName = QDir::toNativeSeparators(files.first());
    return OpenFileOutcome::Chosen;
}

OpenFileOutcome QtFileDialog::ShowSave(const SaveFileRequest& request, QString& fileName) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        Raise(VbError::CannotCreateObject);
    }
    QFileDialog dialog(TopLevel(request.Owner), request.Title, request.InitDir);
    HandleOf(&dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = FilterToNameFilters(request.Filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted) return OpenFileOutcome::Cancelled;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return OpenFileOutcome::Cancelled;
    fileName = QDir::toNativeSeparators(files.first());
    return OpenFileOutcome::Chosen;
}

std::vector<WindowHandle> QtFileDialog::DialogWindows() {
    std::vector<WindowHandle> handles;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible()) handles.push_back(HandleOf(w));
    }
    return handles;
}

QString QtFileDialog::WindowCaption(WindowHandle window) {
    QWidget* w = TopLevel(window);
    return w != nullptr ? w->windowTitle() : QString();
}

void QtFileDialog::CloseWindow(WindowHandle window) {
    if (QWidget* w = TopLevel(window)) w->close();
}
