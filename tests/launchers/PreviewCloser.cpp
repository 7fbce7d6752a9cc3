// Loaded into quessa by the tests (LD_PRELOAD): once the preview engine has
// made its Qt application, it waits for the engine's modal window, lets it
// settle on the screen, saves the page it shows to the PNG named by
// VELMORA_CLOSER_SHOT (beside it, in "<shot>.txt", the window's title and the
// size of the page's room, the scroll area's viewport) and closes the window.
// It closes nothing when no window comes.

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

void CloseWhenShown() {
    // It is meant for quessa alone: a program quessa's process starts (the
    // symbolizer by which a clang-sanitized build names a leak's functions)
    // does not load it, nor the ASan runtime preloaded before it.
    qunsetenv("LD_PRELOAD");
    const QString shot = qEnvironmentVariable("VELMORA_CLOSER_SHOT");
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(50);
    auto ticksShown = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, shot, ticksShown] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || !window->isVisible()) return;
        if (++*ticksShown < 5) return;
        timer->stop();
        QPixmap page;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            const QPixmap p = label->pixmap();
            if (!p.isNull() && p.width() * p.height() > page.width() * page.height()) page = p;
        }
        if (!shot.isEmpty()) {
            page.save(shot, "PNG");
            QFile facts(shot + QStringLiteral(".txt"));
            if (facts.open(QIODevice::WriteOnly)) {
                facts.write(window->windowTitle().toUtf8() + '\n');
                if (const auto* area = window->findChild<QScrollArea*>()) {
                    const QSize room = area->viewport()->size();
                    facts.write(QByteArray::number(room.width()) + ' ' + QByteArray::number(room.height()) + '\n');
                }
            }
        }
        window->close();
    });
    timer->start();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(CloseWhenShown)
