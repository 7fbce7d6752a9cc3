/*
 * Shows the date type shared by the selected stamps in a combo and writes the user's choice back
 * to them. The entry point picks the step for its mode and runs it inside Guarded. Showing and
 * applying share one cache entry, which holds the list position on display and is empty while the
 * stamps differ. Applying judges a change against that entry, so the selection has to be shown
 * before an edit of it is applied.
 */
#include "properties/StampDateTypeTool.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "common/ToolValueCheck.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "properties/ToolProtocol.h"

namespace {

using FieldList = std::vector<std::int16_t>;

// The date types there are: the entries of the list.
constexpr std::int32_t kDateTypeCount = 5;

void ShowStampDateType(EditorContext& ctx, const FieldList& fieldNos) {
    Tool& tool = ToolbarTool(ctx, ToolId::StampDateType);
    tool.SetEnabled(true);
    const std::optional<std::int32_t> common =
        CommonMember<std::int32_t>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.StampDateType; });
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::StampDateType);
    ToolComboBox& combo = tool.ComboBox();
    ToolWriteScope writes(ctx);
    // A value no entry stands for (a hand-edited layout) shows as mixed, so
    // that any entry chosen then counts as a change.
    if (!common || *common < 0 || *common >= kDateTypeCount) {
        combo.SetText(QString());
        entry.reset();
        return;
    }
    // The range test above leaves only 0 to 4 here, so the narrowing cast loses nothing.
    combo.SetListIndex(static_cast<std::int16_t>(*common));
    entry = static_cast<double>(*common);
}

void ApplyStampDateType(EditorContext& ctx, const FieldList& fieldNos) {
    ToolComboBox& combo = ToolbarTool(ctx, ToolId::StampDateType).ComboBox();
    QString text = combo.Text();
    const ComboCheckInfo info = ListOnlyRequest(ctx);
    bool ok = false;
    std::int16_t position = -1;
    Require(CheckCboDataProp(ctx, ToolId::StampDateType, text, info, ok, position));
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::StampDateType);
    // The position counts only when the check passed, hence the order of the two tests. With 2 in
    // the entry, choosing position 3 goes ahead, while choosing 2 again does not.
    const bool goesAhead = ok && PropToolDiffers(entry, static_cast<double>(position));

    ToolWriteScope writes(ctx);
    if (!goesAhead) {
        ShowListEntry(combo, entry);
        return;
    }
    combo.SetListIndex(position);
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    // Read back from the combo, so that the fields and the entry both get the position it really
    // shows.
    const std::int16_t chosen = combo.ListIndex();
    for (const std::int16_t n : fieldNos) ctx.frmMain.LayoutField[n].StampDateType = chosen;
    Require(ShowField(ctx, pos, false, true));
    entry = static_cast<double>(chosen);
}

}  // namespace

bool CtlCboStampDateType(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboStampDateType", [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, ToolId::StampDateType, PropCacheEntry::StampDateType); break;
            case ToolMode::Show: ShowStampDateType(ctx, fieldNos); break;
            case ToolMode::Apply: ApplyStampDateType(ctx, fieldNos); break;
            default: break;
        }
    });
}
