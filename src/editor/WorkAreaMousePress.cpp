// The press of the work-area mouse: what the gesture will do.

#include "editor/WorkAreaMouse.h"

#include "common/ErrorConvention.h"
#include "common/FieldKind.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "editor/MenuRefresh.h"
#include "editor/WorkAreaMouseShared.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"
#include "overlays/VagueArea.h"

#include <algorithm>
#include <set>

namespace {

std::int16_t SelectedVagueCount(EditorContext& ctx) {
    std::vector<std::int16_t> areas;
    std::int16_t count = 0;
    Require(GetTrgVagueArea(ctx, true, areas, count, false));
    return count;
}

void ClearAllSelections(EditorContext& ctx) {
    Require(ClrSelected(ctx, true));
    Require(UnselectVague(ctx));
}

// The field phase of a press on a sizing handle: a resize of the hovered
// field, unless it lies in a group or the vague area is selected; a stamp
// is resized from its corners only. False when the press ends here.
bool PressOnFieldHandle(EditorContext& ctx, std::int16_t cursor, std::int16_t selectedVague) {
    MouseFacts& mouse = ctx.editor.mouse;
    const FieldSlot& slot = FieldSlotAt(ctx, mouse.HoverFieldIndex);
    if (slot.GroupNo == 0 && selectedVague == 0) {
        const bool edgeHandle = cursor == CursorCode::SizeNS || cursor == CursorCode::SizeWE;
        if (edgeHandle && ctx.frmMain.LayoutField[mouse.HoverFieldIndex].FieldKind == FieldKindCode::Stamp) {
            return false;
        }
        mouse.EditMode = EditMode::Resize;
    }
    RefreshMenusAndTools(ctx);
    return true;
}

// The field phase of a press off the handles: the top-most field, else a
// guideline, else empty space. True when the press ends here (something was
// hit), false when the vague-area phase follows.
bool PressOnFieldsAndGuidelines(EditorContext& ctx, std::int16_t shift, std::int32_t x, std::int32_t y) {
    MouseFacts& mouse = ctx.editor.mouse;
    const bool shiftHeld = (shift & ShiftMask::Shift) != 0;

    std::vector<std::int16_t> hits;
    std::int16_t hitCount = 0;
    Require(GetHitField(ctx, x, y, std::nullopt, std::nullopt, true, hits, hitCount));
    std::int16_t guide = -1;
    Require(GetHitGuideline(ctx, x, y, guide));
    const bool newVagueTool = ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::NewVagueArea).State() == 1;

    if ((hitCount > 0 || guide != -1) && !newVagueTool) {
        Require(ChangeVagueSelectMode(ctx, 0, false));
        bool on = true;
        if (hitCount > 0) {
            const bool selected = FieldSlotAt(ctx, hits.front()).Selected;
            if (selected && shiftHeld) {
                Require(ChangeSelectModeGroup(ctx, hits, hitCount, 2));
                on = false;
            } else if (!selected) {
                if (!shiftHeld) Require(ClrSelected(ctx, true));
                Require(ChangeSelectModeGroup(ctx, hits, hitCount, 1));
            }
        } else {
            const bool selected = GuidelineAt(ctx, guide).Selected;
            if (shiftHeld) {
                on = !selected;
            } else if (!selected) {
                Require(ClrSelected(ctx, true));
            }
            Require(SelectGuideline(ctx, on, guide));
        }
        mouse.EditMode = on ? EditMode::Move : EditMode::RubberBand;
        mouse.VagueEditMode = VagueEditMode::Idle;
        RefreshMenusAndTools(ctx);
        return true;
    }

    // Empty space, or the new-vague-area tool is down: a band that starts
    // afresh, or with Shift adds to the selection.
    if (!shiftHeld || newVagueTool) ClearAllSelections(ctx);
    mouse.EditMode = EditMode::RubberBand;
    RefreshMenusAndTools(ctx);
    return false;
}

