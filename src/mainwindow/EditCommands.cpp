/*
 * Runs the edit and field commands, each as a body handed to Command, where a failing Require ends
 * the body and skips its remaining steps. Cut, paste, delete and the order commands share one
 * sequence: check that there is something to act on where that is needed, take an undo snapshot,
 * change the layout, then mark it modified and refresh. The snapshot has to come before the
 * change, or undo would bring back the changed state. The new-field and arrange commands pass a
 * tool id or a code to one call and do nothing more here.
 */
#include "mainwindow/EditCommands.h"

#include "common/ErrorConvention.h"
#include "common/FileOpenDialog.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "editor/MenuRefresh.h"
#include "editor/NewFieldTools.h"
#include "fields/CopyPaste.h"
#include "fields/FieldArrange.h"
#include "fields/FieldCreation.h"
#include "fields/FieldOrder.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/Guidelines.h"
#include "overlays/VagueArea.h"

namespace {

std::vector<std::int16_t> SelectedFieldsByOrder(EditorContext& ctx) {
    std::vector<std::int16_t> fields;
    std::int16_t count = 0;
    Require(GetTrgField(ctx, true, fields, count, true));
    return fields;
}

// The end of every command that changed the layout.
void MarkModifiedAndRefresh(EditorContext& ctx) {
    // Set before the refreshes, so that they run with the new state and the layout stays marked
    // even if one of them fails.
    ctx.editor.LayoutModified = true;
    Require(CtlMenuBar(ctx));
    Require(CtlToolBar(ctx));
}

// Goes through SelectGuideline for each selected guideline instead of clearing the flag in the
// table. GuidelineLimit is an exclusive bound and must not exceed the table's size, because at()
// throws beyond it.
void UnselectGuidelines(EditorContext& ctx) {
    const std::vector<GuidelineInfo>& table = ctx.overlays.GuidelineTable;
    for (std::int32_t i = 0; i < ctx.overlays.GuidelineLimit; ++i) {
        const GuidelineInfo& g = table.at(static_cast<std::size_t>(i));
        if (!g.Used() || !g.Selected) continue;
        std::int16_t slot = static_cast<std::int16_t>(i);
        Require(SelectGuideline(ctx, false, slot));
    }
}

template <class Body>
void Command(EditorContext& ctx, const char* name, Body&& body) {
    HandleEvent(ctx, name, std::forward<Body>(body));
}

// Choosing a tool changes no field yet, so there is no snapshot and no modified mark.
void NewFieldTool(EditorContext& ctx, const char* name, const QString& toolId) {
    Command(ctx, name, [&] { Require(SetMakeFieldMode(ctx, toolId)); });
}

// `mode` is 0 for one step to the front, 1 for one step back, 2 for the very front and 3 for the
// very back.
void Order(EditorContext& ctx, const char* name, std::uint8_t mode) {
    Command(ctx, name, [&] {
        Require(StockUndo(ctx));
        Require(ChangeFieldOrder(ctx, mode));
        MarkModifiedAndRefresh(ctx);
    });
}

}  // namespace

void mnuEditUndo_Click(EditorContext& ctx) {
    Command(ctx, "mnuEditUndo_Click", [&] {
        Require(SetUndo(ctx));
        // What was undone differs from what was saved, whichever way.
        MarkModifiedAndRefresh(ctx);
    });
}

void mnuEditCut_Click(EditorContext& ctx) {
    Command(ctx, "mnuEditCut_Click", [&] {
        const std::vector<std::int16_t> fields = SelectedFieldsByOrder(ctx);
        // Returning here keeps the earlier contents of the copy buffer and uses up no undo level.
        if (fields.empty()) return;
        // The copy comes first: if it fails, nothing has been deleted and no snapshot taken.
        Require(CopyField(ctx, fields));
        Require(StockUndo(ctx));
        Require(DeleteField(ctx, fields));
        MarkModifiedAndRefresh(ctx);
    });
}

void mnuEditCopy_Click(EditorContext& ctx) {
    Command(ctx, "mnuEditCopy_Click", [&] {
        const std::vector<std::int16_t> fields = SelectedFieldsByOrder(ctx);
        if (fields.empty()) return;
        Require(CopyField(ctx, fields));
        // Copying leaves the layout as it is, so the modified flag is not touched.
        Require(CtlMenuBar(ctx));
    });
}

void mnuEditPaste_Click(EditorContext& ctx) {
    Command(ctx, "mnuEditPaste_Click", [&] {
        // With an empty buffer the command ends before the snapshot, and selected guidelines stay
        // selected.
        if (ctx.fields.CopyCount == 0) return;
        Require(StockUndo(ctx));
        // Without this, guidelines selected earlier would stay selected beside the pasted fields.
        UnselectGuidelines(ctx);
        Require(PasteField(ctx));
        MarkModifiedAndRefresh(ctx);
    });
}

