#include "platform/controls/widgets/WorkAreaOverlay.h"

#include "platform/controls/Twips.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Our look of the guidelines: a thin dashed blue line, and under it, while
// the guideline is selected, a broad orange band that stands out on white
// paper and on black print alike.
const QColor kGuidelineColor(0, 110, 230);
constexpr int kGuidelineWidth = 1;
const QColor kMarkColor(255, 125, 0, 190);
constexpr int kMarkWidth = 5;

int ToPixels(float twips, float perPixel) {
    return static_cast<int>(std::lround(twips / perPixel));
}

QPen PenFor(bool mark) {
    if (mark) return QPen(kMarkColor, kMarkWidth, Qt::SolidLine, Qt::FlatCap);
    QPen pen(kGuidelineColor, kGuidelineWidth, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({4, 3});
    return pen;
}

}  // namespace

WorkAreaOverlay::WorkAreaOverlay(ControlArray<LineControlModel>& guidelines, ControlArray<LineControlModel>& marks,
                                 QWidget* viewport)
    : QWidget(viewport), guidelines_(guidelines), marks_(marks) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(viewport->rect());
    viewport->installEventFilter(this);
    Follow(guidelines_, LineLook::Guideline);
    Follow(marks_, LineLook::SelectionMark);
    // Above the base image, below every field and vague-area element.
    lower();
    show();
}

WorkAreaOverlay::~WorkAreaOverlay() {
    guidelines_.elementLoaded = nullptr;
    guidelines_.elementUnloading = nullptr;
    marks_.elementLoaded = nullptr;
    marks_.elementUnloading = nullptr;
    for (auto& [line, watched] : lines_) line->viewChanged = nullptr;
}

void WorkAreaOverlay::Follow(ControlArray<LineControlModel>& array, LineLook look) {
    array.ForEachLoaded([this, look](LineControlModel& line) { Watch(line, look); });
    array.elementLoaded = [this, look](LineControlModel& line) { Watch(line, look); };
    array.elementUnloading = [this](LineControlModel& line) { Forget(line); };
}

void WorkAreaOverlay::Watch(LineControlModel& line, LineLook look) {
    lines_[&line] = Watched{look, {}};
    line.viewChanged = [this, &line] { LineChanged(line); };
    LineChanged(line);
}

void WorkAreaOverlay::Forget(LineControlModel& line) {
    const auto it = lines_.find(&line);
    if (it == lines_.end()) return;
    update(it->second.painted);
    line.viewChanged = nullptr;
    lines_.erase(it);
}

void WorkAreaOverlay::LineChanged(LineControlModel& line) {
    const auto it = lines_.find(&line);
    if (it == lines_.end()) return;
    Watched& w = it->second;
    update(w.painted);
    w.painted = line.Visible() ? Extent(line, w.look) : QRect();
    update(w.painted);
}

QRect WorkAreaOverlay::Extent(const LineControlModel& line, LineLook look) {
    const int x1 = ToPixels(line.X1, kTwipsPerPixelX), x2 = ToPixels(line.X2, kTwipsPerPixelX);
    const int y1 = ToPixels(line.Y1, kTwipsPerPixelY), y2 = ToPixels(line.Y2, kTwipsPerPixelY);
    const int reach = (look == LineLook::SelectionMark ? kMarkWidth : kGuidelineWidth) / 2 + 1;
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
        .adjusted(-reach, -reach, reach, reach);
}

bool WorkAreaOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void WorkAreaOverlay::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    DrawGuidelineLayer(painter, event->rect());
}

void WorkAreaOverlay::DrawGuidelineLayer(QPainter& painter, const QRect& area) const {
    // Every shown line that reaches the area, back to front.
    struct Item {
        const LineControlModel* line;
        bool mark;
    };
    std::vector<Item> items;
    for (const auto& [line, watched] : lines_) {
        if (line->Visible() && watched.painted.intersects(area)) {
            items.push_back(Item{line, watched.look == LineLook::SelectionMark});
        }
    }
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.line->StackRank() < b.line->StackRank(); });
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Item& item : items) {
        const LineControlModel& l = *item.line;
        painter.setPen(PenFor(item.mark));
        painter.drawLine(QPoint(ToPixels(l.X1, kTwipsPerPixelX), ToPixels(l.Y1, kTwipsPerPixelY)),
                         QPoint(ToPixels(l.X2, kTwipsPerPixelX), ToPixels(l.Y2, kTwipsPerPixelY)));
    }
}
