#include "properties/StampFontShapeTools.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "common/ToolValueCheck.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "properties/ToolProtocol.h"

#include <iterator>

namespace {

using FieldList = std::vector<std::int16_t>;

// The items of "ID_mnuStampType" in menu order: the shape value is the
// position, counted from 0.
const QString* const kShapeItems[] = {&ToolId::StampTypeA, &ToolId::StampTypeB, &ToolId::StampTypeC};

void ShowFont(EditorContext& ctx, const FieldList& fieldNos) {
    Tool& tool = ToolbarTool(ctx, ToolId::StampFont);
    tool.SetEnabled(true);
    const std::optional<QString> common =
        CommonMember<QString>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.FontName; });
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::StampFontName);
    ToolComboBox& combo = tool.ComboBox();
    ToolWriteScope writes(ctx);
    if (!common) {
        combo.SetText(QString());
        entry.reset();
        return;
    }
    // The entry of that name, or the name itself when the list lacks it (a
    // face not installed here): the stamps' font is never shown as another.
    combo.SetText(*common);
    entry = static_cast<double>(combo.ListIndex());
}

void ApplyFont(EditorContext& ctx, const FieldList& fieldNos) {
    ToolComboBox& combo = ToolbarTool(ctx, ToolId::StampFont).ComboBox();
    QString text = combo.Text();
    ComboCheckInfo info = ListOnlyRequest(ctx);
    info.Kind = ValueKind::Text;
    bool ok = false;
    std::int16_t position = -1;
    Require(CheckCboDataProp(ctx, ToolId::StampFont, text, info, ok, position));
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::StampFontName);

    ToolWriteScope writes(ctx);
    if (!ok) {
        // No entry chosen; the refresh that follows shows the stamps' font.
        if (entry) {
            combo.SetListIndex(-1);
        } else {
            combo.SetText(QString());
        }
        return;
    }
    // An entry is applied even when it is the font shown: a close-up on it
    // gives a font to stamps that may have been shown with another.
    combo.SetListIndex(position);
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    for (const std::int16_t n : fieldNos) ctx.frmMain.LayoutField[n].FontName = text;
    Require(ShowField(ctx, pos, false, true));
    entry = static_cast<double>(combo.ListIndex());
}

void ShowShape(EditorContext& ctx, const FieldList& fieldNos) {
    ToolbarTool(ctx, ToolId::mnuStampType).SetEnabled(true);
    const std::optional<std::int16_t> common =
        CommonMember<std::int16_t>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.StampType; });
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::StampType);
    ToolWriteScope writes(ctx);
    const QString* item = common ? StampTypeItemOf(*common) : nullptr;
    if (item == nullptr) {
        // Mixed, or a shape no item stands for.
        ShowDifferentPicture(ctx, ToolId::StampType);
        entry.reset();
        return;
    }
    ShowChosenItem(ctx, ToolId::StampType, *item);
    entry = static_cast<double>(*common);
}

void ApplyShape(EditorContext& ctx, const FieldList& fieldNos) {
    ToolbarTool(ctx, ToolId::mnuStampType).SetEnabled(true);
    // The program's own writes to the menu start no edit.
    if (!ToolbarIdle(ctx)) return;
    const QString itemId = ctx.properties.CurStampTypeItem;
    const std::optional<std::int16_t> shape = ChosenMenuItem(ctx, ToolId::mnuStampType, itemId);
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::StampType);
    // Refused or unchanged: nothing is written and no tool touched.
    if (!shape || StampTypeItemOf(*shape) == nullptr || !PropToolDiffers(entry, static_cast<double>(*shape))) return;

    ToolWriteScope writes(ctx);
    ctx.editor.LayoutModified = true;
    ShowChosenItem(ctx, ToolId::StampType, itemId);
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    for (const std::int16_t n : fieldNos) ctx.frmMain.LayoutField[n].StampType = *shape;
    Require(ShowField(ctx, pos, false, true));
    entry = static_cast<double>(*shape);
}

}  // namespace

const QString* StampTypeItemOf(std::int32_t shape) {
    if (shape < 0 || static_cast<std::size_t>(shape) >= std::size(kShapeItems)) return nullptr;
    return kShapeItems[static_cast<std::size_t>(shape)];
}

bool CtlCboStampFontName(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboStampFontName", [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, ToolId::StampFont, PropCacheEntry::StampFontName); break;
            case ToolMode::Show: ShowFont(ctx, fieldNos); break;
            case ToolMode::Apply: ApplyFont(ctx, fieldNos); break;
            default: break;
        }
    });
}

bool CtlCboStampType(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboStampType", [&] {
        switch (mode) {
            case ToolMode::Disable:
                DisableMenuTool(ctx, ToolId::mnuStampType, ToolId::StampType, PropCacheEntry::StampType);
                break;
            case ToolMode::Show: ShowShape(ctx, fieldNos); break;
            case ToolMode::Apply: ApplyShape(ctx, fieldNos); break;
            default: break;
        }
    });
}
