#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// Removing, refreshing and scrolling fields.

// Empties the field table: every element removed (element 0 hidden), every
// slot freed, FieldCount 0. An empty table is left as it is.
bool ClrField(EditorContext& ctx);

// Removes the listed fields (a field listed twice once) and numbers the
// remaining ones 0, 1, 2 ... in their stacking order. FieldCount drops by
// the number of removed fields that had been shown.
bool DeleteField(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos);

// Lays the whole document out again at the zoom of the zoom tool: the
// display scale and the work area's zoom, the displayed image size, every
// field (renumbered 0, 1, 2 ... in stacking order, with its selected look
// and, unless the rules detach it, its snap state), every guideline and the
// vague area.
bool RefreshField(EditorContext& ctx);

// Moves every field element to follow the work area's display offset.
bool ScrollField(EditorContext& ctx);

// Removes field n's element (element 0: reset and hidden) and frees its
// slot. Throws under the error convention: an element that is not loaded
// is the runtime's error 340.
void FreeFieldSlot(EditorContext& ctx, std::int16_t n);

// Numbers the shown fields 0, 1, 2 ... in their stacking order.
void RenumberFields(EditorContext& ctx);

// Field slots reserved for one command. When the scope ends, every listed
// slot that is still reserved (its field never shown, because something
// between reserving and showing failed) is freed with its element, so no
// slot stays at Order -2.
class FieldReservation {
public:
    explicit FieldReservation(EditorContext& ctx) : ctx_(ctx) {}
    ~FieldReservation();
    FieldReservation(const FieldReservation&) = delete;
    FieldReservation& operator=(const FieldReservation&) = delete;

    void Add(std::int16_t slot) { reserved_.push_back(slot); }
    // The command succeeded: the listed slots stay reserved for the caller,
    // which shows their fields.
    void Keep() { reserved_.clear(); }

private:
    EditorContext& ctx_;
    std::vector<std::int16_t> reserved_;
};
