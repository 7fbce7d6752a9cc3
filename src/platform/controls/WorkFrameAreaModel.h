#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// One inner rectangle of a drag frame, in display pixels: its offset from
// the frame's top-left corner and its size.
struct FrameRect {
    std::int32_t OffsetX = 0;
    std::int32_t OffsetY = 0;
    std::int32_t RectWidth = 0;
    std::int32_t RectHeight = 0;

    bool operator==(const FrameRect&) const = default;
};

// What a drag frame shows (`FrameKind`).
enum class FrameKindCode : std::int16_t {
    None = 0,     // never set since start
    Band = 1,     // the rubber band that selects or draws
    Outline = 3,  // the outline of a move or resize, with inner rectangles
};

// The members and methods of the drag-frame controls, as a change
// notification names them.
enum class FrameMember : std::uint8_t {
    FrameKind,
    FrameActive,
    FrameWidth,
    FrameHeight,
    InnerFrames,  // SetInnerFrames
    ClearFrame,
    GuideLine,    // SetGuideLine of a guideline frame
    Left,
    Top,
    Width,
    Height,
    Visible,
    ZOrder,
};

// What both drag-frame controls share: placement in the work area's client
// in twips, visibility and stacking. Plain data: every put and method call
// is told to `changed` and takes effect when the view draws the frame next.
class PlacedFrame {
public:
    // A negative width or height is the runtime's invalid property value.
    float Left() const { return left_; }
    void SetLeft(float twips);
    float Top() const { return top_; }
    void SetTop(float twips);
    float Width() const { return width_; }
    void SetWidth(float twips);
    float Height() const { return height_; }
    void SetHeight(float twips);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // 0 brings the frame in front of the work area's other layers, 1 sends
    // it behind them.
    void ZOrder(std::int16_t position);
    bool InFront() const { return inFront_; }

    // Told after every put and method call.
    std::function<void(FrameMember)> changed;

protected:
    void Notify(FrameMember member) {
        if (changed) changed(member);
    }

private:
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = false;
    bool inFront_ = false;
};

// The drag-frame control of the work area: one frame that lies in the work
// area's client, with a kind, an extent in display pixels and the inner
// rectangles of the dragged items.
class WorkFrameAreaModel : public PlacedFrame {
public:
    FrameKindCode FrameKind() const { return kind_; }
    void SetFrameKind(FrameKindCode kind);

    // Set by the procedure that makes a frame, cleared at mouse-up.
    bool FrameActive() const { return active_; }
    void SetFrameActive(bool active);

    // The frame's extent in display pixels.
    std::int32_t FrameWidth() const { return frameWidth_; }
    void SetFrameWidth(std::int32_t width);
    std::int32_t FrameHeight() const { return frameHeight_; }
    void SetFrameHeight(std::int32_t height);

    // The number of inner rectangles given last, but at least 1 at all
    // times: a move step snaps only while it is 1 or more.
    std::int16_t FrameItemCount() const;

    void SetInnerFrames(std::vector<FrameRect> rects);
    const std::vector<FrameRect>& InnerFrames() const { return inner_; }
    // Drops the inner rectangles; the mouse-up calls it before hiding the
    // frame.
    void ClearFrame();

private:
    FrameKindCode kind_ = FrameKindCode::None;
    bool active_ = false;
    std::int32_t frameWidth_ = 0;
    std::int32_t frameHeight_ = 0;
    std::vector<FrameRect> inner_;
};

// Directions of the line a guideline frame shows.
namespace GuideLineDirection {
inline constexpr std::uint8_t Horizontal = 0;
inline constexpr std::uint8_t Vertical = 1;
}  // namespace GuideLineDirection

// One element of the guideline-frame control array: a one-pixel line of a
// direction and a length in display pixels, placed in twips in the work
// area's client, with the position it had when its drag began.
class GuidelineWorkModel : public PlacedFrame {
public:
    explicit GuidelineWorkModel(std::int16_t index) : index_(index) {}

    std::int16_t Index() const { return index_; }

    // The line the element shows. Another direction than 0 or 1 is the
    // runtime's invalid call.
    void SetGuideLine(std::uint8_t direction, std::int32_t& length);
    std::uint8_t Direction() const { return direction_; }
    std::int32_t Length() const { return length_; }

    // Left and Top, in twips, when the frame was made.
    std::int32_t StartLeft = 0;
    std::int32_t StartTop = 0;

private:
    std::int16_t index_;
    std::uint8_t direction_ = GuideLineDirection::Horizontal;
    std::int32_t length_ = 0;
};
