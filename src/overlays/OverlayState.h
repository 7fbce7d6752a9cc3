#pragma once

#include "fields/FieldSlot.h"
#include "overlays/DragFrameState.h"

#include <array>
#include <cstdint>
#include <vector>

// Directions of a guideline (`GuidelineInfo::Direction`).
namespace GuideDirection {
inline constexpr std::int32_t Horizontal = 0;  // runs left to right; Pos is a Y
inline constexpr std::int32_t Vertical = 1;    // runs top to bottom; Pos is an X
}  // namespace GuideDirection

// Values of GuidelineInfo::Order besides the ranks 0 and up.
namespace GuideOrder {
inline constexpr std::int16_t Free = -1;
inline constexpr std::int16_t Reserved = -2;  // lines loaded, guideline not yet shown
}  // namespace GuideOrder

// One guideline slot. A new guideline, a loaded one and a restored one all
// keep their UniqueNo equal to their slot index.
struct GuidelineInfo {
    std::int16_t UniqueNo = -1;  // the number fields refer to; -1 when the slot is free
    std::int16_t Order = GuideOrder::Free;  // rank: higher is newer
    std::int32_t Direction = GuideDirection::Horizontal;
    std::int32_t Pos = 0;        // mm from the image's top (horizontal) or left edge
    std::int32_t ScreenPos = 0;  // the same in display pixels at the current zoom
    bool Selected = false;

    bool Used() const { return Order != GuideOrder::Free; }
    bool operator==(const GuidelineInfo&) const = default;
};

// Snap bits of a rectangle or a field (`AbsorbState`): which edges lie on a
// guideline. A line's start and end take the places of the edges.
namespace AbsorbEdge {
inline constexpr std::int32_t Left = 1;    // on a vertical guideline
inline constexpr std::int32_t Right = 2;
inline constexpr std::int32_t Top = 4;     // on a horizontal guideline
inline constexpr std::int32_t Bottom = 8;
inline constexpr std::int32_t XBits = Left | Right;
inline constexpr std::int32_t YBits = Top | Bottom;
}  // namespace AbsorbEdge

// The snap state of a drag: the candidate guidelines and what the last test
// found.
struct AbsorbWork {
    std::vector<std::int16_t> GuideList;  // candidate guideline slots
    std::int16_t GuideCount = 0;
    std::int32_t AbsorbFlags = 0;  // AbsorbEdge bits found by the last test
    std::int16_t HGuideNo = -1;    // UniqueNo of the horizontal guideline found, -1 none
    std::int16_t VGuideNo = -1;
    // Outer frame, in display pixels, of the fields snapped to the
    // guidelines a move drag carries; -1 when cleared.
    std::int32_t FrameLeft = -1;
    std::int32_t FrameTop = -1;
    std::int32_t FrameRight = -1;
    std::int32_t FrameBottom = -1;
    // The drag's current pointer position in display pixels.
    std::int32_t CurX = 0;
    std::int32_t CurY = 0;
};

// The module-level state of the drag frames, guidelines and vague areas.
struct OverlayState {
    // Guideline slots 0 to GuidelineLimit - 1, sized once at start-up.
    std::vector<GuidelineInfo> GuidelineTable;
    std::int32_t GuidelineLimit = 0;
    // The snap state of the current drag.
    AbsorbWork absorbWork;
    // The slots of the selected guidelines that the current move drag
    // carries, in ascending Order; a count above 0 marks such a drag.
    std::vector<std::int16_t> SelGuideList;
    std::int16_t SelGuideCount = 0;
    // One record per element of the VagueArea array.
    std::array<FieldSlot, kFieldSlotCount> VagueAreaTable{};
    // The displayed size of the base image in work-area pixels.
    std::int32_t ViewImageWidth = 0;
    std::int32_t ViewImageHeight = 0;
    // The state of the drag frames between steps.
    DragFrameState dragFrames;
};
