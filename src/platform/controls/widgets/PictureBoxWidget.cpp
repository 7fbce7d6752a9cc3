/*
 * Replays the model's list of drawing operations into a kept image and lays the pointer mark over
 * it. A changed drawing or size drops the image, and Drawing() builds it again when a paint or
 * Render() next needs it. The mark is never drawn into the kept image, which is why moving it
 * needs no new rendering.
 */
#include "platform/controls/widgets/PictureBoxWidget.h"

#include "common/Units.h"
#include "platform/controls/PictureBoxModel.h"
#include "platform/controls/widgets/ColorValue.h"
#include "platform/system/ResolvedFonts.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The surface of a picture box (the button face of the desktop).
constexpr QRgb kSurface = 0xFFF0F0F0;

// Points at 96 pixels per inch, whatever the screen.
QFont DrawingFontOf(const MeasuringFont& font) {
    // Turns points into a pixel size: at 96 pixels per inch a pixel is 0.75 points, so 9 points
    // give 12 pixels.
    return ResolvedFonts::FreshDrawingFont(font.Name, static_cast<int>(std::lround(font.Size / kPointsPerPixel)),
                                           font.Bold, font.Italic);
}

// The pixels of a line from (x1, y1) to (x2, y2) without its end point.
void DrawLine(QPainter& painter, const PictureBoxOp& op) {
    if (op.x1 == op.x2 || op.y1 == op.y2) {
        const int left = std::min(op.x1, op.x2), top = std::min(op.y1, op.y2);
        // A straight line covers its span less the end point, and at least
        // its start point.
        const int w = op.x1 == op.x2 ? 1 : std::abs(op.x2 - op.x1);
        const int h = op.y1 == op.y2 ? 1 : std::abs(op.y2 - op.y1);
        // Drawn towards lower values, the end point is the low edge and the span moves up by one:
        // from 10 to 4 the pixels 5 to 10 are filled, from 4 to 10 the pixels 4 to 9.
        const int x = op.x2 < op.x1 ? left + 1 : left;
        const int y = op.y2 < op.y1 ? top + 1 : top;
        painter.fillRect(QRect(x, y, w, h), painter.pen().color());
        return;
    }
    painter.drawLine(op.x1, op.y1, op.x2, op.y2);
}

}  // namespace

PictureBoxWidget::PictureBoxWidget(PictureBoxModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // Qt then leaves the background unerased, so paintEvent has to cover each exposed pixel
    // itself; the kept drawing, as large as the widget, does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    model_.drawingChanged = [this] {
        drawing_ = QImage();
        update();
    };
    model_.placementChanged = [this] { Place(); };
    // Either place may be missing, when the mark appears or goes away; the old strip needs
    // painting to bring back the drawing beneath it.
    model_.pointerMarkMoved = [this](std::optional<std::int32_t> was, std::optional<std::int32_t> now) {
        if (was) update(MarkStrip(*was));
        if (now) update(MarkStrip(*now));
    };
    Place();
}

PictureBoxWidget::~PictureBoxWidget() {
    model_.drawingChanged = nullptr;
    model_.placementChanged = nullptr;
    model_.pointerMarkMoved = nullptr;
}

QRect PictureBoxWidget::MarkStrip(std::int32_t at) const {
    // On a horizontal ruler a mark at 12 is the pixel column x = 12 over the full height;
    // otherwise it is the row y = 12.
    return model_.Axis() == RulerAxis::Horizontal ? QRect(at, 0, 1, height()) : QRect(0, at, width(), 1);
}

void PictureBoxWidget::Place() {
    setGeometry(static_cast<int>(std::lround(model_.Left)), static_cast<int>(std::lround(model_.Top)),
                std::max(0, static_cast<int>(std::lround(model_.Width))),
                std::max(0, static_cast<int>(std::lround(model_.Height))));
    setVisible(model_.Visible());
    update();
}

const QImage& PictureBoxWidget::Drawing() const {
    // The size is compared as well because Qt holds back the resize event of a hidden widget, and
    // Render() may be called before it arrives. The minimum of 1 is needed since a QImage with a
    // zero side is null and cannot be painted on.
    if (!drawing_.isNull() && drawing_.size() == QSize(std::max(1, width()), std::max(1, height()))) {
        return drawing_;
    }
    QImage& image = drawing_;
    image = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    image.fill(kSurface);
    QPainter painter(&image);
    painter.setFont(DrawingFontOf(model_.Font));
    // The order matters: a later operation covers an earlier one.
    for (const PictureBoxOp& op : model_.Drawing()) {
        switch (op.kind) {
            case PictureBoxOp::Kind::Line:
                painter.setPen(ColorFromValue(op.color));
                DrawLine(painter, op);
                break;
            case PictureBoxOp::Kind::Text:
                painter.setPen(ColorFromValue(op.color));
                // The rectangle reaches well beyond the box, so long text is cut by the image's
                // edge and not by the rectangle. A text starting far to the right, say at 1500 in
                // a box 300 wide, would get width -200, which the minimum turns into 1.
                painter.drawText(QRect(op.x1, op.y1, std::max(1, width() - op.x1 + 1000), height() + 1000),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, op.text);
                break;
        }
    }
    return image;
}

QImage PictureBoxWidget::Render() const {
    // The mark goes onto a copy, or it would stay in the kept drawing after moving on.
    QImage image = Drawing().copy();
    if (const std::optional<std::int32_t>& mark = model_.PointerMark()) {
        QPainter painter(&image);
        painter.fillRect(MarkStrip(*mark), QColor::fromRgb(kPointerMarkColour));
    }
    return image;
}

void PictureBoxWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const std::optional<std::int32_t>& mark = model_.PointerMark();
    const QRect strip = mark ? MarkStrip(*mark) : QRect();
    // Piece by piece: a moved mark dirties two thin strips, perhaps far
    // apart, and only they are painted.
    for (const QRect& dirty : event->region()) {
        // The same rectangle serves as target and source, as drawing and widget share one
        // coordinate system.
        painter.drawImage(dirty.topLeft(), Drawing(), dirty);
        const QRect covered = strip & dirty;
        if (!covered.isEmpty()) painter.fillRect(covered, QColor::fromRgb(kPointerMarkColour));
    }
}

void PictureBoxWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    drawing_ = QImage();
}

void PictureBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so
    // letting go outside the box raises no Click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && model_.Click) {
        model_.Click();
    }
}
