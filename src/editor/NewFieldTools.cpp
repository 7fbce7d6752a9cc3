#include "editor/NewFieldTools.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"

#include <array>
#include <utility>

namespace {

// The six tools in the order they are read; a later tool that is down wins.
const std::array<std::pair<const QString*, EditModeCode>, 6> kNewFieldTools{{
    {&ToolId::NewStr, EditModeCode::NewString},
    {&ToolId::NewImg, EditModeCode::NewImage},
    {&ToolId::NewLin, EditModeCode::NewLine},
    {&ToolId::NewSqr, EditModeCode::NewRectangle},
    {&ToolId::NewCrc, EditModeCode::NewCircle},
    {&ToolId::NewStp, EditModeCode::NewStamp},
}};

}  // namespace

bool SetMakeFieldMode(EditorContext& ctx, const QString& toolId) {
    return Guarded(ctx, "SetMakeFieldMode", [&] {
        auto tools = ctx.frmMain.SSActiveToolBars1.Tools();
        if (toolId.isEmpty()) {
            for (const auto& [id, mode] : kNewFieldTools) tools.Item(*id).SetState(0);
        }
        EditModeCode& editMode = ctx.editor.mouse.EditMode;
        editMode = EditModeCode::Idle;
        for (const auto& [id, mode] : kNewFieldTools) {
            if (tools.Item(*id).State() == 1) editMode = mode;
        }
    });
}
