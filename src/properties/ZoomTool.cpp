#include "properties/ZoomTool.h"

#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"

double ZoomToolPercent(EditorContext& ctx) {
    return Vb::Val(ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Zoom).ComboBox().Text());
}
