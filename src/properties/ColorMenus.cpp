/*
 * Runs a menu of the eight colours for whichever field member a ColorMenuTool names. Showing turns
 * the fields' common colour into a menu position; applying goes the other way, from the clicked
 * item's position to a colour written into the listed fields. The cache entry links the two, since
 * a click on the position it holds writes nothing.
 */
#include "properties/ColorMenus.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "properties/ToolProtocol.h"

std::optional<std::int16_t> MenuColorPosition(std::int32_t color) {
    for (std::size_t i = 0; i < kMenuColors.size(); ++i) {
        if (kMenuColors[i] == color) return static_cast<std::int16_t>(i + 1);
    }
    return std::nullopt;
}

std::int32_t MenuColorAt(std::int16_t position) {
    if (position < 1 || static_cast<std::size_t>(position) > kMenuColors.size()) {
        Raise(VbError::SubscriptOutOfRange);
    }
    return kMenuColors[static_cast<std::size_t>(position - 1)];
}

namespace {

void ShowColorMenu(EditorContext& ctx, const ColorMenuTool& tool, const std::vector<std::int16_t>& fieldNos) {
    ToolbarTool(ctx, tool.menu).SetEnabled(true);
    const std::optional<std::int32_t> common =
        CommonMember<std::int32_t>(ctx, fieldNos, [&](const LayoutFieldModel& e) { return e.*tool.member; });
    // A shared red, 0x0000FF, sits at index 2, so it gives position 3 and the entry becomes 3.0.
    const std::optional<std::int16_t> position = common ? MenuColorPosition(*common) : std::nullopt;
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, tool.entry);
    ToolWriteScope writes(ctx);
    if (!position) {
        ShowDifferentPicture(ctx, tool.display);
        entry.reset();
        return;
    }
    ShowChosenItem(ctx, tool.display, MenuItemAt(tool.menu, *position));
    entry = static_cast<double>(*position);
}

void ApplyColorMenu(EditorContext& ctx, const ColorMenuTool& tool, const std::vector<std::int16_t>& fieldNos) {
    // Tested before this method opens its own ToolWriteScope, because clicks are ignored while the
    // program writes tool values.
    if (!ToolbarIdle(ctx)) return;
    const QString itemId = ctx.properties.*tool.currentItem;
    const std::optional<std::int16_t> position = ChosenMenuItem(ctx, tool.menu, itemId);
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, tool.entry);
    ToolWriteScope writes(ctx);
    // Without this range test MenuColorAt would raise SubscriptOutOfRange for a position outside 1
    // to 8; here such a click just ends.
    const bool isColor = position && *position >= 1 && static_cast<std::size_t>(*position) <= kMenuColors.size();
    if (!isColor || !PropToolDiffers(entry, static_cast<double>(*position))) return;
    const std::int32_t color = MenuColorAt(*position);
    if (tool.applyPutsItemDown) {
        ShowChosenItem(ctx, tool.display, itemId);
    } else {
        ShowItemPicture(ctx, tool.display, itemId);
    }
    // Collected before the members change, so the positions describe the fields as they stood.
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    for (const std::int16_t n : fieldNos) ctx.frmMain.LayoutField[n].*tool.member = color;
    Require(ShowField(ctx, pos, false, true));
    entry = static_cast<double>(*position);
}

}  // namespace

void RunColorMenuTool(EditorContext& ctx, const ColorMenuTool& tool, std::uint8_t mode,
                      const std::vector<std::int16_t>& fieldNos) {
    switch (mode) {
        case ToolMode::Disable: DisableMenuTool(ctx, tool.menu, tool.display, tool.entry); break;
        case ToolMode::Show: ShowColorMenu(ctx, tool, fieldNos); break;
        case ToolMode::Apply: ApplyColorMenu(ctx, tool, fieldNos); break;
        default: break;
    }
}
