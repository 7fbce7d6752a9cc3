#include "platform/controls/widgets/ElementLayer.h"

#include "platform/controls/ImagingControlModel.h"
#include "platform/controls/Twips.h"
#include "platform/controls/widgets/FieldPainter.h"
#include "platform/controls/widgets/InputCodes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

// Everything the field painter reads of an element: a change of any of it
// changes the element's look. Outside the anonymous namespace: an
// ElementLayer::Element holds one.
struct ElementLook {
    FieldControlType type = FieldControlType::LayoutField;
    std::int32_t kind = 0, textAlign = 0, arrowType = 0, backStyle = 0, fitMode = 0;
    std::int32_t backColor = 0, foreColor = 0, lineColor = 0, fontSize = 0;
    bool fontBold = false, fontItalic = false, fieldFrame = false;
    QString fontName, dispString, dispImage, topString, centerString, bottomString;
    std::int16_t lineWidth = 0, rotation = 0, stampType = 0, zoom = 0;
    FieldElementLayout layout;
    FieldPictureCache::FileStamp picture;

    bool operator==(const ElementLook&) const = default;
};

namespace {

ElementLook LookOf(const LayoutFieldModel& e) {
    ElementLook look;
    look.type = e.Type();
    look.kind = e.FieldKind;
    look.textAlign = e.TextAlign;
    look.arrowType = e.ArrowType;
    look.backStyle = e.BackStyle;
    look.fitMode = e.FitMode;
    look.backColor = e.BackColor;
    look.foreColor = e.ForeColor;
    look.lineColor = e.LineColor;
    look.fontSize = e.FontSize;
    look.fontBold = e.FontBold;
    look.fontItalic = e.FontItalic;
    look.fieldFrame = e.FieldFrame;
    look.fontName = e.FontName;
    look.dispString = e.DispString;
    look.dispImage = e.DispImage;
    look.topString = e.TopString;
    look.centerString = e.CenterString;
    look.bottomString = e.BottomString;
    look.lineWidth = e.LineWidth;
    look.rotation = e.RotationAngle;
    look.stampType = e.StampType;
    look.zoom = e.Zoom;
    look.layout = e.Layout();
    return look;
}

// What identifies a picture: the look without the element's place (two
// fields that look alike share one picture).
QString PictureKey(const ElementLook& look) {
    const FieldElementLayout& l = look.layout;
    QString key;
    key.reserve(160);
    const auto add = [&key](qint64 v) {
        key += QString::number(v);
        key += QChar(',');
    };
    for (const qint64 v : {qint64(look.type), qint64(look.kind), qint64(look.textAlign), qint64(look.arrowType),
                           qint64(look.backStyle), qint64(look.fitMode), qint64(look.backColor),
                           qint64(look.foreColor), qint64(look.lineColor), qint64(look.fontSize),
                           qint64(look.fontBold), qint64(look.fontItalic), qint64(look.fieldFrame),
                           qint64(look.lineWidth), qint64(look.rotation), qint64(look.stampType), qint64(look.zoom),
                           qint64(l.margin.Left), qint64(l.margin.Right), qint64(l.margin.Top),
                           qint64(l.margin.Bottom), qint64(l.show.Width), qint64(l.show.Height), qint64(l.startX),
                           qint64(l.startY), qint64(l.endX), qint64(l.endY)}) {
        add(v);
    }
    for (const QString* text : {&look.fontName, &look.dispString, &look.topString, &look.centerString,
                                &look.bottomString}) {
        key += *text;
        key += QChar(0);
    }
    return key;
}

bool IsImageField(const LayoutFieldModel& e) {
    return e.Type() == FieldControlType::LayoutField && e.FieldKind == FieldKindCode::Image;
}

// Texts and stamps cost far more to draw than to copy: their look is kept
// as a picture, drawn whole. Lines, rectangles, circles and the vague area
// are drawn as shapes at each paint, so that what they cost does not grow
// with the box they span (a picture of a page-long line's box would hold
// megabytes for a few thousand pixels of ink); their strokes come out the
// same whatever the clip (FieldPainter), so a strip painted after a scroll
// matches a whole paint.
bool KeepsPicture(const LayoutFieldModel& e) {
    if (e.Type() != FieldControlType::LayoutField) return false;
    return e.FieldKind == FieldKindCode::String || e.FieldKind == FieldKindCode::Stamp;
}

}  // namespace

