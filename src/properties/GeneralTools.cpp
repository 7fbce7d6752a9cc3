/*
 * Shows the type, frame and name that the selected fields share, and writes a chosen frame or name
 * back to them. Each tool runs a mode switch inside Guarded and returns its result; a mode without
 * a case does nothing. The type box is display only, but its Tag feeds the limits that
 * PositionTools.cpp sets when a width or height is applied, so Show must have run for the current
 * selection before that.
 */
#include "properties/GeneralTools.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "common/ToolValueCheck.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldDisplay.h"
#include "layoutfile/LayoutFormat.h"
#include "properties/Applicability.h"
#include "properties/ToolProtocol.h"

namespace {

using FieldList = std::vector<std::int16_t>;

// The Tag of the field-type box while it is disabled.
constexpr int kNoKindCode = -1;

// The frame entries: index 0 no frame, 1 framed.
constexpr std::int16_t kFramed = 1;
constexpr std::int16_t kUnframed = 0;


}  // namespace

bool CtlPicAttr(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlPicAttr", [&] {
        Tool& tool = ToolbarTool(ctx, ToolId::FieldType);
        switch (mode) {
            case ToolMode::Disable:
                tool.SetEnabled(false);
                tool.Edit().SetText(QString());
                // The code stored by Show comes from an unsigned byte, so -1 cannot coincide with
                // a kind or a mix of kinds.
                tool.SetTag(kNoKindCode);
                break;
            case ToolMode::Show: {
                std::uint8_t code = 0;
                Require(GetAttrCondition(ctx, fieldNos, code));
                // The Tag keeps the raw code, mixes included, because the size tools read it back
                // as a number; the empty text of a mix could not tell them which kinds are in it.
                tool.SetTag(static_cast<int>(code));
                // Codes 0 to 5 (one kind) show the kind's name; a mix of
                // kinds names no kind: the text of an earlier selection
                // must not stay.
                const int tag = tool.Tag().toInt();
                tool.Edit().SetText(FieldKindName(tag));
                break;
            }
            default: break;
        }
    });
}

bool CtlCboFrame(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboFrame", [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, ToolId::FieldFrame, PropCacheEntry::Frame); break;
            case ToolMode::Show: {
                ToolbarTool(ctx, ToolId::FieldFrame).SetEnabled(true);
                // Stays empty when framed and unframed fields are mixed; the empty value is passed
                // on, so that neither entry is claimed for the whole selection.
                const std::optional<bool> common =
                    CommonMember<bool>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.FieldFrame; });
                ShowCommonListIndex(ctx, ToolId::FieldFrame, PropCacheEntry::Frame,
                                    common ? std::optional<std::int16_t>(*common ? kFramed : kUnframed)
                                           : std::nullopt);
                break;
            }
            // The lambda undoes the mapping made by Show: entry 0 clears FieldFrame, entry 1 sets
            // it.
            case ToolMode::Apply:
                ApplyListIndex(ctx, ToolId::FieldFrame, PropCacheEntry::Frame, fieldNos,
                               [](LayoutFieldModel& e, std::int16_t chosen) { e.FieldFrame = chosen != kUnframed; });
                break;
            default: break;
        }
    });
}

bool CtlCboFieldName(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboFieldName", [&] {
        Tool& tool = ToolbarTool(ctx, ToolId::FieldName);
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, ToolId::FieldName, PropCacheEntry::FieldName); break;
            case ToolMode::Show: {
                tool.SetEnabled(true);
                // The first entry equal to the name, or the name as text.
                ShowCommonText(
                    ctx, ToolId::FieldName, PropCacheEntry::FieldName,
                    CommonMember<QString>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.FieldName; }));
                break;
            }
            case ToolMode::Apply: {
                if (!ToolbarIdle(ctx)) break;
                // Any text of 1 to 128 characters.
                ComboCheckInfo info = ListOnlyRequest(ctx);
                // The request starts as list-only; lifting that lets a new name pass that no entry
                // holds.
                info.ListOnly = false;
                info.Kind = ValueKind::Text;
                QString text = tool.ComboBox().Text();
                bool ok = false;
                std::int16_t index = -1;
                Require(CheckCboDataProp(ctx, ToolId::FieldName, text, info, ok, index));
                // The verdict travels with the text instead of ending the case here, so a refused
                // name reaches CommitText too. The index is not handed on, since a valid name may
                // have no entry.
                CommitText(ctx, ToolId::FieldName, PropCacheEntry::FieldName, fieldNos, ok, text,
                           &LayoutFieldModel::FieldName);
                break;
            }
            default: break;
        }
    });
}
