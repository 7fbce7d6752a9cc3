#include "EngineReport.h"

#include "LayoutPage.h"
#include "platform/system/NamedWindows.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QVariant>

#include <cstdio>

namespace LayoutPage {
namespace {

// The window named `handle` by its "lxWindowHandle", else the calling
// program's main window, else its active window; none when it has none.
QWidget* OwnerWindow(std::int32_t handle) {
    if (QWidget* named = WindowNamed(handle)) return named;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qobject_cast<QMainWindow*>(w) != nullptr) return w;
    }
    return QApplication::activeWindow();
}

}  // namespace

bool BoxesCanBeSeen() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
    if (!MadeApplication()) return true;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

namespace {

// The box of `text`, or its line on standard error where nobody could see
// a box.
void Report(const char* engine, QMessageBox::Icon icon, const QString& objectName, const QString& title,
            const QString& text, std::int32_t ownerWindow) {
    if (!BoxesCanBeSeen()) {
        std::fprintf(stderr, "%s: %s\n", engine, text.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, OwnerWindow(ownerWindow));
    box.setObjectName(objectName);
    box.exec();
}

}  // namespace

void ReportFailure(const char* engine, const QString& title, const QString& text, std::int32_t ownerWindow) {
    Report(engine, QMessageBox::Critical, QStringLiteral("engineFailure"), title, text, ownerWindow);
}

void ReportNotice(const char* engine, const QString& title, const QString& text, std::int32_t ownerWindow) {
    Report(engine, QMessageBox::Warning, QStringLiteral("engineNotice"), title, text, ownerWindow);
}

}  // namespace LayoutPage
