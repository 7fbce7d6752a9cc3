#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// Copy and paste of fields inside the editor (the system clipboard is not
// used).

// Replaces the copy buffer with the listed fields' properties, in list
// order, without their snap links and vague flag; their group numbers are
// kept to be regrouped at paste. CopyCount changes only once every field is
// copied: a failure leaves the buffer and its count as they were.
bool CopyField(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos);

// Makes new fields from the copy buffer, above every other field, centred
// as a set on the visible part of the work area (pulled back inside the base
// image), selected in place of the previous selection, unsnapped. Each
// distinct copied group number becomes one new group number, numbered
// upwards in buffer order; ungrouped fields stay ungrouped.
//
// When the buffer holds more fields than the table has free slots, message
// 1217 asks whether to paste the bottom-most ones that fit; Yes cuts the
// buffer to them for good, any other answer pastes nothing. With the table
// full nothing is pasted and the buffer is kept. Both give true.
bool PasteField(EditorContext& ctx);
