/*
 * Joins one element model to a widget, in both directions. The model's callbacks lead to Sync(),
 * which takes over placement and visibility and asks for a repaint, or to raising and focusing the
 * widget; Qt's mouse and key events go back to the model as Raise calls. An image field's picture
 * is loaded only when a paint asks for it.
 */
#include "platform/controls/widgets/LayoutFieldWidget.h"

#include "platform/controls/LayoutFieldModel.h"
#include "platform/controls/Twips.h"
#include "platform/controls/widgets/FieldPainter.h"
#include "platform/controls/widgets/InputCodes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Rounds to the nearest pixel: at 15 twips per pixel, 100 twips give 6.67 and so 7.
int ToPixels(float twips, float perPixel) {
    return static_cast<int>(std::lround(twips / perPixel));
}

}  // namespace

LayoutFieldWidget::LayoutFieldWidget(LayoutFieldModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking Qt sends moves only while a button is held; with it the model also hears
    // moves with button mask 0.
    setMouseTracking(true);
    // Both callbacks hold `this`, so the destructor clears them; it writes to the model, which
    // therefore has to outlive the widget.
    model_.viewChanged = [this] { Sync(); };
    // The field display gives each newly shown field the focus in z-order,
    // bottom-most first; bringing the element to the front then makes the
    // stacking on screen follow the z-order. Selecting, placing or showing
    // an element again leaves the stacking alone.
    model_.focusRequested = [this] {
        raise();
        setFocus(Qt::OtherFocusReason);
    };
    Sync();
}

LayoutFieldWidget::~LayoutFieldWidget() {
    model_.viewChanged = nullptr;
    model_.focusRequested = nullptr;
}

void LayoutFieldWidget::Sync() {
    setGeometry(ToPixels(model_.Left, kTwipsPerPixelX), ToPixels(model_.Top, kTwipsPerPixelY),
                ToPixels(model_.Width, kTwipsPerPixelX), ToPixels(model_.Height, kTwipsPerPixelY));
    setVisible(model_.Visible());
    // Asked for explicitly, because setting an unchanged geometry and visibility causes no paint
    // although the element's content may differ.
    update();
}

// Null for an element that shows no picture; a file that cannot be read gives a pointer to a null
// QImage instead. The file is read once per path, and the pointer leads to the member, whose
// content changes with the next new path.
const QImage* LayoutFieldWidget::Picture() {
    if (model_.FieldKind != FieldKindCode::Image || model_.Type() != FieldControlType::LayoutField) {
        return nullptr;
    }
    if (picturePath_ != model_.DispImage) {
        picturePath_ = model_.DispImage;
        picture_ = QImage(picturePath_);
    }
    return &picture_;
}

void LayoutFieldWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintFieldElement(painter, model_, Picture());
}

void LayoutFieldWidget::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    model_.RaiseMouseDown(ButtonMaskOf(event->button()), ShiftMaskOf(event->modifiers()),
                          static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void LayoutFieldWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    model_.RaiseMouseUp(ButtonMaskOf(event->button()), ShiftMaskOf(event->modifiers()),
                        static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void LayoutFieldWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // A move has no button of its own, so the held buttons() are passed, where press and release
    // pass the one button that changed. The shift mask comes last here, not second.
    model_.RaiseMouseMove(ButtonMaskOf(event->buttons()), static_cast<float>(at.x()),
                          static_cast<float>(at.y()), ShiftMaskOf(event->modifiers()));
}

void LayoutFieldWidget::keyPressEvent(QKeyEvent* event) {
    const std::int16_t code = VirtualKeyCode(event->key());
    // 37 to 40 are the left, up, right and down arrows in VirtualKeyCode's table.
    if (code >= 37 && code <= 40) {
        model_.RaiseKeyDownCursor(code);
    } else if (event->key() == Qt::Key_Delete) {
        model_.RaiseDelete();
    } else if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control) {
        model_.RaiseChangeShift(ShiftMaskOf(event->modifiers()));
    } else {
        // The base class ignores the event, which lets Qt offer the key to the parent widget.
        QWidget::keyPressEvent(event);
    }
}

void LayoutFieldWidget::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control) {
        // Qt reports the modifiers as they stand after the event, so letting go of Shift while
        // Ctrl is held gives 2.
        model_.RaiseChangeShift(ShiftMaskOf(event->modifiers()));
    } else {
        QWidget::keyReleaseEvent(event);
    }
}
