/*
 * Records what is drawn on a box as a list of operations for the widget to paint. Line and Print
 * append to the list and Cls empties it, each reporting through drawingChanged, while placement
 * and the pointer mark have callbacks of their own. Print starts at CurrentX, CurrentY, which Line
 * moves to its end point.
 */
#include "platform/controls/PictureBoxModel.h"

#include <cmath>

void PictureBoxModel::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (placementChanged) placementChanged();
}

void PictureBoxModel::SetPointerMark(std::optional<std::int32_t> at) {
    if (pointerMark_ == at) return;
    const std::optional<std::int32_t> was = pointerMark_;
    pointerMark_ = at;
    if (pointerMarkMoved) pointerMarkMoved(was, at);
}

void PictureBoxModel::Move(float left, float top, float width, float height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    if (placementChanged) placementChanged();
}

void PictureBoxModel::Cls() {
    drawing_.clear();
    CurrentX = 0;
    CurrentY = 0;
    Changed();
}

void PictureBoxModel::Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::int32_t color) {
    PictureBoxOp op;
    op.kind = PictureBoxOp::Kind::Line;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.color = color;
    CurrentX = static_cast<float>(x2);
    CurrentY = static_cast<float>(y2);
    drawing_.push_back(op);
    Changed();
}

// The current position does not advance, so two calls in a row print on the same spot.
void PictureBoxModel::Print(const QString& text) {
    PictureBoxOp op;
    op.kind = PictureBoxOp::Kind::Text;
    op.x1 = static_cast<std::int32_t>(std::lround(CurrentX));
    op.y1 = static_cast<std::int32_t>(std::lround(CurrentY));
    op.color = ForeColor;
    op.text = text;
    drawing_.push_back(op);
    Changed();
}
