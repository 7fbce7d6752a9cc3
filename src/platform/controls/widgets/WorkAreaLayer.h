#pragma once

#include <QWidget>

#include <cstdint>

// One layer of what the work area draws over its base image: a child of the
// work area's client that covers it and follows its size. Layers stack by
// level, whatever order they are made in: the guidelines at the bottom,
// then the field and vague-area elements, then the drag frames, then the
// magnifier's lens in front.
class WorkAreaLayer : public QWidget {
    Q_OBJECT
public:
    // From the bottom up.
    enum class Level : std::uint8_t { UnderElements, Elements, DragFrames, Magnifier };

    WorkAreaLayer(QWidget* client, Level level);

    Level LayerLevel() const { return level_; }

    // The client has shifted everything it shows by (dx, dy), this layer's
    // pixels among them; the layer repaints what its content needs.
    virtual void ClientScrolled(int dx, int dy) = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Level level_;
};
