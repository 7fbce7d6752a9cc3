#include "platform/controls/widgets/ImagingControlWidget.h"

#include "platform/controls/ImagingControlModel.h"
#include "platform/controls/Twips.h"
#include "platform/controls/widgets/ClientLayer.h"
#include "platform/controls/widgets/ColorValue.h"
#include "platform/controls/widgets/InputCodes.h"
#include "platform/controls/widgets/PanWindow.h"
#include "platform/controls/widgets/QtImageCodec.h"

#include <QChildEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {


// How long the end of a scroll waits for the paint that shows it before it
// is told anyway (a hidden or fully covered client paints nothing).
constexpr int kPaintWaitMs = 200;

// A displayed extent in whole pixels: 0 for none, at least 1 for any
// picture, at most what a widget can hold.
int DisplayedPixels(double extent) {
    if (!(extent > 0)) return 0;
    return static_cast<int>(std::clamp<double>(std::round(extent), 1.0, QWIDGETSIZE_MAX));
}

}  // namespace

ImagingControlWidget::ImagingControlWidget(ImagingControlModel& model, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // The paint covers every exposed pixel (picture or surround), so Qt
    // neither clears the client first nor repaints it whole to scroll it.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(kPageSurround));
    palette.setColor(QPalette::Window, QColor::fromRgb(kPageSurround));
    viewport()->setPalette(palette);
    lensLayer_ = new ClientLayer(
        viewport(), ClientLayer::Level::Magnifier,
        [this](QPainter& painter, const QRect& area) {
            if (area.intersects(lensShown_)) PaintMagnifier(painter);
        },
        [this] { return QRegion(lensShown_); });

    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setSingleStep(20);
        connect(bar, &QScrollBar::sliderPressed, this, [this] {
            sliderDown_ = true;
            ScrollStarted();
        });
        connect(bar, &QScrollBar::sliderReleased, this, [this] {
            sliderDown_ = false;
            EndScrollAfterPaint();
        });
    }

    paintWait_ = new QTimer(this);
    paintWait_->setSingleShot(true);
    connect(paintWait_, &QTimer::timeout, this, [this] { EndScrollIfDue(true); });

    model_.viewChanged = [this] { SyncFromModel(); };
    model_.focusRequested = [this] { setFocus(Qt::OtherFocusReason); };
    model_.magnifierChanged = [this] { RepaintLens(); };
    model_.panWinChanged = [this] { SyncPanWindow(); };
    model_.scrollRequested = [this](float left, float top) {
        ScrollTo(static_cast<int>(left), static_cast<int>(top));
    };
    WatchWindow();
    SyncFromModel();
}

ImagingControlWidget::~ImagingControlWidget() {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    model_.viewChanged = nullptr;
    model_.focusRequested = nullptr;
    model_.magnifierChanged = nullptr;
    model_.panWinChanged = nullptr;
    model_.scrollRequested = nullptr;
    delete panWindow_.data();
    delete lensLayer_.data();  // it draws through this widget
}

void ImagingControlWidget::SyncFromModel() {
    UpdateScrollBars();
    if (panWindow_) panWindow_->update();
    if (ShowModelView() || paintDue_) return;  // the paint to come is told
    // The client already shows what a paint would draw; the program still
    // learns that its repaint is done, as from a paint.
    if (viewport()->isVisible() && viewport()->updatesEnabled()) PostPaintNotification();
}

ImagingControlWidget::ViewState ImagingControlWidget::CurrentView() const {
    ViewState state;
    if (const QImage* pixels = QtImageCodec::PixelsOf(model_.Image())) state.picture = pixels->cacheKey();
    state.bitmap = model_.Bitmap();
    state.zoom = model_.PaintZoom;
    state.quality = model_.PaintQuality;
    state.size = ShownSize();
    state.offset = QPoint(static_cast<int>(std::lround(model_.ImageDisplayLeft)),
                          static_cast<int>(std::lround(model_.ImageDisplayTop)));
    return state;
}

// Only a new picture or a new look of it repaints the whole client: every
// layer on it repaints what changed of its own content by itself.
bool ImagingControlWidget::ShowModelView() {
    const ViewState now = CurrentView();
    const ViewState was = std::exchange(shown_, now);
    if (!now.SamePicture(was)) {
        viewport()->update();
        paintDue_ = viewport()->isVisible();
        RepaintLens();
        return true;
    }
    if (now.offset == was.offset) return false;
    const QPoint shift = now.offset - was.offset;
    ShiftView(shift.x(), shift.y());
    return true;
}

