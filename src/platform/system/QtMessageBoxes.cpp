#include "platform/system/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QVariant>
#include <QWidget>

namespace {

// The top-level window the program names `owner` (the property by which its
// windows carry their handles), else the active window.
QWidget* OwnerWindow(WindowHandle owner) {
    if (owner != 0) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const QVariant handle = widget->property("lxWindowHandle");
            if (handle.isValid() && handle.toInt() == owner) return widget;
        }
    }
    return QApplication::activeWindow();
}

void RunBox(QMessageBox::Icon icon, const QString& title, const QString& text, WindowHandle owner) {
    if (QApplication::instance() == nullptr) return;
    QMessageBox box(icon, title, text, QMessageBox::Ok, OwnerWindow(owner));
    box.exec();
}

}  // namespace

void QtMessageBoxes::ShowExclamation(const QString& title, const QString& text) {
    RunBox(QMessageBox::Warning, title, text, 0);
}

void QtMessageBoxes::ShowError(const QString& title, const QString& text) {
    RunBox(QMessageBox::Critical, title, text, 0);
}

void QtMessageBoxes::ShowExclamationOver(WindowHandle owner, const QString& title, const QString& text) {
    RunBox(QMessageBox::Warning, title, text, owner);
}
