/*
 * Derives the editing mode from the new-field tools that are down, after releasing them all when
 * asked to.
 */
#include "editor/NewFieldTools.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"

#include <array>
#include <utility>

namespace {

// The six tools in the order they are read; a later tool that is down wins.
const std::array<std::pair<const QString*, EditMode>, 6> kNewFieldTools{{
    {&ToolId::NewStr, EditMode::NewString},
    {&ToolId::NewImg, EditMode::NewImage},
    {&ToolId::NewLin, EditMode::NewLine},
    {&ToolId::NewSqr, EditMode::NewRectangle},
    {&ToolId::NewCrc, EditMode::NewCircle},
    {&ToolId::NewStp, EditMode::NewStamp},
}};

}  // namespace

// The id serves only to ask for a release when empty; otherwise the mode comes from the tools'
// states. EditMode is overwritten on each successful call, so CtlMagGlass sets its own mode
// afterwards.
bool SetMakeFieldMode(EditorContext& ctx, const QString& toolId) {
    return Guarded(ctx, "SetMakeFieldMode", [&] {
        auto tools = ctx.frmMain.SSActiveToolBars1.Tools();
        if (toolId.isEmpty()) {
            for (const auto& [id, mode] : kNewFieldTools) tools.Item(*id).SetState(0);
        }
        EditMode& editMode = ctx.editor.mouse.EditMode;
        // Idle is what remains when no tool is down.
        editMode = EditMode::Idle;
        for (const auto& [id, mode] : kNewFieldTools) {
            if (tools.Item(*id).State() == 1) editMode = mode;
        }
    });
}