// One notification for the paints of one turn of the event loop.
void ImagingControlWidget::PostPaintNotification() {
    if (notificationPosted_) return;
    notificationPosted_ = true;
    // Told after the repaint, in the order of the events of one scroll.
    QTimer::singleShot(0, this, [this] {
        notificationPosted_ = false;
        if (model_.events.PaintNotification) model_.events.PaintNotification(0, 0);
        EndScrollIfDue(false);
    });
}

void ImagingControlWidget::UpdateScrollBars() {
    if (syncing_) return;
    syncing_ = true;
    const auto fit = [](QScrollBar* bar, int content, int page, float offset) {
        bar->setRange(0, std::max(0, content - page));
        bar->setPageStep(std::max(1, page));
        bar->setValue(static_cast<int>(std::lround(-offset)));
    };
    // Twice, as showing one bar narrows the other way.
    for (int pass = 0; pass < 2; ++pass) {
        fit(horizontalScrollBar(), ShownSize().width(), viewport()->width(), model_.ImageDisplayLeft);
        fit(verticalScrollBar(), ShownSize().height(), viewport()->height(), model_.ImageDisplayTop);
    }
    // The bars may have cut the offset back into range.
    model_.ImageDisplayLeft = static_cast<float>(-horizontalScrollBar()->value());
    model_.ImageDisplayTop = static_cast<float>(-verticalScrollBar()->value());
    syncing_ = false;
    UpdateClientState();
}

void ImagingControlWidget::UpdateClientState() {
    model_.ClientWidth = static_cast<float>(width() - 2 * frameWidth());
    model_.ClientHeight = static_cast<float>(height() - 2 * frameWidth());
    model_.HScrollShown = horizontalScrollBar()->maximum() > 0;
    model_.VScrollShown = verticalScrollBar()->maximum() > 0;
    model_.ScrollBarExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void ImagingControlWidget::ScrollTo(int left, int top) {
    horizontalScrollBar()->setValue(-left);
    verticalScrollBar()->setValue(-top);
}

void ImagingControlWidget::ScrollStarted() {
    if (inScroll_ || !model_.AutoScroll) return;
    inScroll_ = true;
    if (model_.events.BeginScroll) model_.events.BeginScroll();
}

void ImagingControlWidget::ScrollEnded() {
    if (!inScroll_) return;
    inScroll_ = false;
    if (model_.events.EndScroll) model_.events.EndScroll();
}

// The program tells by the paint notifications whether a scroll was shown
// (it re-lays out everything at the end of a scroll that was not), so the
// end of a scroll comes after the notification of the paint it asked for.
// The wait for a paint that does not come runs from the latest step: a
// wait left by an earlier step would end a later one before its paint.
void ImagingControlWidget::EndScrollAfterPaint() {
    endScrollDue_ = true;
    QTimer::singleShot(0, this, [this] { EndScrollIfDue(false); });
    paintWait_->start(kPaintWaitMs);
}

void ImagingControlWidget::EndScrollIfDue(bool evenBeforePaint) {
    if (!endScrollDue_ || sliderDown_ || (paintDue_ && !evenBeforePaint)) return;
    endScrollDue_ = false;
    ScrollEnded();
}

void ImagingControlWidget::ShiftView(int dx, int dy) {
    QWidget* client = viewport();
    if (!client->isVisible() || !client->updatesEnabled()) return;
    client->scroll(dx, dy, client->rect());
    paintDue_ = true;
    // The scroll shifted the layers' pixels too: the elements move with the
    // page, while the lens stays under the pointer and the drag frames
    // where the program put them.
    for (WorkAreaLayer* layer : client->findChildren<WorkAreaLayer*>(Qt::FindDirectChildrenOnly)) {
        layer->ClientScrolled(dx, dy);
    }
}

void ImagingControlWidget::scrollContentsBy(int dx, int dy) {
    if (syncing_) return;
    if (!model_.AutoScroll) {
        // Scrolling is off (while fields or guidelines are selected): the
        // bars go back to the display offset the model holds.
        UpdateScrollBars();
        return;
    }
    ScrollStarted();
    model_.ImageDisplayLeft = static_cast<float>(-horizontalScrollBar()->value());
    model_.ImageDisplayTop = static_cast<float>(-verticalScrollBar()->value());
    shown_.offset = CurrentView().offset;
    if (model_.events.Scroll) model_.events.Scroll();
    ShiftView(dx, dy);
    if (panWindow_) panWindow_->update();
    if (!sliderDown_) EndScrollAfterPaint();
}

void ImagingControlWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    // The bars may have cut the offset back.
    ShowModelView();
}

