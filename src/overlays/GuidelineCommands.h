#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The user's commands on guidelines.

// The new-guideline command (0 horizontal, 1 vertical): an undo snapshot,
// everything unselected, a new selected guideline through the centre of the
// visible work area; a full table drops its oldest guideline first.
bool MakeNewGuideline(EditorContext& ctx, std::int32_t direction);

// Moves the selected guidelines by a distance in display pixels, turned into
// whole millimetres, and the fields snapped to them. No snapshot, no
// modified flag: its callers take care of those.
bool MoveGuideline(EditorContext& ctx, std::int32_t dx, std::int32_t dy);

// The arrow keys (37 left, 38 up, 39 right, 40 down) on the selected
// guidelines: one step of MovePx display pixels (at least one millimetre),
// refused when it would carry a field snapped only to guidelines of the
// moving direction out of the base image. Guidelines that carry no such
// field move like a mouse drag moves them, stopping at the image's edge.
// One complete editing command (MoveByArrowKey): a key that moves nothing
// takes no undo level.
bool MoveGuidelineByKey(EditorContext& ctx, std::int16_t keyCode);

// The step of MoveGuidelineByKey alone: no snapshot, no flag, no refresh.
bool NudgeGuidelinesByKey(EditorContext& ctx, std::int16_t keyCode);

// Removes the listed guidelines: the fields snapped to them lose that link
// and its two snap bits, their lines go (slot 0: hidden) and their guideNos are
// freed.
bool DeleteGuideline(EditorContext& ctx, const std::vector<std::int16_t>& guideNos);
