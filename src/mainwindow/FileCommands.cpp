#include "mainwindow/FileCommands.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "editor/PrintHandOff.h"
#include "fields/FieldTable.h"
#include "layoutfile/OpenFlow.h"
#include "layoutfile/SaveFlow.h"

namespace {

// The work area shown from the image's top-left corner at its zoom, painted
// once.
void RepaintWorkArea(EditorContext& ctx) {
    ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    area.Visible = true;
    area.ImageDisplayLeft = 0;
    area.ImageDisplayTop = 0;
    area.PaintZoom = area.PaintZoom;
    area.ForceRepaint();
}

void HandOff(EditorContext& ctx, const char* command, std::int16_t kind) {
    bool reported = false;
    const bool ok = Guarded(ctx, command, [&] {
        bool started = false;
        if (!KickDllProc(ctx, kind, started)) {
            // Without the base image file message 1219 said it all.
            reported = !started;
            throw AlreadyReported{};
        }
    });
    if (!ok && !reported) ShowRestartWarning(ctx, kProgramTitle);
}

}  // namespace

void mnuFileOpen_Click(EditorContext& ctx) {
    const bool ok = HandleEvent(ctx, "mnuFileOpen_Click", [&] {
        Require(ClrSelected(ctx, true));
        ctx.frmMain.ledWorkArea.AutoScroll = true;
        Require(OpenLayoutFile(ctx));
        RepaintWorkArea(ctx);
    });
    if (!ok) ctx.frmMain.ledWorkArea.Visible = true;
}

void mnuFileSave_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuFileSave_Click", [&] { Require(SaveLayoutFile(ctx, true)); });
}

void mnuFileSaveAs_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuFileSaveAs_Click", [&] { Require(SaveLayoutFile(ctx, false)); });
}

void mnuFilePrint_Click(EditorContext& ctx) {
    HandOff(ctx, "mnuFilePrint_Click", HandOffKind::Print);
}

void mnuFilePreview_Click(EditorContext& ctx) {
    HandOff(ctx, "mnuFilePreview_Click", HandOffKind::Preview);
}

// Least version: does nothing yet. Still missing: the new layout on a
// chosen base image, with the save prompt first.
void mnuFileNew_Click(EditorContext&) {}

// Least version: does nothing yet. Still missing: choosing and showing a
// new base image.
void mnuFileGetBaseImg_Click(EditorContext&) {}

// Least version: does nothing yet. Still missing: closing the main window
// (which asks to save).
void mnuFileExit_Click(EditorContext&) {}
