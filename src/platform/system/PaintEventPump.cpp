#include "platform/system/PaintEventPump.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QEvent>
#include <QRegion>
#include <QWidget>
#include <QWindow>

namespace {

// A part of a window that another window uncovers is drawn again on the
// window system's word (an expose), which only the event loop takes in,
// together with every other event of the window system: input, focus, a
// close. So while the loop waits, each window shown puts the picture it
// painted last on the screen again, whole, every kWindowPicturesAgainMs.
// Nothing is painted for it: the picture is the one the window keeps (its
// backing store), and a window that has never been on the screen yet, whose
// picture is not painted, is left alone.
void PutWindowPicturesAgain() {
    static QElapsedTimer since;
    if (since.isValid() && since.elapsed() < kWindowPicturesAgainMs) return;
    since.start();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->testAttribute(Qt::WA_Mapped) || !window->updatesEnabled()) continue;
        QBackingStore* picture = window->backingStore();
        QWindow* onScreen = window->windowHandle();
        if (picture == nullptr || onScreen == nullptr || onScreen->handle() == nullptr || picture->size().isEmpty()) {
            continue;
        }
        picture->flush(QRegion(QRect(QPoint(), picture->size()).intersected(window->rect())), onScreen);
    }
}

}  // namespace

void PumpPaintEvents() {
    if (QCoreApplication::instance() == nullptr) return;
    // A widget's update() posts one of these to its window; delivering it
    // paints whatever became invalid.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    PutWindowPicturesAgain();
}
