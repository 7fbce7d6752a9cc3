/*
 * Shifts the undo levels by reordering indices into a fixed set of records, so no snapshot is
 * copied. A caller fills the record that Spare returns and then calls Push to make it the newest
 * level; At reads a level and Pop steps back.
 */
#include "fields/UndoStore.h"

#include "common/Errors.h"

#include <algorithm>

void UndoStore::Size(std::int32_t guidelineLimit) {
    if (guidelineLimit < 0) Raise(VbError::InvalidCall);
    fieldRoom_ = static_cast<std::size_t>(kFieldSlotCount);
    guideRoom_ = static_cast<std::size_t>(guidelineLimit);
    for (UndoSnapshot& r : records_) {
        r.fields.clear();
        r.fieldCount = 0;
        r.guides.clear();
        r.guideCount = 0;
    }
    UndoLevel = -1;
}

UndoSnapshot& UndoStore::Spare() {
    UndoSnapshot& r = records_[ring_[kLevels]];
    // A room still at its old size after Size ran is allocated here, on first use; later calls
    // find it right and keep the old contents.
    if (r.fields.size() != fieldRoom_) r.fields.assign(fieldRoom_, DefProp{});
    if (r.guides.size() != guideRoom_) r.guides.assign(guideRoom_, GuidelineInfo{});
    return r;
}

UndoSnapshot& UndoStore::At(std::int16_t level) {
    if (level < 0 || level > UndoLevel || level >= kLevels) Raise(VbError::SubscriptOutOfRange);
    return records_[ring_[static_cast<std::size_t>(level)]];
}

void UndoStore::Push() {
    if (UndoLevel < kLevels - 1) {
        UndoLevel = static_cast<std::int16_t>(std::max<int>(UndoLevel, -1) + 1);
        // Swapping keeps ring_ a permutation of all eleven indices: going from level 2 to 3
        // exchanges entries 3 and 10.
        std::swap(ring_[static_cast<std::size_t>(UndoLevel)], ring_[kLevels]);
        return;
    }
    // Full: the oldest record becomes the spare.
    std::rotate(ring_.begin(), ring_.begin() + 1, ring_.end());
    UndoLevel = kLevels - 1;
}

void UndoStore::Pop() {
    if (UndoLevel >= 0) --UndoLevel;
}
