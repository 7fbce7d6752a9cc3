/*
 * Covers the client with a child widget that follows its size through an event filter and takes
 * its place by level among the client's other layers.
 */
#include "platform/controls/widgets/WorkAreaLayer.h"

#include <QEvent>

WorkAreaLayer::WorkAreaLayer(QWidget* client, Level level) : QWidget(client), level_(level) {
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(client->rect());
    client->installEventFilter(this);
    // Under the lowest layer of a higher level; in front of every other child.
    WorkAreaLayer* above = nullptr;
    for (QObject* child : client->children()) {
        auto* layer = qobject_cast<WorkAreaLayer*>(child);
        // With layers of levels 1, 3 and 4 present, a new 2 goes under the 3; between equals the
        // first found, the lower one, stays.
        if (layer && layer != this && layer->level_ > level_ && (!above || layer->level_ < above->level_)) above = layer;
    }
    if (above) {
        stackUnder(above);
    } else {
        raise();
    }
    show();
}

bool WorkAreaLayer::eventFilter(QObject* watched, QEvent* event) {
    // The client already has its new size here.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
