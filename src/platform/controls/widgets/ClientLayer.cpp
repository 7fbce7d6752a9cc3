/*
 * Remembers which parts of a layer still await painting, so that a scroll can shift those requests
 * along with the pixels.
 */
#include "platform/controls/widgets/ClientLayer.h"

#include <QPaintEvent>
#include <QPainter>

#include <utility>

ClientLayer::ClientLayer(QWidget* client, Level level, Painter paint, Extent extent)
    : WorkAreaLayer(client, level), paint_(std::move(paint)), extent_(std::move(extent)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ClientLayer::Repaint(const QRegion& region) {
    const QRegion inside = region & rect();
    if (inside.isEmpty()) return;
    unpainted_ += inside;
    update(inside);
}

void ClientLayer::ClientScrolled(int dx, int dy) {
    if (movesWithPage_) {
        const QRegion moved = unpainted_.translated(dx, dy);
        // Emptied first, because Repaint adds the shifted region again, clipped to the layer.
        unpainted_ = QRegion();
        Repaint(moved);
        return;
    }
    const QRegion stale = extent_() + unpainted_;
    // Content at x 10 to 19 shifted by 5 repaints 15 to 24 and 10 to 19.
    Repaint(stale.translated(dx, dy) + stale);
}

void ClientLayer::paintEvent(QPaintEvent* event) {
    unpainted_ -= event->region();
    QPainter painter(this);
    paint_(painter, event->rect());
}
