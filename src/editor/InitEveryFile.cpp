/*
 * Empties the document state held across the context in one pass: image facts, field and
 * vague-area slots, guidelines, selection, undo, mouse state and status bar. The slot and
 * guideline tables are cleared element by element, so their sizes survive. Whether the picture
 * stays is decided before the PDF flag it depends on is reset, and acted on near the end.
 */
#include "editor/InitEveryFile.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "overlays/GuidelineSnap.h"
#include "overlays/Guidelines.h"
#include "properties/PropertyState.h"

namespace {

// A slot of the field table or the vague-area table made free; its group
// number is given again when a field is made in it.
void FreeSlot(FieldSlot& slot) {
    // Saved first because the assignment below puts every member back to its default.
    const std::int16_t group = slot.GroupNo;
    slot = FieldSlot{};
    slot.GroupNo = group;
}

}  // namespace

bool InitEveryFile(EditorContext& ctx) {
    return Guarded(ctx, "InitEveryFile", [&]() -> bool {
        EditorState& editor = ctx.editor;
        LayoutConfigRecord& config = ctx.layoutFile.LayoutConfig;
        BaseImageFacts& image = editor.baseImage;
        // A page that the direct rendering route put into the work area stays
        // there until the next base image replaces it.
        const bool keepPicture = editor.pdf.BaseImageIsPdf && editor.pdf.PdfToTiffConvert == 0;

        image.BaseImagePath.clear();
        config.ZoomPercent = 100;
        config.DisplayX = 0;
        config.DisplayY = 0;

        image.BaseImageBpp = 0;
        image.BaseImageDpi = 0;
        image.BaseImageWidthPx = 0;
        image.BaseImageHeightPx = 0;
        image.BaseImageWidthMm = 0;
        image.BaseImageHeightMm = 0;
        // keepPicture has already read this flag; cleared before that, it would make a directly
        // rendered PDF page lose its picture below.
        editor.pdf.BaseImageIsPdf = false;
        ctx.overlays.ViewImageWidth = 0;
        ctx.overlays.ViewImageHeight = 0;

        ctx.properties.PropToolCache.fill(std::nullopt);

        for (FieldSlot& slot : ctx.fields.FieldTable) FreeSlot(slot);
        for (HandleZoneSet& zones : editor.mouse.FieldHandleZones) zones.Clear();
        for (FieldSlot& slot : ctx.overlays.VagueAreaTable) FreeSlot(slot);
        for (HandleZoneSet& zones : editor.mouse.VagueHandleZones) zones.Clear();

        // A false here or in the guideline loop ends the reset at once: the slots are already
        // free, but the counts, layout path and picture are not yet touched.
        if (!ClrAbsorbWork(ctx)) return false;
        ctx.fields.CopyBuffer.clear();
        ctx.overlays.SelGuideList.clear();
        for (GuidelineInfo& guide : ctx.overlays.GuidelineTable) {
            if (!ClrGuidelineInfo(ctx, guide)) return false;
        }

        // Goes with the SelGuideList emptied above; FieldCount and CopyCount likewise follow their
        // cleared table and buffer.
        ctx.overlays.SelGuideCount = 0;
        ctx.fields.FieldCount = 0;
        ctx.fields.CopyCount = 0;
        ctx.fields.undo.UndoLevel = -1;
        editor.mouse.ForgetPress();
        editor.LayoutModified = false;
        ctx.frmMain.workAreaEvents.WorkAreaReady = true;
        ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
        editor.mouse.EditMode = EditMode::Idle;
        ctx.layoutFile.CurrentLayoutPath.clear();
        ctx.layoutFile.NotLoaded = LayoutNotLoaded{};
        ctx.frmMain.workAreaEvents.ShiftHeld = false;
        editor.reentry.MenuUpdateBusy = false;

        if (!keepPicture) ctx.frmMain.ledWorkArea.SetBitmap(0);
        StatusBarModel& status = ctx.frmMain.sbStatusBar;
        // Panels are numbered from 1, so the last one is PanelCount() itself.
        for (std::int16_t panel = 1; panel <= status.PanelCount(); ++panel) status.SetPanelText(panel, QString());
        return true;
    });
}
