#include "properties/StampColorTool.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "properties/ColorMenus.h"

namespace {

// The stamp colour menu holds the eight colours of the text and line colour
// menus, in the same order.
const ColorMenuTool kStampColor{ToolId::StampStrColor, ToolId::mnuStampStrColor, PropCacheEntry::StampForeColor,
                                &PropertyState::CurStampColorItem, &LayoutFieldModel::ForeColor, true};

}  // namespace

bool CtlCboStampForeColor(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos) {
    return Guarded(ctx, "CtlCboStampForeColor", [&] { RunColorMenuTool(ctx, kStampColor, mode, fieldNos); });
}
