// Loaded into quessa by the tests (LD_PRELOAD): once the preview engine has
// made its Qt application, it waits for the engine's modal window, makes it
// 700 x 900 as a user would, saves the page it then shows to the PNG named by
// VELMORA_CLOSER_SHOT (the window's title beside it, in "<shot>.title") and
// closes the window. It closes nothing when no window comes.

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

void CloseWhenShown() {
    const QString shot = qEnvironmentVariable("VELMORA_CLOSER_SHOT");
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(50);
    auto ticksShown = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, shot, ticksShown] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || !window->isVisible()) return;
        // The page is fitted to the window: give the resize a few ticks.
        if ((*ticksShown)++ == 0) window->resize(700, 900);
        if (*ticksShown < 5) return;
        timer->stop();
        QPixmap page;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            const QPixmap p = label->pixmap();
            if (!p.isNull() && p.width() * p.height() > page.width() * page.height()) page = p;
        }
        if (!shot.isEmpty()) {
            page.save(shot, "PNG");
            QFile title(shot + QStringLiteral(".title"));
            if (title.open(QIODevice::WriteOnly)) title.write(window->windowTitle().toUtf8());
        }
        window->close();
    });
    timer->start();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(CloseWhenShown)
