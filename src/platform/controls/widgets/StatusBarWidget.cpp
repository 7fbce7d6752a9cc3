/*
 * Lays the model's panels out from left to right and paints each as a sunken frame with elided
 * text. The constructor hooks the model's change callback, which repaints one panel or the whole
 * bar, and the destructor unhooks it, so the model must outlive the widget. Painting and partial
 * repaints both take their geometry from PanelRect, which works it out from the model at each
 * call.
 */
#include "platform/controls/widgets/StatusBarWidget.h"

#include "platform/controls/StatusBarModel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

constexpr int kGap = 2;
constexpr int kTextMargin = 4;

}  // namespace

StatusBarWidget::StatusBarWidget(StatusBarModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAutoFillBackground(true);
    setVisible(model_.Visible());
    model_.changed = [this](std::int16_t panel) {
        if (panel != 0) {
            update(PanelRect(panel));
            return;
        }
        setVisible(model_.Visible());
        update();
        emit changed();
    };
}

StatusBarWidget::~StatusBarWidget() {
    model_.changed = nullptr;
}

QRect StatusBarWidget::PanelRect(int index) const {
    int fixed = 0;
    int springs = 0;
    for (std::int16_t i = 1; i <= model_.PanelCount(); ++i) {
        const int w = model_.Panel(i).Width;
        if (w > 0) {
            fixed += w + kGap;
        } else {
            ++springs;
        }
    }
    // Panels of width 0 or less share what is left, never less than 0. In a bar 300 wide with
    // panels 100, 0 and 80, fixed is 184 and spare 114, so the middle panel starts at x 102 and is
    // 114 wide.
    const int spare = std::max(0, width() - fixed - kGap * springs);
    int x = 0;
    for (std::int16_t i = 1; i <= model_.PanelCount(); ++i) {
        const int w = model_.Panel(i).Width > 0 ? model_.Panel(i).Width : (springs > 0 ? spare / springs : 0);
        if (i == index) return QRect(x, 1, w, height() - 2);
        x += w + kGap;
    }
    return {};
}

void StatusBarWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    for (std::int16_t i = 1; i <= model_.PanelCount(); ++i) {
        const QRect r = PanelRect(i);
        if (r.width() <= 0) continue;
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = r;
        frame.frameShape = QFrame::Panel;
        frame.state |= QStyle::State_Sunken;
        frame.lineWidth = 1;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        const QRect textRect = r.adjusted(kTextMargin, 0, -kTextMargin, 0);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(model_.Panel(i).Text, Qt::ElideRight, textRect.width()));
    }
}
