/*
 * Shows and applies the text colour and the background colour of the listed fields. The text
 * colour is only a description handed to RunColorMenuTool. The background has its own steps,
 * because its menu puts a transparent item before the eight colours and one choice sets two
 * members. CommonBackItem turns the fields' state into a menu position, ApplyBack turns a position
 * back into BackStyle and BackColor, and the cache entry holds the position for comparison.
 */
#include "properties/ColorTools.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "properties/ColorMenus.h"
#include "properties/ToolProtocol.h"

namespace {

using FieldList = std::vector<std::int16_t>;

const ColorMenuTool kTextColor{ToolId::StrColor, ToolId::mnuStrColor, PropCacheEntry::ForeColor,
                               &PropertyState::CurStrColorItem, &LayoutFieldModel::ForeColor, false};

// The background menu: "透明" first, then the eight colours.
constexpr std::int16_t kTransparentItem = 1;
// Item p, from 2 to 9, stands for colour position p - 1 of kMenuColors: red is colour 3 and item
// 4.
constexpr std::int16_t kFirstColorItem = 2;
constexpr std::int32_t kTransparent = 0;
constexpr std::int32_t kOpaque = 1;
constexpr std::int32_t kWhite = 0xFFFFFF;

// The background item of the fields' common look, or nothing for a mix or
// an opaque colour that no item stands for.
std::optional<std::int16_t> CommonBackItem(EditorContext& ctx, const FieldList& fieldNos) {
    const std::optional<std::int32_t> style =
        CommonMember<std::int32_t>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.BackStyle; });
    // The style has to be compared as well as the colour: applying the transparent item stores
    // white, so BackColor alone could not tell such a field from an opaque white one.
    if (!style) return std::nullopt;
    if (*style == kTransparent) return kTransparentItem;
    // Reached with any shared style other than 0, so each of those counts as opaque.
    const std::optional<std::int32_t> color =
        CommonMember<std::int32_t>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.BackColor; });
    const std::optional<std::int16_t> position = color ? MenuColorPosition(*color) : std::nullopt;
    if (!position) return std::nullopt;
    return static_cast<std::int16_t>(*position + kFirstColorItem - 1);
}

void ShowBack(EditorContext& ctx, const FieldList& fieldNos) {
    ToolbarTool(ctx, ToolId::mnuBackColor).SetEnabled(true);
    const std::optional<std::int16_t> item = CommonBackItem(ctx, fieldNos);
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::BackColor);
    ToolWriteScope writes(ctx);
    if (!item) {
        ShowDifferentPicture(ctx, ToolId::BackColor);
        entry.reset();
        return;
    }
    ShowChosenItem(ctx, ToolId::BackColor, MenuItemAt(ToolId::mnuBackColor, *item));
    entry = static_cast<double>(*item);
}

void ApplyBack(EditorContext& ctx, const FieldList& fieldNos) {
    if (!ToolbarIdle(ctx)) return;
    const QString itemId = ctx.properties.CurBackColorItem;
    const std::optional<std::int16_t> item = ChosenMenuItem(ctx, ToolId::mnuBackColor, itemId);
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::BackColor);
    ToolWriteScope writes(ctx);
    // The upper bound is 8 + 2 = 10 and is excluded, so items 1 to 9 pass. The lower test comes
    // first and keeps a negative position away from the cast.
    const bool known = item && *item >= kTransparentItem &&
                       static_cast<std::size_t>(*item) < kMenuColors.size() + kFirstColorItem;
    if (!known || !PropToolDiffers(entry, static_cast<double>(*item))) return;
    // The item is put down by the refresh that follows the command.
    ShowItemPicture(ctx, ToolId::BackColor, itemId);
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    for (const std::int16_t n : fieldNos) {
        LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
        if (*item == kTransparentItem) {
            // The field's earlier colour is overwritten here, so it does not come back when the
            // field is made opaque again.
            e.BackColor = kWhite;
            e.BackStyle = kTransparent;
        } else {
            e.BackStyle = kOpaque;
            // Item 4 gives 4 - 2 + 1 = 3, red, and item 9 gives 8, yellow; the test above keeps
            // the result within MenuColorAt's range.
            e.BackColor = MenuColorAt(static_cast<std::int16_t>(*item - kFirstColorItem + 1));
        }
    }
    Require(ShowField(ctx, pos, false, true));
    entry = static_cast<double>(*item);
}

}  // namespace

bool CtlCboForeColor(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboForeColor", [&] { RunColorMenuTool(ctx, kTextColor, mode, fieldNos); });
}

bool CtlCboBackColor(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboBackColor", [&] {
        switch (mode) {
            case ToolMode::Disable:
                DisableMenuTool(ctx, ToolId::mnuBackColor, ToolId::BackColor, PropCacheEntry::BackColor);
                break;
            case ToolMode::Show: ShowBack(ctx, fieldNos); break;
            case ToolMode::Apply: ApplyBack(ctx, fieldNos); break;
            default: break;
        }
    });
}