struct ElementLayer::Element {
    LayoutFieldModel* model = nullptr;
    // The element's top-left corner from the page's, as last placed.
    QPoint offset;
    // As last asked to be drawn, from the page's corner.
    bool shown = false;
    bool selected = false;
    QRect place;
    ElementLook look;
    // The look as a picture (texts, stamps, image fields); null until drawn.
    QImage picture;
    bool pictureDue = true;
    bool pending = false;
    // An image field's picture file as last looked at: its path, its stamp
    // and the element's redraw count then; stale until first looked at.
    bool fileLooked = false;
    QString filePath;
    std::uint32_t fileRedraws = 0;
    FieldPictureCache::FileStamp fileStamp;
};

ElementLayer::ElementLayer(ControlArray<LayoutFieldModel>& fields, ControlArray<LayoutFieldModel>& vagueAreas,
                           const ImagingControlModel& workArea, QWidget* client)
    : WorkAreaLayer(client, Level::Elements), fields_(fields), vagueAreas_(vagueAreas), workArea_(workArea) {
    // The layer takes the keyboard focus itself when an element is pressed
    // or given the focus; a click elsewhere leaves the focus to the work
    // area (see FollowHover).
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    Follow(fields_);
    Follow(vagueAreas_);
}

ElementLayer::~ElementLayer() {
    for (auto* array : {&fields_, &vagueAreas_}) {
        array->elementLoaded = nullptr;
        array->elementUnloading = nullptr;
    }
    for (auto& [model, element] : elements_) {
        element->model->viewChanged = nullptr;
        element->model->focusRequested = nullptr;
    }
}

void ElementLayer::Follow(ControlArray<LayoutFieldModel>& array) {
    array.ForEachLoaded([this](LayoutFieldModel& e) { Add(e); });
    array.elementLoaded = [this](LayoutFieldModel& e) { Add(e); };
    array.elementUnloading = [this](LayoutFieldModel& e) { Remove(e); };
}

ElementLayer::Element* ElementLayer::Find(const LayoutFieldModel* model) const {
    const auto it = elements_.find(model);
    return it == elements_.end() ? nullptr : it->second.get();
}

void ElementLayer::Add(LayoutFieldModel& model) {
    auto owned = std::make_unique<Element>();
    Element& element = *owned;
    element.model = &model;
    elements_[&model] = std::move(owned);
    stacking_.push_back(&element);
    model.viewChanged = [this, &element] { Noted(element); };
    model.focusRequested = [this, &element] { BroughtToFront(element); };
    Noted(element);
}

void ElementLayer::Remove(LayoutFieldModel& model) {
    Element* element = Find(&model);
    if (!element) return;
    if (element->shown) RequestRepaint(element->place.translated(PageOrigin()));
    stacking_.erase(std::find(stacking_.begin(), stacking_.end(), element));
    std::erase(syncedStacking_, element);
    std::erase(restacked_, element);
    if (element->pending) pending_.erase(std::find(pending_.begin(), pending_.end(), element));
    if (focus_ == element) focus_ = nullptr;
    if (grab_ == element) grab_ = nullptr;
    model.viewChanged = nullptr;
    model.focusRequested = nullptr;
    elements_.erase(&model);
}

// The element's members may have changed: its place is taken now (for the
// display offset it was placed for); what to repaint is found once the
// changes of this turn are done.
void ElementLayer::Noted(Element& element) {
    const LayoutFieldModel& m = *element.model;
    const QPoint origin = PageOrigin();
    element.offset = QPoint(WholePixelsX(m.Left) - origin.x(),
                            WholePixelsY(m.Top) - origin.y());
    if (!element.pending) {
        element.pending = true;
        pending_.push_back(&element);
    }
    PostSync();
}