// The vague-area phase: selects the area under the pointer and starts its
// move or resize. `selectedVague` is the count the press began with.
void PressOnVagueArea(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t cursor,
                      std::int16_t selectedVague) {
    MouseFacts& mouse = ctx.editor.mouse;
    std::vector<std::int16_t> areas;
    std::int16_t areaCount = 0;
    Require(GetTrgVagueArea(ctx, false, areas, areaCount, false));
    if (areaCount != 1) return;

    if (mouse.VagueEditMode != VagueEditMode::Idle || static_cast<std::int32_t>(mouse.EditMode) >= 2) {
        // A drawing tool or a leftover gesture clears the selection. The
        // field that a resize works on stays selected, with its handles.
        if (mouse.EditMode == EditMode::Resize) return;
        ClearAllSelections(ctx);
        return;
    }

    // A sizing cursor belongs to the vague area only while it was selected
    // (its handles hide the fields' then); otherwise it was the handle of a
    // field that starts no resize, and the area is not resized in its place.
    if (IsSizingCursor(cursor) && selectedVague == 0) return;

    std::vector<std::int16_t> hits;
    std::int16_t hitCount = 0;
    Require(GetHitVague(ctx, x, y, std::nullopt, std::nullopt, false, hits, hitCount));
    if (hitCount == 1) Require(SelectVague(ctx));

    if (IsSizingCursor(cursor)) {
        Require(SelectVague(ctx));
        if (SelectedVagueCount(ctx) > 0) {
            mouse.VagueEditMode = VagueEditMode::Resize;
            mouse.EditMode = EditMode::Idle;
        }
    } else {
        hits.clear();
        hitCount = 0;
        Require(GetHitVague(ctx, x, y, std::nullopt, std::nullopt, true, hits, hitCount));
        if (hitCount == 0) return;
        mouse.VagueEditMode = VagueEditMode::Move;
        mouse.EditMode = EditMode::Idle;
    }
    RefreshMenusAndTools(ctx);
}

}  // namespace

bool MouseDownWorkArea(EditorContext& ctx, std::int16_t shift, std::int32_t x, std::int32_t y) {
    return Guarded(ctx, "MouseDownWorkArea", [&] {
        MouseFacts& mouse = ctx.editor.mouse;
        mouse.RecordPress(x, y);
        // A move's offset starts at the press: the guidelines it carries
        // follow the drag point, which only a drag step moves on.
        ctx.overlays.absorbWork.CurX = x;
        ctx.overlays.absorbWork.CurY = y;
        if (mouse.EditMode == EditMode::Magnifier) return;

        const std::int16_t selectedVague = SelectedVagueCount(ctx);
        const std::int16_t cursor = ctx.frmMain.ledWorkArea.MousePointer;

        if (mouse.EditMode != EditMode::Idle && mouse.EditMode != EditMode::Move) {
            // A drawing tool is active, or a gesture was left unfinished.
            ClearAllSelections(ctx);
        } else if (IsSizingCursor(cursor)) {
            if (!PressOnFieldHandle(ctx, cursor, selectedVague)) return;
        } else if (PressOnFieldsAndGuidelines(ctx, shift, x, y)) {
            return;
        }
        PressOnVagueArea(ctx, x, y, cursor, selectedVague);
    });
}

bool ChangeSelectModeGroup(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos,
                           std::int16_t count, std::int16_t mode) {
    return Guarded(ctx, "ChangeSelectModeGroup", [&] {
        std::vector<std::int16_t> used;
        std::int16_t usedCount = 0;
        Require(GetTrgField(ctx, false, used, usedCount, true));
        if (usedCount == 0) return;

        bool state = mode == 1;
        std::set<std::int16_t> groupsDone;
        FieldNameListHold lists(ctx.refresh.get());
        for (std::int16_t j = 0; j < count; ++j) {
            const std::int16_t f = fieldNos.at(static_cast<std::size_t>(j));
            const std::int16_t g = FieldSlotAt(ctx, f).GroupNo;
            ctx.fields.LastGroupNo = g;
            if (mode == 2) state = !FieldSlotAt(ctx, f).Selected;
            if (g == 0) {
                Require(ChangeSelectMode(ctx, f, state));
                continue;
            }
            if (!groupsDone.insert(g).second) continue;
            for (const std::int16_t member : used) {
                if (FieldSlotAt(ctx, member).GroupNo == g) Require(ChangeSelectMode(ctx, member, state));
            }
        }
        Require(lists.Release());
    });
}
