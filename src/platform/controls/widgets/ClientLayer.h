#pragma once

#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <functional>

class QPainter;

// One layer of what the work area draws over its base image: a
// mouse-transparent child of the work area's client that covers it, follows
// its size and draws only what its owner paints on it. The client's other
// children are the field and vague-area elements. A layer of the level
// UnderElements lies below them; a layer of a higher level lies above every
// element, the higher level in front, and stays there when an element is
// shown or brought to the front later: the element is put back under the
// lowest such layer, which repaints only the element's place (raising the
// layer instead would repaint the whole client).
class ClientLayer final : public QWidget {
    Q_OBJECT
public:
    // From the bottom up.
    enum class Level : std::uint8_t { UnderElements, DragFrames, Magnifier };
    // Draws the layer's content that reaches the area (client pixels).
    using Painter = std::function<void(QPainter& painter, const QRect& area)>;
    // Where the layer's content lies now, in client pixels.
    using Extent = std::function<QRegion()>;

    ClientLayer(QWidget* client, Level level, Painter paint, Extent extent);

    Level LayerLevel() const { return level_; }
    bool AboveElements() const { return level_ != Level::UnderElements; }

    // Repaints a region of the layer (and what lies under it there).
    void Repaint(const QRegion& region);

    // The client has shifted everything it shows by (dx, dy), this layer's
    // pixels among them, though the layer's content stays where its owner
    // put it: repaints the shifted copy and the content's own place, and
    // the shifted copy of any change not painted yet.
    void ClientScrolled(int dx, int dy);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Level level_;
    Painter paint_;
    Extent extent_;
    QRegion unpainted_;  // asked for and not painted yet
};
