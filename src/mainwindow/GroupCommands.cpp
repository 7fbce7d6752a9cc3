#include "mainwindow/GroupCommands.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "editor/Magnifier.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldOrder.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"
#include "properties/ZoomTool.h"

namespace {

// A grouped or ungrouped field is no longer snapped: its snap state and the
// guidelines it was snapped to are cleared together, so that no later move
// follows a guideline the field no longer claims to touch.
void ClearSnapping(EditorContext& ctx, std::int16_t n) {
    LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
    if (e.AbsorbState == 0) return;
    e.AbsorbState = 0;
    FieldSlot& s = FieldSlotAt(ctx, n);
    s.HGuideNo = -1;
    s.VGuideNo = -1;
}

// The frame both group commands share; `regroup` does the grouping or the
// ungrouping of the listed fields.
template <class Regroup>
void ChangeGroups(EditorContext& ctx, Regroup regroup) {
    std::vector<std::int16_t> fieldNos;
    std::int16_t count = 0;
    Require(GetTrgField(ctx, true, fieldNos, count, true));
    if (count <= 0) return;
    std::vector<FieldShowPos> pos;
    std::int16_t posCount = 0;
    Require(GetShowPos(ctx, fieldNos, pos, posCount));
    Require(StockUndo(ctx));
    regroup(fieldNos, count);
    Require(ShowField(ctx, pos, false, true));
    ctx.editor.LayoutModified = true;
    Require(ctx.Refresh().CtlMenuBar());
}

}  // namespace

void mnuFieldGroupGroup_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuFieldGroupGroup_Click", [&] {
        ChangeGroups(ctx, [&](const std::vector<std::int16_t>& fieldNos, std::int16_t count) {
            Require(SetGroupField(ctx, fieldNos, count));
            for (const std::int16_t n : fieldNos) ClearSnapping(ctx, n);
        });
    });
}

void mnuFieldGroupCancel_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuFieldGroupCancel_Click", [&] {
        ChangeGroups(ctx, [&](const std::vector<std::int16_t>& fieldNos, std::int16_t) {
            for (const std::int16_t n : fieldNos) {
                FieldSlotAt(ctx, n).GroupNo = 0;
                ClearSnapping(ctx, n);
            }
            ctx.fields.LastGroupNo = 0;
        });
    });
}

void mnuFileColorModeFull_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuFileColorModeFull_Click", [&] { Require(CtlCboColorMode(ctx, 0)); });
}

void mnuViewMagGlass_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuViewMagGlass_Click", [&] { Require(CtlMagGlass(ctx)); });
}
