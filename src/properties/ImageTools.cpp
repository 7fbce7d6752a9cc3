/*
 * Shows and applies the scaling mode and the picture path of the selected image fields. Show takes
 * the value the records share and puts it into the tool and its cache entry; Apply carries the
 * tool's value back to the records. The path goes through a text check of its own first, while the
 * mode is left to the list-index helper.
 */
#include "properties/ImageTools.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "common/ToolValueCheck.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldDisplay.h"
#include "properties/ToolProtocol.h"

namespace {

using FieldList = std::vector<std::int16_t>;

void ShowFitMode(EditorContext& ctx, const FieldList& fieldNos) {
    ToolbarTool(ctx, ToolId::ChgMag).SetEnabled(true);
    const std::optional<std::int32_t> common =
        CommonMember<std::int32_t>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.FitMode; });
    // The record holds FitMode in 32 bits and a list index has 16, hence the conversion; a mix
    // stays empty.
    ShowCommonListIndex(ctx, ToolId::ChgMag, PropCacheEntry::FitMode,
                        common ? std::optional(Vb::ToInt16(static_cast<std::int64_t>(*common))) : std::nullopt);
}

void ApplyFitMode(EditorContext& ctx, const FieldList& fieldNos) {
    // The index is stored unmapped, so the order of the list entries is part of the data: moving
    // an entry would change what existing FitMode values mean.
    ApplyListIndex(ctx, ToolId::ChgMag, PropCacheEntry::FitMode, fieldNos,
                   [](LayoutFieldModel& e, std::int16_t fitMode) { e.FitMode = fitMode; });
}

void SetPathToolsEnabled(EditorContext& ctx, bool enabled) {
    ToolbarTool(ctx, ToolId::DispImg).SetEnabled(enabled);
    ToolbarTool(ctx, ToolId::Refer).SetEnabled(enabled);
}

void ShowSrcPath(EditorContext& ctx, const FieldList& fieldNos) {
    SetPathToolsEnabled(ctx, true);
    ShowCommonText(ctx, ToolId::DispImg, PropCacheEntry::SrcPath,
                   CommonMember<QString>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.DispImage; }));
}

void ApplySrcPath(EditorContext& ctx, const FieldList& fieldNos) {
    if (!ToolbarIdle(ctx)) return;
    TextCheckInfo info;
    info.hWnd = MainWindowHandle(ctx);
    Require(InitCheckTextInfo(info));
    // Set after InitCheckTextInfo, so that initialising cannot overwrite these demands.
    info.Required = true;
    info.Kind = ValueKind::Text;
    // Kept apart because the check can change path in place. With the limit of 128, a path of 130
    // characters comes back shorter, differs from this copy and is refused.
    const QString typed = ToolText(ctx, ToolId::DispImg);
    QString path = typed;
    bool ok = false;
    Require(CheckTxtDataProp(ctx, path, info, ok));
    // The check cuts a text over the limit after its message; a cut path
    // names another file, so it is refused instead.
    if (path != typed) ok = false;
    CommitText(ctx, ToolId::DispImg, PropCacheEntry::SrcPath, fieldNos, ok, path, &LayoutFieldModel::DispImage);
}

}  // namespace

bool CtlCboFitMode(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboFitMode", [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, ToolId::ChgMag, PropCacheEntry::FitMode); break;
            case ToolMode::Show: ShowFitMode(ctx, fieldNos); break;
            case ToolMode::Apply: ApplyFitMode(ctx, fieldNos); break;
            default: break;
        }
    });
}

bool CtlTxtSrcPath(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlTxtSrcPath", [&] {
        switch (mode) {
            case ToolMode::Disable:
                // The browse button has no text and no cache entry, so switching it off is enough.
                ToolbarTool(ctx, ToolId::Refer).SetEnabled(false);
                DisableTextTool(ctx, ToolId::DispImg, PropCacheEntry::SrcPath);
                break;
            case ToolMode::Show: ShowSrcPath(ctx, fieldNos); break;
            case ToolMode::Apply: ApplySrcPath(ctx, fieldNos); break;
            default: break;
        }
    });
}
