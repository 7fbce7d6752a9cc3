/*
 * Runs the open and save dialogs modally, and lists, reads and closes dialog windows by number.
 * Both entry points differ only in mode and proposed name and share one function, which blocks
 * until the user answers and writes the path only when a file was chosen. Each number is kept in a
 * property on the widget itself, so the listing and a dialog being run agree on it.
 */
#include "platform/system/QtFileDialog.h"

#include "common/Errors.h"
#include "platform/system/NamedWindows.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>

namespace {

// Dialog windows get handles from here on.
constexpr WindowHandle kFirstDialogHandle = 0x10000;

// Gives a widget its number on first request and the same one ever after: the first unnumbered
// widget gets 65536, the next 65537. A widget that already carries the property keeps that value
// and uses up no number.
WindowHandle HandleOf(QWidget* widget) {
    static WindowHandle next = kFirstDialogHandle;
    const QVariant handle = widget->property(kWindowHandleProperty);
    if (handle.isValid()) return handle.toInt();
    widget->setProperty(kWindowHandleProperty, next);
    return next++;
}

// Runs one of our file dialogs, owned by `owner`'s window, in the given
// mode, and gives the chosen file with native separators.
OpenFileOutcome RunDialog(WindowHandle owner, const QString& title, const QString& initDir,
                          const QString& filter, QFileDialog::AcceptMode acceptMode,
                          QFileDialog::FileMode fileMode, const QString& proposed, QString& fileName) {
    // Constructing a widget without a QApplication aborts the process, so the error is raised
    // first. A QCoreApplication without widgets fails this cast too.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        Raise(VbError::CannotCreateObject);
    }
    QFileDialog dialog(WindowNamed(owner), title, initDir);
    HandleOf(&dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The patterns are spelt for any letter case; the description says it all.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(acceptMode);
    dialog.setFileMode(fileMode);
    const QStringList filters = FilterToNameFilters(filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!proposed.isEmpty()) dialog.selectFile(proposed);
    // `fileName` is left untouched on this path, so the caller must look at the outcome before
    // using it.
    if (dialog.exec() != QDialog::Accepted) return OpenFileOutcome::Cancelled;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return OpenFileOutcome::Cancelled;
    fileName = QDir::toNativeSeparators(files.first());
    return OpenFileOutcome::Chosen;
}

}  // namespace

OpenFileOutcome QtFileDialog::ShowOpen(const OpenFileRequest& request, QString& fileName) {
    return RunDialog(request.Owner, request.Title, request.InitDir, request.Filter, QFileDialog::AcceptOpen,
                     QFileDialog::ExistingFile, QString(), fileName);
}

OpenFileOutcome QtFileDialog::ShowSave(const SaveFileRequest& request, QString& fileName) {
    return RunDialog(request.Owner, request.Title, request.InitDir, request.Filter, QFileDialog::AcceptSave,
                     QFileDialog::AnyFile, request.FileName, fileName);
}

std::vector<WindowHandle> QtFileDialog::DialogWindows() {
    std::vector<WindowHandle> handles;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Message boxes count as well, since QMessageBox is a QDialog; one not yet numbered gets
        // its number here.
        if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible()) handles.push_back(HandleOf(w));
    }
    return handles;
}

QString QtFileDialog::WindowCaption(WindowHandle window) {
    QWidget* w = WindowNamed(window);
    return w != nullptr ? w->windowTitle() : QString();
}

void QtFileDialog::CloseWindow(WindowHandle window) {
    // Closing a dialog that is inside exec() rejects it, so RunDialog then returns Cancelled.
    if (QWidget* w = WindowNamed(window)) w->close();
}
