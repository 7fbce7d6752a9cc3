#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;
struct PosRect;

// The arrow keys' codes as the work area and the field elements report them.
namespace ArrowKey {
inline constexpr std::int16_t Left = 37;
inline constexpr std::int16_t Up = 38;
inline constexpr std::int16_t Right = 39;
inline constexpr std::int16_t Down = 40;
}  // namespace ArrowKey

// One arrow-key step: MovePx display pixels, or, when that rounds to no
// whole millimetre, one millimetre's worth of pixels rounded up; with the
// millimetres a move by those pixels makes.
struct NudgeStep {
    std::int32_t px = 0;
    std::int32_t mm = 0;
};

// The step at the current zoom. Throws under the error convention (a scale
// of 0 is a division by zero).
NudgeStep ArrowKeyStep(EditorContext& ctx);

// The display-pixel delta of one step for an arrow key; false, with both 0,
// for any other key.
bool ArrowKeyDelta(std::int16_t keyCode, std::int32_t stepPx, std::int32_t& dx, std::int32_t& dy);

// Whether a step of `stepMm` towards the key's side carries the frame (whole
// millimetres) past that edge of the base image. Landing on the edge is
// allowed; the other three sides are not looked at.
bool NudgeLeavesImage(const EditorContext& ctx, std::int16_t keyCode, std::int32_t stepMm,
                      const PosRect& frame);

// What one arrow key moves: the selected fields, the selected guidelines
// (with the fields snapped to them), or both, one after the other.
struct ArrowKeyTargets {
    bool fields = false;
    bool guidelines = false;
};

// One arrow key as one complete editing command: the moves of `targets`,
// one undo level for all that moved and none when nothing moved (a refused
// step, guidelines already at the edge), then, when something moved, the
// modified flag and the menu and tool refresh. `name` is the command's in
// a message 301.
bool MoveByArrowKey(EditorContext& ctx, const char* name, std::int16_t keyCode, ArrowKeyTargets targets);

// The arrow keys on the selected fields (a field element's key), one
// complete editing command as MoveByArrowKey. Nothing selected, another
// key, or a step that would carry the selection's outer frame past the
// image's edge on the key's side: nothing happens, and no snapshot.
bool MoveFieldByKey(EditorContext& ctx, std::int16_t keyCode);

// The arrow keys on the work area: the selected fields, then the selected
// guidelines, one complete editing command with one undo level for both.
bool MoveSelectionByKey(EditorContext& ctx, std::int16_t keyCode);

// The outer frame of the selected fields in whole millimetres from the
// image's top-left corner: the least left and top, the greatest right and
// bottom (a line counts with both ends; a turned field with its unturned
// width and height). With no field selected the outputs are left as they
// were.
bool GetOuterframeOfGroup(EditorContext& ctx, std::int32_t& left, std::int32_t& top,
                          std::int32_t& right, std::int32_t& bottom);

// Moves the fields snapped to the first `guideCount` listed guidelines by
// whole millimetres after those guidelines moved: fields only on listed
// horizontal guidelines by dy, only on listed vertical ones by dx, on both
// by both (three passes, each showing its fields unselected). Their snap
// links stay; the field display keeps them inside the image.
bool MoveAbsorbField(EditorContext& ctx, const std::vector<std::int16_t>& guideNos,
                     std::int16_t guideCount, std::int32_t dx, std::int32_t dy);
