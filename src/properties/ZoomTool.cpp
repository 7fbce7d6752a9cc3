#include "properties/ZoomTool.h"

#include "common/VbNumeric.h"
#include "context/EditorContext.h"

namespace {

const QString kZoomTool = QStringLiteral("ID_Zoom");

}  // namespace

double ZoomToolPercent(EditorContext& ctx) {
    return Vb::LeadingNumber(ctx.frmMain.SSActiveToolBars1.Tools().Item(kZoomTool).ComboBox().Text());
}