bool ImagingControlWidget::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        MoveLens(std::nullopt);
        RaiseMoveOffClient();
    }
    // The mouse moves over an element are the element's own; the lens
    // follows the pointer over the elements too.
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) child->installEventFilter(this);
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool ImagingControlWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && (event->type() == QEvent::WindowBlocked ||
                                      event->type() == QEvent::WindowDeactivate)) {
        model_.ReleaseCapture();
    }
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        auto* child = static_cast<QWidget*>(watched);
        if (child->parentWidget() == viewport()) {
            MoveLens(child->mapTo(viewport(), static_cast<QMouseEvent*>(event)->position()).toPoint());
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

QSize ImagingControlWidget::ShownSize() const {
    const int w = DisplayedPixels(model_.DisplayedWidth()), h = DisplayedPixels(model_.DisplayedHeight());
    return w > 0 && h > 0 ? QSize(w, h) : QSize(0, 0);
}

QRect ImagingControlWidget::PictureRect() const {
    if (!QtImageCodec::PixelsOf(model_.Image()) || ShownSize().isEmpty()) return {};
    return QRect(QPoint(static_cast<int>(std::lround(model_.ImageDisplayLeft)),
                        static_cast<int>(std::lround(model_.ImageDisplayTop))),
                 ShownSize());
}

void ImagingControlWidget::paintEvent(QPaintEvent* event) {
    paintDue_ = false;
    QPainter painter(viewport());
    PaintPicture(painter, event->region());
    PostPaintNotification();
}

void ImagingControlWidget::PaintPicture(QPainter& painter, const QRegion& exposed) {
    const QImage* picture = QtImageCodec::PixelsOf(model_.Image());
    const QRect shown = PictureRect();
    for (const QRect& r : exposed - shown) painter.fillRect(r, QColor::fromRgb(kPageSurround));
    if (!picture || shown.isEmpty()) {
        displayed_.Clear();
        return;
    }
    const bool smooth = model_.PaintQuality == 2;
    // Only the rows of the copy that this paint shows need to be made.
    const QRect rows = (exposed & shown).boundingRect().translated(-shown.topLeft());
    if (const QImage* reduced = displayed_.Reduced(model_.Bitmap(), *picture, shown.size(), smooth, rows.top(),
                                                   rows.bottom() + 1)) {
        for (const QRect& r : exposed & shown) painter.drawImage(r.topLeft(), *reduced, r.translated(-shown.topLeft()));
        return;
    }
    // Shown at its own size or enlarged: Qt scales only the exposed part.
    painter.save();
    painter.setClipRegion(exposed & shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(QRectF(shown), *picture);
    painter.restore();
}

std::optional<QRect> ImagingControlWidget::LensBounds() const {
    if (!model_.MagnifierActive() || !pointer_ || !QtImageCodec::PixelsOf(model_.Image())) return std::nullopt;
    const MagnifierSettings& m = model_.Magnifier();
    const QRectF lens(pointer_->x() - m.width / 2.0, pointer_->y() - m.height / 2.0, m.width, m.height);
    // The border is drawn centred on the lens's edge.
    const int reach = m.border ? static_cast<int>(std::ceil(std::max(1.0f, m.borderSize) / 2.0)) + 1 : 1;
    return lens.toAlignedRect().adjusted(-reach, -reach, reach, reach);
}

void ImagingControlWidget::MoveLens(std::optional<QPoint> to) {
    if (to == pointer_) return;
    pointer_ = to;
    RepaintLens();
}

// Repaints the lens where it was and where it is now.
void ImagingControlWidget::RepaintLens() {
    const QRect now = LensBounds().value_or(QRect());
    if (lensLayer_) lensLayer_->Repaint(QRegion(lensShown_) + now);
    lensShown_ = now;
}

void ImagingControlWidget::PaintMagnifier(QPainter& painter) const {
    const QImage* picture = QtImageCodec::PixelsOf(model_.Image());
    if (!model_.MagnifierActive() || !picture || !pointer_) return;
    const MagnifierSettings& m = model_.Magnifier();
    const QPoint at = *pointer_;
    const QRectF lens(at.x() - m.width / 2.0, at.y() - m.height / 2.0, m.width, m.height);
    // The lens shows the picture around the pointer at zoom % of the view.
    const double shown = model_.PaintZoom / 100.0;
    const double scale = shown * m.zoom / 100.0;
    if (!(shown > 0) || !(scale > 0)) return;
    const QPointF atPicture((at.x() - model_.ImageDisplayLeft) / shown, (at.y() - model_.ImageDisplayTop) / shown);
    const QRectF source(atPicture.x() - m.width / 2.0 / scale, atPicture.y() - m.height / 2.0 / scale,
                        m.width / scale, m.height / scale);
    QPainterPath shape;
    if (m.ellipse) {
        shape.addEllipse(lens);
    } else {
        shape.addRect(lens);
    }
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.fillRect(lens, Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, model_.PaintQuality == 2);
    painter.drawImage(lens, *picture, source);
    if (m.crosshair != 0) {
        painter.setPen(ColorFromValue(m.crosshairColor));
        painter.drawLine(QPointF(lens.left(), lens.center().y()), QPointF(lens.right(), lens.center().y()));
        painter.drawLine(QPointF(lens.center().x(), lens.top()), QPointF(lens.center().x(), lens.bottom()));
    }
    painter.restore();
    if (m.border) {
        painter.setPen(QPen(ColorFromValue(m.borderColor), std::max(1.0f, m.borderSize)));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
}

void ImagingControlWidget::RaiseMouse(QMouseEvent* event, MouseKind which) {
    const QPointF at = event->position();
    const float x = static_cast<float>(at.x()) * kTwipsPerPixelX;
    const float y = static_cast<float>(at.y()) * kTwipsPerPixelY;
    const std::int16_t shift = ShiftMaskOf(event->modifiers());
    const QPoint origin = viewport()->mapToGlobal(QPoint(0, 0));
    model_.ClientScreenLeft = origin.x();
    model_.ClientScreenTop = origin.y();
    switch (which) {
        case MouseKind::Down:
            if (model_.events.MouseDown) model_.events.MouseDown(ButtonMaskOf(event->button()), shift, x, y);
            break;
        case MouseKind::Move:
            if (model_.events.MouseMove) model_.events.MouseMove(ButtonMaskOf(event->buttons()), shift, x, y);
            break;
        default:
            if (model_.events.MouseUp) model_.events.MouseUp(ButtonMaskOf(event->button()), shift, x, y);
            break;
    }
    ApplyMousePointer();
}

void ImagingControlWidget::RaiseMoveOffClient() {
    // A drag goes on outside by itself; a disabled window has no capture.
    if (!model_.MouseCaptured() || QGuiApplication::mouseButtons() != Qt::NoButton || !isEnabled()) return;
    const QPoint global = QCursor::pos(screen());
    const QPointF local = viewport()->mapFromGlobal(QPointF(global));
    QMouseEvent move(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, Qt::NoButton,
                     QGuiApplication::keyboardModifiers());
    RaiseMouse(&move, MouseKind::Move);
}

void ImagingControlWidget::WatchWindow() {
    QWidget* top = window();
    if (top == watchedWindow_) return;
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    watchedWindow_->installEventFilter(this);
}

void ImagingControlWidget::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    WatchWindow();
}

void ImagingControlWidget::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) model_.ReleaseCapture();
}