void mnuFieldDelete_Click(EditorContext& ctx) {
    Command(ctx, "mnuFieldDelete_Click", [&] {
        std::vector<std::int16_t> areas;
        std::int16_t areaCount = 0;
        // All three selections are read before the first deletion, so no deletion can alter what
        // the later ones work on.
        Require(GetTrgVagueArea(ctx, true, areas, areaCount, false));
        const std::vector<std::int16_t> fields = SelectedFieldsByOrder(ctx);
        std::vector<std::int16_t> guides;
        std::int16_t guideCount = 0;
        Require(GetTrgGuideline(ctx, true, guides, guideCount));
        if (areaCount == 0 && fields.empty() && guideCount == 0) return;

        // The undo store keeps fields and guidelines: deleted ones can come
        // back also when the vague area goes with them (the area itself
        // cannot).
        if (!fields.empty() || guideCount > 0) Require(StockUndo(ctx));
        if (!fields.empty()) Require(DeleteField(ctx, fields));
        if (guideCount > 0) Require(DeleteGuideline(ctx, guides));
        // The call takes no list, so `areaCount` only decides whether it runs. With just the vague
        // area selected, no snapshot is taken, this is the one deletion made, and the layout still
        // counts as modified.
        if (areaCount > 0) Require(DelteVagueArea(ctx));
        MarkModifiedAndRefresh(ctx);
    });
}

void mnuFieldNewStr_Click(EditorContext& ctx) { NewFieldTool(ctx, "mnuFieldNewStr_Click", ToolId::NewStr); }
void mnuFieldNewLin_Click(EditorContext& ctx) { NewFieldTool(ctx, "mnuFieldNewLin_Click", ToolId::NewLin); }
void mnuFieldNewSqr_Click(EditorContext& ctx) { NewFieldTool(ctx, "mnuFieldNewSqr_Click", ToolId::NewSqr); }
void mnuFieldNewCrc_Click(EditorContext& ctx) { NewFieldTool(ctx, "mnuFieldNewCrc_Click", ToolId::NewCrc); }
void mnuFieldNewStp_Click(EditorContext& ctx) { NewFieldTool(ctx, "mnuFieldNewStp_Click", ToolId::NewStp); }

void mnuFieldNewImg_Click(EditorContext& ctx) {
    Command(ctx, "mnuFieldNewImg_Click", [&] {
        Require(SetMakeFieldMode(ctx, ToolId::NewImg));
        QString path;
        bool cancelled = false;
        Require(GetImgFieldPath(ctx, path, cancelled));
        // Cancelling skips only the making of the field. The guidelines are still deselected and
        // the mode is set again with an empty tool id, as after a chosen picture.
        if (!cancelled) Require(MakeImgField(ctx, path));
        UnselectGuidelines(ctx);
        Require(SetMakeFieldMode(ctx, QString()));
    });
}

void mnuFieldOrderMoveFront_Click(EditorContext& ctx) { Order(ctx, "mnuFieldOrderMoveFront_Click", 0); }
void mnuFieldOrderMoveBack_Click(EditorContext& ctx) { Order(ctx, "mnuFieldOrderMoveBack_Click", 1); }
void mnuFieldOrderMoveTop_Click(EditorContext& ctx) { Order(ctx, "mnuFieldOrderMoveTop_Click", 2); }
void mnuFieldOrderMoveBottom_Click(EditorContext& ctx) { Order(ctx, "mnuFieldOrderMoveBottom_Click", 3); }

// The codes for ArrangeField are 0 left, 1 right, 2 top and 3 bottom.
void mnuFieldArrangeLeft_Click(EditorContext& ctx) {
    Command(ctx, "mnuFieldArrangeLeft_Click", [&] { Require(ArrangeField(ctx, 0)); });
}
void mnuFieldArrangeRight_Click(EditorContext& ctx) {
    Command(ctx, "mnuFieldArrangeRight_Click", [&] { Require(ArrangeField(ctx, 1)); });
}
void mnuFieldArrangeTop_Click(EditorContext& ctx) {
    Command(ctx, "mnuFieldArrangeTop_Click", [&] { Require(ArrangeField(ctx, 2)); });
}
void mnuFieldArrangeBottom_Click(EditorContext& ctx) {
    Command(ctx, "mnuFieldArrangeBottom_Click", [&] { Require(ArrangeField(ctx, 3)); });
}
// EvenArrangeField has its own codes, 0 for EvenH and 1 for EvenV, which must not be mixed up with
// the edge codes above.
void mnuFieldArrangeEvenH_Click(EditorContext& ctx) {
    Command(ctx, "mnuFieldArrangeEvenH_Click", [&] { Require(EvenArrangeField(ctx, 0)); });
}
void mnuFieldArrangeEvenV_Click(EditorContext& ctx) {
    Command(ctx, "mnuFieldArrangeEvenV_Click", [&] { Require(EvenArrangeField(ctx, 1)); });
}
