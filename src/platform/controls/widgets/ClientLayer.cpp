#include "platform/controls/widgets/ClientLayer.h"

#include <QChildEvent>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <utility>

namespace {

// Keeps the elements of one client under its layers above the elements:
// watches every child the client gets, and puts a child that is shown or
// brought to the front above such a layer back under the lowest of them.
// One per client, a child of it, made by the first layer above the
// elements; it keeps no list of its own, so layers may come and go.
class ElementStacking final : public QObject {
public:
    static void EnsureFor(QWidget* client) {
        for (QObject* child : client->children()) {
            if (dynamic_cast<ElementStacking*>(child)) return;
        }
        new ElementStacking(client);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == client_) {
            if (event->type() == QEvent::ChildAdded) Watch(static_cast<QChildEvent*>(event)->child());
        } else if (event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) {
            PutUnderLayers(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    explicit ElementStacking(QWidget* client) : QObject(client), client_(client) {
        client_->installEventFilter(this);
        for (QObject* child : client_->children()) Watch(child);
    }

    // A child is told when it is added, before its own construction is
    // done: it is only watched then, and placed when it shows.
    void Watch(QObject* child) {
        if (child->isWidgetType()) child->installEventFilter(this);
    }

    void PutUnderLayers(QWidget* element) {
        if (element->parentWidget() != client_ || element->isWindow() || qobject_cast<ClientLayer*>(element)) return;
        const QObjectList& children = client_->children();
        for (QObject* child : children) {
            if (child == element) return;  // already under every layer above the elements
            auto* layer = qobject_cast<ClientLayer*>(child);
            if (layer && layer->AboveElements()) {
                element->stackUnder(layer);
                return;
            }
        }
    }

    QWidget* client_;
};

}  // namespace

ClientLayer::ClientLayer(QWidget* client, Level level, Painter paint, Extent extent)
    : QWidget(client), level_(level), paint_(std::move(paint)), extent_(std::move(extent)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(client->rect());
    client->installEventFilter(this);
    if (AboveElements()) {
        ElementStacking::EnsureFor(client);
        // In front of every element, behind the layers of higher levels
        // (the children list holds the layers bottom first).
        raise();
        const QObjectList siblings = client->children();  // raising reorders the client's list
        for (QObject* child : siblings) {
            auto* layer = qobject_cast<ClientLayer*>(child);
            if (layer && layer != this && layer->level_ > level_) layer->raise();
        }
    } else {
        lower();
    }
    show();
}

void ClientLayer::Repaint(const QRegion& region) {
    const QRegion inside = region & rect();
    if (inside.isEmpty()) return;
    unpainted_ += inside;
    update(inside);
}

void ClientLayer::ClientScrolled(int dx, int dy) {
    const QRegion stale = extent_() + unpainted_;
    Repaint(stale.translated(dx, dy) + stale);
}

bool ClientLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ClientLayer::paintEvent(QPaintEvent* event) {
    unpainted_ -= event->region();
    QPainter painter(this);
    paint_(painter, event->rect());
}
