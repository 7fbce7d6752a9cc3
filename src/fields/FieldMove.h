#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// Moves the listed fields by a distance in display pixels, turned into
// whole millimetres (halves up), and shows them again, selected; the field
// display keeps them inside the image.
//
// Each field's moved edges are tested exactly against the candidate
// guidelines of the latest drag (the shared snap state, which is only
// read): an edge on a guideline is aligned to it, and the field keeps the
// snap bits and guideline numbers found, unless guidelines move along
// (SelGuideCount) or the drag-frame control holds no frame item. A group
// whose members snapped shares the first snapped member's guidelines with
// every member. A field left unsnapped keeps the guideline number of an axis
// on which it did not move, without bits.
//
// No undo snapshot, no modified flag, no menu refresh: the commands that
// lead here take care of those.
bool MoveField(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, std::int32_t dx,
               std::int32_t dy);

// MoveField by a distance given in whole millimetres: the same clamping,
// snapping and display, without the detour through display pixels, which
// loses or distorts a move where a millimetre is less than a pixel.
bool MoveFieldMm(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, std::int32_t dxMm,
                 std::int32_t dyMm);

// How a group's snap record takes a member's snap bits: per axis the bits
// already recorded stay, and an axis without bits takes the member's; a
// member caught on both axes at once (5, 6, 9 or 10) gives all its bits.
std::int32_t CombineGroupSnapBits(std::int32_t recorded, std::int32_t member);