void ElementLayer::PostSync() {
    if (syncPosted_) return;
    syncPosted_ = true;
    QMetaObject::invokeMethod(this, &ElementLayer::SyncPending, Qt::QueuedConnection);
}

void ElementLayer::BroughtToFront(Element& element) {
    focus_ = &element;
    setFocus(Qt::OtherFocusReason);
    if (stacking_.back() == &element) return;
    stacking_.erase(std::find(stacking_.begin(), stacking_.end(), &element));
    stacking_.push_back(&element);
    restacked_.push_back(&element);
    PostSync();
}

void ElementLayer::SyncPending() {
    syncPosted_ = false;
    if (pending_.empty() && restacked_.empty()) return;
    const std::vector<Element*> changed = std::move(pending_);
    pending_.clear();
    bool picturesChanged = false;
    std::vector<QRect> repaint;
    for (Element* element : changed) {
        element->pending = false;
        picturesChanged |= Sync(*element, repaint);
    }
    // An element brought to the front is drawn again where it lies, unless
    // the elements stand in the order they were drawn in.
    if (!restacked_.empty() && stacking_ != syncedStacking_) {
        const QPoint origin = PageOrigin();
        for (const Element* element : restacked_) {
            if (element->shown) repaint.push_back(element->place.translated(origin));
        }
    }
    restacked_.clear();
    syncedStacking_ = stacking_;
    if (picturesChanged) {
        pictures_.DropUnusedBodies();
        DropUnusedPictures();
    }
    // Many small rectangles cost more to repaint one by one (every layer
    // clipped to each) than the area that holds them.
    constexpr std::size_t kRectanglesOneByOne = 16;
    if (repaint.size() > kRectanglesOneByOne) {
        QRect holder;
        for (const QRect& r : repaint) holder |= r;
        RequestRepaint(holder);
    } else {
        QRegion region;
        for (const QRect& r : repaint) region += r;
        RequestRepaint(region);
    }
}

void ElementLayer::DropUnusedPictures() {
    for (auto it = sharedPictures_.begin(); it != sharedPictures_.end();) {
        if (it->isDetached()) {
            it = sharedPictures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Takes the element's latest state; adds where to repaint; true when its
// look changed.
bool ElementLayer::Sync(Element& element, std::vector<QRect>& repaint) {
    const LayoutFieldModel& m = *element.model;
    const bool shown = m.Visible();
    const QRect place(element.offset, QSize(WholePixelsX(m.Width), WholePixelsY(m.Height)));
    ElementLook look = LookOf(m);
    if (IsImageField(m)) look.picture = PictureStamp(element);
    const bool lookChanged = !(look == element.look);
    if (shown == element.shown && place == element.place && m.SelectMode() == element.selected && !lookChanged) {
        return false;
    }
    const QPoint origin = PageOrigin();
    if (element.shown) repaint.push_back(element.place.translated(origin));
    if (shown) repaint.push_back(place.translated(origin));
    element.shown = shown;
    element.place = place;
    element.selected = m.SelectMode();
    if (lookChanged) {
        element.look = std::move(look);
        element.picture = QImage();
        element.pictureDue = true;
    }
    return lookChanged;
}

FieldPictureCache::FileStamp ElementLayer::PictureStamp(Element& element) {
    const LayoutFieldModel& m = *element.model;
    if (!element.fileLooked || element.fileRedraws != m.Redraws() || element.filePath != m.DispImage) {
        element.fileLooked = true;
        element.filePath = m.DispImage;
        element.fileRedraws = m.Redraws();
        element.fileStamp = FieldPictureCache::StampOf(m.DispImage);
    }
    return element.fileStamp;
}

// Back in the window after working elsewhere (the window passes its
// activation on to its widgets): the picture files may have changed
// meanwhile, so each image field looks at its file again.
bool ElementLayer::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        for (Element* element : stacking_) {
            if (!IsImageField(*element->model)) continue;
            element->fileLooked = false;
            Noted(*element);
        }
    }
    return WorkAreaLayer::event(event);
}

void ElementLayer::RequestRepaint(const QRegion& region) {
    const QRegion inside = region & rect();
    if (inside.isEmpty()) return;
    unpainted_ += inside;
    update(inside);
}

QPoint ElementLayer::PageOrigin() const {
    return QPoint(static_cast<int>(std::lround(workArea_.ImageDisplayLeft)),
                  static_cast<int>(std::lround(workArea_.ImageDisplayTop)));
}

QRect ElementLayer::ClientPlace(const Element& element) const {
    return element.shown ? element.place.translated(PageOrigin()) : QRect();
}

void ElementLayer::ClientScrolled(int dx, int dy) {
    // The shift moved the drawn elements with the page; a repaint asked for
    // and not done yet moves with them.
    const QRegion moved = unpainted_.translated(dx, dy);
    unpainted_ = QRegion();
    RequestRepaint(moved);
}

LayoutFieldModel* ElementLayer::ElementAt(QPoint client) {
    Element* element = TopmostAt(client);
    return element ? element->model : nullptr;
}

ElementLayer::Element* ElementLayer::TopmostAt(QPoint client) {
    SyncPending();
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
        if (ClientPlace(**it).contains(client)) return *it;
    }
    return nullptr;
}

