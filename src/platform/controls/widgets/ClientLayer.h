#pragma once

#include "platform/controls/widgets/WorkAreaLayer.h"

#include <QRegion>

#include <functional>

class QPainter;

// A layer whose content stays where its owner puts it in the client (the
// guidelines, the drag frames, the lens): mouse-transparent, it draws only
// what its owner paints on it.
class ClientLayer final : public WorkAreaLayer {
    Q_OBJECT
public:
    // Draws the layer's content that reaches the area (client pixels).
    using Painter = std::function<void(QPainter& painter, const QRect& area)>;
    // Where the layer's content lies now, in client pixels.
    using Extent = std::function<QRegion()>;

    ClientLayer(QWidget* client, Level level, Painter paint, Extent extent);

    // Repaints a region of the layer (and what lies under it there).
    void Repaint(const QRegion& region);

    // Whether the content lies on the page (it moves with a scroll) rather
    // than in the client (it stays where its owner put it); in the client
    // at first.
    void SetMovesWithPage(bool moves) { movesWithPage_ = moves; }

    // The client's shift moved this layer's pixels. Content in the client
    // stays put: the shifted copy and the content's own place are
    // repainted. Content on the page moved with it. Either way the shifted
    // copy of any change not painted yet is repainted.
    void ClientScrolled(int dx, int dy) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter paint_;
    Extent extent_;
    QRegion unpainted_;  // asked for and not painted yet
    bool movesWithPage_ = false;
};