void ImagingControlWidget::ApplyMousePointer() {
    viewport()->setCursor(CursorShapeOf(model_.MousePointer));
}

void ImagingControlWidget::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    RaiseMouse(event, MouseKind::Down);
}

void ImagingControlWidget::mouseReleaseEvent(QMouseEvent* event) {
    RaiseMouse(event, MouseKind::Up);
}

void ImagingControlWidget::mouseMoveEvent(QMouseEvent* event) {
    MoveLens(event->position().toPoint());
    RaiseMouse(event, MouseKind::Move);
}

void ImagingControlWidget::keyPressEvent(QKeyEvent* event) {
    std::int16_t code = VirtualKeyCode(event->key());
    if (model_.events.KeyDown) model_.events.KeyDown(code, ShiftMaskOf(event->modifiers()));
}

void ImagingControlWidget::keyReleaseEvent(QKeyEvent* event) {
    std::int16_t code = VirtualKeyCode(event->key());
    if (model_.events.KeyUp) model_.events.KeyUp(code, ShiftMaskOf(event->modifiers()));
}

void ImagingControlWidget::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (model_.events.GotFocus) model_.events.GotFocus();
}

void ImagingControlWidget::SyncPanWindow() {
    if (!model_.PanWinShown()) {
        if (panWindow_) panWindow_->hide();
        return;
    }
    if (!panWindow_) panWindow_ = new PanWindow(model_, this);
    panWindow_->setWindowTitle(model_.PanWinTitle);
    const int w = std::max(50, static_cast<int>(model_.PanWinWidth));
    const int h = std::max(50, static_cast<int>(model_.PanWinHeight));
    panWindow_->resize(w, h);
    if (model_.PanWinLeft != 0 || model_.PanWinTop != 0) {
        panWindow_->move(static_cast<int>(model_.PanWinLeft), static_cast<int>(model_.PanWinTop));
    }
    panWindow_->show();
}
