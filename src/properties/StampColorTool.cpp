#include "properties/StampColorTool.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "fields/FieldDisplay.h"
#include "properties/ColorDropDown.h"
#include "properties/ToolProtocol.h"

namespace {

const ColorMenuItem kStampColors[] = {
    {ToolId::StampStrWhite, 16777215}, {ToolId::StampStrBlack, 0},         {ToolId::StampStrRed, 255},
    {ToolId::StampStrGreen, 65280},    {ToolId::StampStrBlue, 16711680},   {ToolId::StampStrCyan, 16776960},
    {ToolId::StampStrMagenta, 16711935}, {ToolId::StampStrYellow, 65535},
};

const ColorDropDown kStampColor{ToolId::mnuStampStrColor, ToolId::StampStrColor, kStampColors,
                                PropCacheEntry::StampForeColor};

void Apply(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos) {
    // The program's own writes to the menu start no edit.
    if (!ToolbarIdle(ctx)) return;
    const QString itemId = ctx.properties.CurStampColorItem;
    const std::optional<std::int16_t> code = ChangedColorCode(ctx, kStampColor, itemId);
    // Refused or unchanged: nothing is written and no tool touched.
    if (!code) return;

    ToolWriteScope writes(ctx);
    ShowChosenColorItem(ctx, kStampColor, itemId);
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    const std::int32_t color = ColorItemOf(kStampColor, *code)->color;
    for (const std::int16_t n : fieldNos) ctx.frmMain.LayoutField[n].ForeColor = color;
    Require(ShowField(ctx, pos, false, true));
    PropToolCacheAt(ctx, kStampColor.entry) = static_cast<double>(*code);
}

}  // namespace

bool CtlCboStampForeColor(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos) {
    return Guarded(ctx, "CtlCboStampForeColor", [&] {
        switch (mode) {
            case ToolMode::Disable: DisableColorDropDown(ctx, kStampColor); break;
            case ToolMode::Show:
                ShowColorDropDown(ctx, kStampColor,
                                  CommonMember<std::int32_t>(
                                      ctx, fieldNos, [](const LayoutFieldModel& e) { return e.ForeColor; }));
                break;
            case ToolMode::Apply: Apply(ctx, fieldNos); break;
            default: break;
        }
    });
}
