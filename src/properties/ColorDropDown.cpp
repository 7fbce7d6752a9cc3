/*
 * Keeps the button picture, the menu and the cache entry of a colour drop-down in step.
 * ColorItemCode turns a colour into a code and ColorItemOf turns a code back into an item.
 * ShowColorDropDown stores the code that ChangedColorCode later compares a clicked item with.
 * ChangedColorCode leaves the entry as it is, so its caller has to make the change and then call
 * ShowChosenColorItem.
 */
#include "properties/ColorDropDown.h"

#include "context/EditorContext.h"
#include "properties/PropToolCache.h"
#include "properties/ToolProtocol.h"

std::optional<std::int16_t> ColorItemCode(const ColorDropDown& tool, std::int32_t color) {
    for (std::size_t i = 0; i < tool.items.size(); ++i) {
        // The first match wins if two items share a colour; index 0 becomes code 1.
        if (tool.items[i].color == color) return static_cast<std::int16_t>(i + 1);
    }
    return std::nullopt;
}

const ColorMenuItem* ColorItemOf(const ColorDropDown& tool, std::int16_t code) {
    // Code 0 must stop here: code - 1 would become a huge index once cast.
    if (code < 1 || static_cast<std::size_t>(code) > tool.items.size()) return nullptr;
    return &tool.items[static_cast<std::size_t>(code - 1)];
}

void DisableColorDropDown(EditorContext& ctx, const ColorDropDown& tool) {
    ToolbarTool(ctx, tool.menuId).SetEnabled(false);
    {
        ToolWriteScope writes(ctx);
        ShowDifferentPicture(ctx, tool.buttonId);
    }
    PropToolCacheAt(ctx, tool.entry).reset();
}

void ShowColorDropDown(EditorContext& ctx, const ColorDropDown& tool, std::optional<std::int32_t> common) {
    ToolbarTool(ctx, tool.menuId).SetEnabled(true);
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, tool.entry);
    ToolWriteScope writes(ctx);
    const std::optional<std::int16_t> code = common ? ColorItemCode(tool, *common) : std::nullopt;
    if (!code) {
        ShowDifferentPicture(ctx, tool.buttonId);
        entry.reset();
        return;
    }
    // No null test is needed: the code was just found in the same items.
    ShowChosenColorItem(ctx, tool, ColorItemOf(tool, *code)->id);
    entry = static_cast<double>(*code);
}

std::optional<std::int16_t> ChangedColorCode(EditorContext& ctx, const ColorDropDown& tool, const QString& itemId) {
    const std::optional<std::int16_t> code = ChosenMenuItem(ctx, tool.menuId, itemId);
    if (!code || ColorItemOf(tool, *code) == nullptr) return std::nullopt;
    if (!PropToolDiffers(PropToolCacheAt(ctx, tool.entry), static_cast<double>(*code))) return std::nullopt;
    return code;
}

void ShowChosenColorItem(EditorContext& ctx, const ColorDropDown& tool, const QString& itemId) {
    Tool& item = ToolbarTool(ctx, itemId);
    item.SetState(1);
    ToolbarTool(ctx, tool.buttonId).SetPicture(item.Picture());
}
