#include "platform/system/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

void QtMessageBoxes::ShowExclamation(const QString& title, const QString& text) {
    if (QApplication::instance() == nullptr) return;
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void QtMessageBoxes::ShowError(const QString& title, const QString& text) {
    if (QApplication::instance() == nullptr) return;
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
