#pragma once

#include <cstdint>
#include <memory>

struct DefProp;

// The number of field slots, field elements and vague-area slots.
inline constexpr std::int16_t kFieldSlotCount = 300;

// Values of FieldSlot::Order besides the z-order numbers 0 and up.
namespace SlotOrder {
inline constexpr std::int16_t Free = -1;
inline constexpr std::int16_t Reserved = -2;  // element loaded, field not yet shown
}  // namespace SlotOrder

// The editor's own record of one field (or vague area): what the control
// does not know. Positions are work-area pixels from the displayed image's
// top-left corner, as the field was last placed. A default slot is free.
struct FieldSlot {
    std::int16_t Order = SlotOrder::Free;  // z-order; higher lies above
    std::int16_t GroupNo = 0;
    bool Selected = false;
    std::int16_t HGuideNo = -1;  // UniqueNo of the horizontal guideline snapped to
    std::int16_t VGuideNo = -1;
    std::int32_t CtlX = 0;  // top-left corner of the element
    std::int32_t CtlY = 0;
    std::int32_t ShowLeft = 0;  // show rectangle
    std::int32_t ShowTop = 0;
    std::int32_t ShowWidth = 0;
    std::int32_t ShowHeight = 0;
    // The field's properties as it was last shown: what a change that
    // cannot be shown puts back. None until the field is first shown.
    std::shared_ptr<const DefProp> Shown;

    bool Used() const { return Order != SlotOrder::Free; }
};
