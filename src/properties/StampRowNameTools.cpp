/*
 * Shows and edits the field names of the three stamp rows with one shared set of steps. Each
 * public procedure passes its own constant row description to RowNameTool, which picks the step
 * for the mode, and the steps reach the tool, the cache entry and the field member through that
 * description. The entry holds the name on display, and an edit is compared with it before
 * anything is written.
 */
#include "properties/StampRowNameTools.h"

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

// One row's combo: its procedure, tool, cache entry and member.
struct RowNameCombo {
    const char* procedure;
    // Held by reference, not copied: the ID object must live as long as the row that names it.
    const QString& toolId;
    std::int16_t entry;
    // A pointer to member, so that e.*row.member reads the right name for whichever row is passed.
    QString LayoutFieldModel::*member;
};

const RowNameCombo kTop{"CtlCboTopFieldName", ToolId::TopFieldName, PropCacheEntry::TopFieldName,
                        &LayoutFieldModel::TopFieldName};
const RowNameCombo kCenter{"CtlCboCenterFieldName", ToolId::CenterFieldName, PropCacheEntry::CenterFieldName,
                           &LayoutFieldModel::CenterFieldName};
const RowNameCombo kBottom{"CtlCboBottomFieldName", ToolId::BottomFieldName, PropCacheEntry::BottomFieldName,
                           &LayoutFieldModel::BottomFieldName};

void ShowRowName(EditorContext& ctx, const RowNameCombo& row, const FieldList& fieldNos) {
    ToolbarTool(ctx, row.toolId).SetEnabled(true);
    ShowCommonText(ctx, row.toolId, row.entry,
                   CommonMember<QString>(ctx, fieldNos, [&](const LayoutFieldModel& e) { return e.*row.member; }));
}

void ApplyRowName(EditorContext& ctx, const RowNameCombo& row, const FieldList& fieldNos) {
    ToolComboBox& combo = ToolbarTool(ctx, row.toolId).ComboBox();
    QString text = combo.Text();
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, row.entry);
    if (!ToolbarIdle(ctx)) {
        // The program writes the combo: keep what it shows, change nothing.
        combo.SetText(text);
        // The entry follows the combo, so that the next user edit is compared with the text really
        // on display.
        entry = text;
        return;
    }
    ComboCheckInfo info = ListOnlyRequest(ctx);
    // The request starts out as one for list entries only; this lets a name pass that the list
    // lacks.
    info.ListOnly = false;
    info.Kind = ValueKind::Text;
    bool ok = false;
    std::int16_t index = -1;
    Require(CheckCboDataProp(ctx, row.toolId, text, info, ok, index));
    // Called after a refusal too, with ok false, because the combo must then show the entry's name
    // again.
    CommitText(ctx, row.toolId, row.entry, fieldNos, ok, text, row.member);
}

bool RowNameTool(EditorContext& ctx, const RowNameCombo& row, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, row.procedure, [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, row.toolId, row.entry); break;
            case ToolMode::Show: ShowRowName(ctx, row, fieldNos); break;
            case ToolMode::Apply: ApplyRowName(ctx, row, fieldNos); break;
            default: break;
        }
    });
}

}  // namespace

bool CtlCboTopFieldName(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return RowNameTool(ctx, kTop, mode, fieldNos);
}

bool CtlCboCenterFieldName(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return RowNameTool(ctx, kCenter, mode, fieldNos);
}

bool CtlCboBottomFieldName(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return RowNameTool(ctx, kBottom, mode, fieldNos);
}
