#include "platform/system/QtDocumentViewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

QString QtDocumentViewer::ProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

bool QtDocumentViewer::Open(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
