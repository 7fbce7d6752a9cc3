#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The work area's mouse: one state machine of press, drag steps and
// release over EditMode and VagueEditMode (EditorState.h), shared by the
// work area, the field elements and the vague-area element. Positions are
// display pixels from the displayed base image's top-left corner; `shift`
// is the event's key mask (bit 0 Shift), `button` its button mask (bit 0
// the left button).
//
// A gesture runs:
//   Idle --press--> RubberBand | Move | Resize          (fields, guidelines)
//   Idle --press--> VagueEditMode Move | Resize          (the vague area)
//   New* / VagueEditMode NewArea stay across the press   (drawing tools)
//   any  --drag steps--> the matching drag frame
//   any  --release--> the result applied, Idle again
// In Magnifier mode the press only records its point and the drag and
// release do nothing of their own.

// The press. Selects or unselects fields, guidelines and the vague area and
// picks the gesture; a press on a sizing handle (the cursor the hover chose)
// starts a resize.
bool MouseDownWorkArea(EditorContext& ctx, std::int16_t shift, std::int32_t x, std::int32_t y);

// Selects (mode 1), unselects (0) or toggles (2) the first `count` listed
// fields, each with its whole group; a group is switched once, by its first
// listed member. LastGroupNo ends as the last listed field's group.
bool ChangeSelectModeGroup(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos,
                           std::int16_t count, std::int16_t mode);

// A mouse move. With the left button held it advances the gesture's drag
// frame (made on the first step that leaves the press point); without, it
// chooses the cursor and sets or releases the mouse capture. Then the
// pointer marks on the rulers and the position text follow. `force` redraws
// a resize or band step at an unchanged position (the Shift replay).
bool MouseMoveWorkArea(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t button,
                       std::int16_t shift, bool force);

// Shift changed: while a new field (not a stamp) is drawn or a field is
// resized, the last move runs again with the new Shift state.
bool CheckShift(EditorContext& ctx, std::int16_t shift);

// The release: applies what the gesture drew (band selection, new field,
// stamp or vague area, move, resize), then always ends the gesture: the
// drag frame hidden, the guideline frames unloaded, the new-vague-area tool
// up and the press point forgotten, also after an early return or a
// failure.
bool MouseUpWorkArea(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t shift);
