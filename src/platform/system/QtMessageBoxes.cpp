/*
 * Shows message boxes with a single OK button, each call returning only after its box is closed.
 * The public methods choose the icon and owner; one helper builds and runs the box.
 */
#include "platform/system/QtMessageBoxes.h"

#include "platform/system/NamedWindows.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

// The top-level window the program names `owner`, else the active window.
QWidget* OwnerWindow(WindowHandle owner) {
    // The active window may be null too, and the box then has no parent.
    if (QWidget* named = WindowNamed(owner)) return named;
    return QApplication::activeWindow();
}

void RunBox(QMessageBox::Icon icon, const QString& title, const QString& text, WindowHandle owner) {
    // Without an application object the message is dropped silently.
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
