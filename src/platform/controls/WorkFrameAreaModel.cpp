/*
 * Stores the placement and content of the work area's drag frames and guidelines. Each setter
 * writes its field first and then calls Notify, so a listener that reads the model back finds the
 * new value. Nothing is compared, so putting an equal value gives notice again.
 */
#include "platform/controls/WorkFrameAreaModel.h"

#include "common/Errors.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A control refuses a negative extent.
float Extent(float twips) {
    // The negated test also catches NaN, for which every ordered comparison is false; 0 passes.
    if (!(twips >= 0.0f)) Raise(VbError::InvalidCall);
    return twips;
}

}  // namespace

void WorkFrameAreaModel::SetFrameKind(FrameKindCode kind) {
    kind_ = kind;
    Notify(FrameMember::FrameKind);
}

void WorkFrameAreaModel::SetFrameActive(bool active) {
    active_ = active;
    Notify(FrameMember::FrameActive);
}

void WorkFrameAreaModel::SetFrameWidth(std::int32_t width) {
    frameWidth_ = width;
    Notify(FrameMember::FrameWidth);
}

void WorkFrameAreaModel::SetFrameHeight(std::int32_t height) {
    frameHeight_ = height;
    Notify(FrameMember::FrameHeight);
}

std::int16_t WorkFrameAreaModel::FrameItemCount() const {
    const std::size_t limit = static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max());
    // Clamped before narrowing, so the cast cannot overflow: 0 gives 1, 3 gives 3 and 40000 gives
    // 32767.
    return static_cast<std::int16_t>(std::clamp<std::size_t>(inner_.size(), 1, limit));
}

void WorkFrameAreaModel::SetInnerFrames(std::vector<FrameRect> rects) {
    inner_ = std::move(rects);
    Notify(FrameMember::InnerFrames);
}

void WorkFrameAreaModel::ClearFrame() {
    // FrameItemCount still answers 1 after this.
    inner_.clear();
    Notify(FrameMember::ClearFrame);
}

void PlacedFrame::SetLeft(float twips) {
    left_ = twips;
    Notify(FrameMember::Left);
}

void PlacedFrame::SetTop(float twips) {
    top_ = twips;
    Notify(FrameMember::Top);
}

void PlacedFrame::SetWidth(float twips) {
    width_ = Extent(twips);
    Notify(FrameMember::Width);
}

void PlacedFrame::SetHeight(float twips) {
    height_ = Extent(twips);
    Notify(FrameMember::Height);
}

void PlacedFrame::SetVisible(bool visible) {
    visible_ = visible;
    Notify(FrameMember::Visible);
}

void PlacedFrame::ZOrder(std::int16_t position) {
    // Any position other than 0 counts as behind.
    inFront_ = position == 0;
    Notify(FrameMember::ZOrder);
}

void GuidelineWorkModel::SetGuideLine(std::uint8_t direction, std::int32_t& length) {
    // Checked before either field is written. The length is only read, although it comes by
    // reference.
    if (direction != GuideLineDirection::Horizontal && direction != GuideLineDirection::Vertical) {
        Raise(VbError::InvalidCall);
    }
    direction_ = direction;
    length_ = length;
    Notify(FrameMember::GuideLine);
}
