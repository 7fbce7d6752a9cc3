/*
 * Draws the whole picture reduced to the window with a red frame round the visible part, and turns
 * clicks and drags into scroll requests to the model. Painting and pointer handling both go
 * through PictureRect(), so a click means the spot that was drawn under it. Every move or resize
 * writes the window's placement back to the model, and closing is reported through the model's
 * event.
 */
#include "platform/controls/widgets/PanWindow.h"

#include "platform/controls/ImagingControlModel.h"
#include "platform/controls/widgets/QtImageCodec.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

PanWindow::PanWindow(ImagingControlModel& model, QWidget* parent) : QWidget(parent, Qt::Tool), model_(model) {
    // Closing only hides the window, so the same object can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

// Where the whole picture lies in the window: as large as fits, centred.
QRect PanWindow::PictureRect() const {
    // A 1000 x 2000 picture in a 200 x 200 window becomes 100 x 200 at (50, 0). The result is
    // empty when there is no picture size or a side rounds to 0, and callers test for that before
    // dividing.
    const ImagingControlModel& m = model_;
    if (m.BitmapWidth <= 0 || m.BitmapHeight <= 0) return {};
    const QSize size = QSizeF(m.BitmapWidth, m.BitmapHeight).scaled(QSizeF(this->size()), Qt::KeepAspectRatio).toSize();
    if (size.isEmpty()) return {};
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PanWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kPageSurround));
    const ImagingControlModel& m = model_;
    const QImage* picture = QtImageCodec::PixelsOf(m.Image());
    const QRect pr = PictureRect();
    // The displayed sizes are divisors further down, so zero has to stop here; the kept copy is
    // dropped along with the picture.
    if (!picture || pr.isEmpty() || m.DisplayedWidth() <= 0 || m.DisplayedHeight() <= 0) {
        small_.Clear();
        return;
    }
    // The reduced picture is made once; a scroll only moves the frame.
    if (const QImage* reduced = small_.Reduced(m.Bitmap(), *picture, pr.size(), true)) {
        painter.drawImage(pr.topLeft(), *reduced);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(pr), *picture);
    }
    // The part the work area shows.
    const double fx = pr.width() / m.DisplayedWidth();
    const double fy = pr.height() / m.DisplayedHeight();
    // The display offset turns negative as the view scrolls right or down, hence the minus. With a
    // picture 1000 wide drawn 100 wide, an offset of -300 and a view of 400, the frame starts 30
    // from the picture's left and is 40 wide.
    const QRectF visible(pr.left() - m.ImageDisplayLeft * fx, pr.top() - m.ImageDisplayTop * fy,
                         m.ViewWidth() * fx, m.ViewHeight() * fy);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawRect(visible.intersected(QRectF(pr)));
}

void PanWindow::CentreViewOn(const QPointF& at) {
    ImagingControlModel& m = model_;
    const QRectF pr(PictureRect());
    if (pr.isEmpty()) return;
    // Reverses the mapping of paintEvent. A click halfway across a displayed width of 1000 gives
    // 500; with a view 400 wide its left edge belongs at 300, so -300 is requested.
    const double x = (at.x() - pr.left()) / pr.width() * m.DisplayedWidth();
    const double y = (at.y() - pr.top()) / pr.height() * m.DisplayedHeight();
    m.UserScrollTo(-static_cast<float>(std::lround(x - m.ViewWidth() / 2.0)),
                   -static_cast<float>(std::lround(y - m.ViewHeight() / 2.0)));
}

void PanWindow::mousePressEvent(QMouseEvent* event) {
    CentreViewOn(event->position());
}

void PanWindow::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) CentreViewOn(event->position());
}

void PanWindow::StoreGeometry() {
    ImagingControlModel& m = model_;
    // The frame geometry includes the title bar and borders, so these sizes exceed the area that
    // is painted.
    const QRect g = frameGeometry();
    m.PanWinLeft = static_cast<float>(g.left());
    m.PanWinTop = static_cast<float>(g.top());
    m.PanWinWidth = static_cast<float>(g.width());
    m.PanWinHeight = static_cast<float>(g.height());
}

void PanWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    StoreGeometry();
}

void PanWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    StoreGeometry();
}

void PanWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    ImagingControlModel& m = model_;
    if (m.events.PanWin) m.events.PanWin(0, kPanWinClosed);
}
