/*
 * Shows and applies a flag that one stamp of the layout may carry. CtlOptVague picks the step by
 * mode; showing goes through the shared toggle helpers, while applying has its own path, because
 * it changes stamps outside the selection as well. The cache entry links the two: it holds the
 * flag last shown and decides whether a click changes anything.
 */
#include "properties/VagueTool.h"

#include "common/ErrorConvention.h"
#include "common/FieldKind.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldSlot.h"
#include "fields/FieldTable.h"
#include "properties/ToolProtocol.h"

namespace {

using FieldList = std::vector<std::int16_t>;

void ShowVagueFlag(EditorContext& ctx, const FieldList& fieldNos) {
    ToolbarTool(ctx, ToolId::Vague).SetEnabled(true);
    ShowCommonToggle(ctx, ToolId::Vague, PropCacheEntry::Vague,
                     CommonMember<bool>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.VagueFlag; }));
}

void ApplyVagueFlag(EditorContext& ctx, const FieldList& fieldNos) {
    const bool flag = ToolbarTool(ctx, ToolId::Vague).State() == 1;
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::Vague);
    if (!PropToolDiffers(entry, flag)) return;
    // The field that takes the flag; asked before any flag is cleared.
    if (fieldNos.empty()) Raise(VbError::SubscriptOutOfRange);
    const std::int16_t top = fieldNos.back();

    // Walks the whole field table, not only the list. With stamps in slots 2, 5 and 9, the list
    // {5, 9} and a new flag of true, all three are cleared and then only 9 is set.
    for (std::int16_t n = 0; n < kFieldSlotCount; ++n) {
        if (!FieldSlotAt(ctx, n).Used()) continue;
        LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
        if (e.FieldKind == FieldKindCode::Stamp) e.VagueFlag = false;
    }
    // Opened only now because the loop above writes fields, not tools; it covers the refresh
    // below.
    ToolWriteScope writes(ctx);
    ctx.editor.LayoutModified = true;
    ctx.frmMain.LayoutField[top].VagueFlag = flag;
    Require(RefreshField(ctx));
    entry = flag;
}

}  // namespace

bool CtlOptVague(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlOptVague", [&] {
        switch (mode) {
            case ToolMode::Disable: DisableToggleTool(ctx, ToolId::Vague, PropCacheEntry::Vague); break;
            case ToolMode::Show: ShowVagueFlag(ctx, fieldNos); break;
            case ToolMode::Apply: ApplyVagueFlag(ctx, fieldNos); break;
            default: break;
        }
    });
}
