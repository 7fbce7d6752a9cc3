/*
 * Shows and applies the composition pattern of the listed fields through a drop-down menu. Menu
 * positions and pattern codes run in different orders, so kPatternItems translates both ways:
 * CompPatternItemOf searches it by code for showing, and ApplyCompPattern indexes it by position
 * for a click. The cache entry keeps the code, not the position, and a click that yields the same
 * code writes nothing.
 */
#include "properties/CompPatternTool.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "properties/ToolProtocol.h"

#include <iterator>

namespace {

// The items of "ID_mnuCompPattern" in menu order, with the pattern codes
// they stand for.
struct PatternItem {
    const QString& id;
    std::uint8_t pattern;
};

// The rows must stay in menu order, because ApplyCompPattern uses position - 1 as the index: the
// fourth item reads row 3 and writes code 1.
const PatternItem kPatternItems[] = {
    {ToolId::CompAlfaDark, 4}, {ToolId::CompAlfaMiddle, 5}, {ToolId::CompAlfaLight, 6}, {ToolId::CompCopy, 1},
    {ToolId::CompAnd, 0},      {ToolId::CompOr, 2},         {ToolId::CompXor, 3},
};

void ShowCompPattern(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos) {
    ToolbarTool(ctx, ToolId::mnuCompPattern).SetEnabled(true);
    const std::optional<std::uint8_t> common = CommonMember<std::uint8_t>(
        ctx, fieldNos, [](const LayoutFieldModel& e) { return Vb::ToByte(e.CompPattern); });
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::CompPattern);
    ToolWriteScope writes(ctx);
    const QString* item = common ? CompPatternItemOf(*common) : nullptr;
    if (item == nullptr) {
        // Mixed, or a code no item stands for.
        ShowDifferentPicture(ctx, ToolId::CompPattern);
        entry.reset();
        return;
    }
    // ApplyCompPattern reads this same member, so after a showing it names the item on the button,
    // not an earlier click. The mixed branch leaves it unchanged.
    ctx.properties.CurCompPatternItem = *item;
    ShowChosenItem(ctx, ToolId::CompPattern, *item);
    // The common code is present here, since an empty one would have given a null item above.
    entry = static_cast<double>(*common);
}

void ApplyCompPattern(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos) {
    if (!ToolbarIdle(ctx)) return;
    const QString itemId = ctx.properties.CurCompPatternItem;
    const std::optional<std::int16_t> position = ChosenMenuItem(ctx, ToolId::mnuCompPattern, itemId);
    std::optional<std::uint8_t> pattern;
    // A position outside the table leaves the pattern empty, which the test below treats as a
    // refusal.
    if (position && *position >= 1 && *position <= static_cast<std::int16_t>(std::size(kPatternItems))) {
        pattern = kPatternItems[static_cast<std::size_t>(*position - 1)].pattern;
    }
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::CompPattern);
    ToolWriteScope writes(ctx);
    // A refused or unchanged pattern puts nothing back: the next showing
    // restores the picture.
    if (!pattern || !PropToolDiffers(entry, static_cast<double>(*pattern))) return;
    ToolbarTool(ctx, ToolId::CompPattern).SetPicture(ToolbarTool(ctx, itemId).Picture());
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    for (const std::int16_t n : fieldNos) ctx.frmMain.LayoutField[n].CompPattern = *pattern;
    Require(ShowField(ctx, pos, false, true));
    entry = static_cast<double>(*pattern);
}

}  // namespace

const QString* CompPatternItemOf(std::int32_t pattern) {
    for (const PatternItem& item : kPatternItems) {
        // This is the address of the string the row refers to, not of a copy, so the caller does
        // not own it.
        if (item.pattern == pattern) return &item.id;
    }
    return nullptr;
}

bool CtlCboCompPattern(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos) {
    return Guarded(ctx, "CtlCboCompPattern", [&] {
        switch (mode) {
            case ToolMode::Disable:
                DisableMenuTool(ctx, ToolId::mnuCompPattern, ToolId::CompPattern, PropCacheEntry::CompPattern);
                break;
            case ToolMode::Show: ShowCompPattern(ctx, fieldNos); break;
            case ToolMode::Apply: ApplyCompPattern(ctx, fieldNos); break;
            default: break;
        }
    });
}
