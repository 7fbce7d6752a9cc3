#include "platform/system/PaintEventPump.h"

#include <QCoreApplication>
#include <QEvent>

void PumpPaintEvents() {
    if (QCoreApplication::instance() == nullptr) return;
    // A widget's update() posts one of these to its window; delivering it
    // paints whatever became invalid.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}
