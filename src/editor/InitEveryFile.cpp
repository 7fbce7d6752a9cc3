#include "editor/InitEveryFile.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "overlays/GuidelineSnap.h"
#include "overlays/Guidelines.h"

// Least version: resets the layout configuration, the base-image facts, the
// field and vague-area tables, the copy buffer, the undo store, the
// guidelines, the mouse state, the modified flag, the file name and the tool
// state, and releases the work area's image. Still missing: the handle
// zones, the status-bar panels, the converted-PDF exception of the image
// release, WorkAreaReady and ShiftHeld.
bool InitEveryFile(EditorContext& ctx) {
    return Guarded(ctx, "InitEveryFile", [&] {
        ctx.editor.baseImage = BaseImageFacts{};
        LayoutConfigRecord& config = ctx.layoutFile.LayoutConfig;
        config.ZoomPercent = 100;
        config.DisplayX = 0;
        config.DisplayY = 0;
        ctx.overlays.ViewImageWidth = 0;
        ctx.overlays.ViewImageHeight = 0;
        ctx.properties.PropToolCache = {};
        for (FieldSlot& slot : ctx.fields.FieldTable) {
            const std::int16_t group = slot.GroupNo;
            slot = FieldSlot{};
            slot.GroupNo = group;
        }
        for (FieldSlot& slot : ctx.overlays.VagueAreaTable) {
            const std::int16_t group = slot.GroupNo;
            slot = FieldSlot{};
            slot.GroupNo = group;
        }
        Require(ClrAbsorbWork(ctx));
        ctx.fields.CopyBuffer.clear();
        ctx.overlays.SelGuideList.clear();
        for (GuidelineInfo& guide : ctx.overlays.GuidelineTable) Require(ClrGuidelineInfo(ctx, guide));
        ctx.overlays.SelGuideCount = 0;
        ctx.fields.FieldCount = 0;
        ctx.fields.CopyCount = 0;
        ctx.fields.undo.UndoLevel = -1;
        ctx.editor.mouse.MouseDownX = -1;
        ctx.editor.mouse.MouseDownY = -1;
        ctx.editor.LayoutModified = false;
        ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
        ctx.editor.mouse.EditMode = EditModeCode::Idle;
        ctx.layoutFile.CurrentLayoutPath.clear();
        ctx.editor.reentry.MenuUpdateBusy = false;
        while (ctx.frmMain.ledWorkArea.Bitmap() != 0) ctx.frmMain.ledWorkArea.SetBitmap(0);
    });
}
