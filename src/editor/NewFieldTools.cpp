#include "editor/NewFieldTools.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"

// Least version: releases all six new-field tools and sets the idle mode
// (the open flow's use). Still missing: pressing one tool and its mode.
bool SetMakeFieldMode(EditorContext& ctx, const QString& toolId) {
    Q_UNUSED(toolId);
    return Guarded(ctx, "SetMakeFieldMode", [&] {
        for (const QString& id : {ToolId::NewStr, ToolId::NewImg, ToolId::NewLin, ToolId::NewSqr,
                                  ToolId::NewCrc, ToolId::NewStp}) {
            ctx.frmMain.SSActiveToolBars1.Tools().Item(id).SetState(0);
        }
        ctx.editor.mouse.EditMode = EditModeCode::Idle;
    });
}
