#pragma once

#include "context/DefProp.h"
#include "fields/FieldSlot.h"
#include "overlays/OverlayState.h"

#include <array>
#include <cstdint>
#include <vector>

// One level of the undo store: every field as a DefProp record, bottom-most
// first, and every guideline record whole, in ascending Order. The records
// are allocated once, when the first snapshot fills them; later snapshots
// overwrite them in place.
struct UndoSnapshot {
    std::vector<DefProp> fields;        // kFieldSlotCount records
    std::int16_t fieldCount = 0;        // records in use
    std::vector<GuidelineInfo> guides;  // GuidelineLimit records
    std::int16_t guideCount = 0;
};

// The undo store: a stack of at most ten snapshots, UndoLevel the newest
// (-1 when empty). The levels live in a ring of eleven records: the eleventh
// is the spare that the next snapshot fills, so that a snapshot that fails
// half-way leaves every level as it was, and a push onto a full store drops
// the oldest level by turning the ring instead of copying nine levels.
class UndoStore {
public:
    static constexpr std::int16_t kLevels = 10;

    // The newest level, 0 to 9, or -1 when the store is empty. Setting it
    // to -1 puts every snapshot out of reach (a new or opened layout).
    std::int16_t UndoLevel = -1;

    // Sizes every record for all field slots and `guidelineLimit` guidelines;
    // once, at start-up, after the guideline limit is known. A record takes
    // its room when a snapshot first fills it: eleven records of every field
    // slot are a start-up's worth of work that a session may never need.
    void Size(std::int32_t guidelineLimit);

    // Level 0 to UndoLevel.
    UndoSnapshot& At(std::int16_t level);
    // The record the next snapshot fills, with the room Size gave it.
    UndoSnapshot& Spare();
    // Makes the filled spare the newest level; with ten levels held, the
    // oldest is dropped and the level stays at 9.
    void Push();
    // Drops the newest level.
    void Pop();

private:
    std::size_t fieldRoom_ = 0;
    std::size_t guideRoom_ = 0;
    std::array<UndoSnapshot, kLevels + 1> records_;
    // ring_[L]: the record of level L; ring_[kLevels]: the spare.
    std::array<std::uint8_t, kLevels + 1> ring_{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
};