QRect ElementLayer::PlaceOf(const LayoutFieldModel& model) {
    SyncPending();
    const Element* element = Find(&model);
    return element ? ClientPlace(*element) : QRect();
}

std::vector<LayoutFieldModel*> ElementLayer::ZOrder() const {
    std::vector<LayoutFieldModel*> order;
    order.reserve(stacking_.size());
    for (const Element* element : stacking_) order.push_back(element->model);
    return order;
}

std::size_t ElementLayer::PictureBytes() const {
    std::size_t bytes = 0;
    QSet<qint64> counted;
    for (const Element* element : stacking_) {
        if (element->picture.isNull() || counted.contains(element->picture.cacheKey())) continue;
        counted.insert(element->picture.cacheKey());
        bytes += static_cast<std::size_t>(element->picture.sizeInBytes());
    }
    return bytes;
}

LayoutFieldModel* ElementLayer::FocusElement() const {
    return focus_ ? focus_->model : nullptr;
}

void ElementLayer::paintEvent(QPaintEvent* event) {
    // A paint asked for from outside (a grab) shows the latest state.
    SyncPending();
    const QRegion& region = event->region();
    unpainted_ -= region;
    QPainter painter(this);
    const QPoint origin = PageOrigin();
    // One rectangle of the region at a time: an antialiased stroke comes out
    // the same under a rectangular clip whatever the rectangle, so a strip
    // painted after a scroll matches a whole paint pixel for pixel.
    for (const QRect& area : region) {
        painter.setClipRect(area);
        for (Element* element : stacking_) {
            if (!element->shown || !element->look.layout.valid) continue;
            const QRect place = element->place.translated(origin);
            if (area.intersects(place)) Draw(painter, *element, place);
        }
    }
}

void ElementLayer::Draw(QPainter& painter, Element& element, const QRect& place) {
    const LayoutFieldModel& m = *element.model;
    if (element.pictureDue && !place.isEmpty()) {
        element.pictureDue = false;
        if (IsImageField(m)) {
            element.picture = pictures_.Body(m, element.look.picture, fonts_);
        } else if (KeepsPicture(m)) {
            const QString key = PictureKey(element.look) + QString::number(place.width()) + QChar('x') +
                                QString::number(place.height());
            const auto shared = sharedPictures_.constFind(key);
            if (shared != sharedPictures_.constEnd()) {
                element.picture = *shared;
            } else {
                element.picture = QImage(place.size(), QImage::Format_ARGB32_Premultiplied);
                element.picture.fill(Qt::transparent);
                QPainter picturePainter(&element.picture);
                PaintFieldBody(picturePainter, m, nullptr, fonts_);
                ++picturesDrawn_;
                sharedPictures_.insert(key, element.picture);
            }
        }
    }
    painter.save();
    painter.translate(place.topLeft());
    if (!element.picture.isNull()) {
        painter.drawImage(QPoint(0, 0), element.picture);
    } else {
        // A line, rectangle, circle, the vague area, or an image field
        // whose picture cannot be read (its placeholder).
        PaintFieldBody(painter, m, nullptr, fonts_);
    }
    if (element.selected) PaintFieldSelection(painter, m);
    painter.restore();
}

void ElementLayer::RouteMouse(QMouseEvent* event, Element& element, MouseKind kind) {
    const QPointF at = event->position() - QPointF(ClientPlace(element).topLeft());
    const auto x = static_cast<float>(at.x()), y = static_cast<float>(at.y());
    const std::int16_t shift = ShiftMaskOf(event->modifiers());
    LayoutFieldModel* model = element.model;
    switch (kind) {
        case MouseKind::Down: model->RaiseMouseDown(ButtonMaskOf(event->button()), shift, x, y); break;
        case MouseKind::Move: model->RaiseMouseMove(ButtonMaskOf(event->buttons()), x, y, shift); break;
        default: model->RaiseMouseUp(ButtonMaskOf(event->button()), shift, x, y); break;
    }
    // The handler may have unloaded the element.
    ShowCursorOf(Find(model));
}

void ElementLayer::ShowCursorOf(const Element* element) {
    if (element) {
        setCursor(CursorShapeOf(element->model->MousePointer));
    } else {
        unsetCursor();  // the work area's
    }
}

void ElementLayer::mousePressEvent(QMouseEvent* event) {
    if (grab_) {
        RouteMouse(event, *grab_, MouseKind::Down);
        return;
    }
    Element* hit = passingThrough_ ? nullptr : TopmostAt(event->position().toPoint());
    if (!hit) {
        passingThrough_ = true;
        event->ignore();
        return;
    }
    grab_ = hit;
    focus_ = hit;
    setFocus(Qt::MouseFocusReason);
    RouteMouse(event, *hit, MouseKind::Down);
}

void ElementLayer::mouseMoveEvent(QMouseEvent* event) {
    if (grab_) {
        RouteMouse(event, *grab_, MouseKind::Move);
        return;
    }
    Element* hit = passingThrough_ ? nullptr : TopmostAt(event->position().toPoint());
    FollowHover(hit);
    if (!hit) {
        ShowCursorOf(nullptr);
        event->ignore();
        return;
    }
    RouteMouse(event, *hit, MouseKind::Move);
}

void ElementLayer::mouseReleaseEvent(QMouseEvent* event) {
    const bool last = event->buttons() == Qt::NoButton;
    if (grab_) {
        Element* element = grab_;
        if (last) grab_ = nullptr;
        RouteMouse(event, *element, MouseKind::Up);
        return;
    }
    if (last) passingThrough_ = false;
    event->ignore();
}

// Qt gives the focus on a click before the press is delivered, to the
// nearest widget that takes it on a click: the layer takes it only while the
// pointer is over an element, so that a click on the bare page gives the
// work area the focus without passing it through the layer first.
void ElementLayer::FollowHover(const Element* hovered) {
    setFocusPolicy(hovered ? Qt::ClickFocus : Qt::NoFocus);
}

void ElementLayer::leaveEvent(QEvent* event) {
    if (!grab_) ShowCursorOf(nullptr);
    FollowHover(nullptr);
    WorkAreaLayer::leaveEvent(event);
}

void ElementLayer::keyPressEvent(QKeyEvent* event) {
    LayoutFieldModel* model = focus_ && focus_->model->Visible() ? focus_->model : nullptr;
    const std::int16_t code = VirtualKeyCode(event->key());
    if (model && code >= 37 && code <= 40) {
        model->RaiseKeyDownCursor(code);
    } else if (model && event->key() == Qt::Key_Delete) {
        model->RaiseDelete();
    } else if (model && (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control)) {
        model->RaiseChangeShift(ShiftMaskOf(event->modifiers()));
    } else {
        event->ignore();  // on to the work area
    }
}

void ElementLayer::keyReleaseEvent(QKeyEvent* event) {
    LayoutFieldModel* model = focus_ && focus_->model->Visible() ? focus_->model : nullptr;
    if (model && (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control)) {
        model->RaiseChangeShift(ShiftMaskOf(event->modifiers()));
    } else {
        event->ignore();
    }
}
