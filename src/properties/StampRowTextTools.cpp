/*
 * Shows and edits the fixed texts of the three stamp rows with one shared set of steps. Each
 * public procedure passes its own constant box description to RowTextTool, which picks the step
 * for the mode. An edit passes the general text check first, then a size check against every
 * listed stamp, and only then reaches CommitText, so that a refused text changes no stamp. The
 * cache entry holds the text on display, against which an edit is compared.
 */
#include "properties/StampRowTextTools.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "common/ToolValueCheck.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "fields/TextFitCheck.h"
#include "properties/ToolProtocol.h"

namespace {

using FieldList = std::vector<std::int16_t>;

// One row's box: its procedure, tool, cache entry and member.
struct RowTextBox {
    const char* procedure;
    // Held by reference, not copied: the ID object must live as long as the box that names it.
    const QString& toolId;
    std::int16_t entry;
    QString LayoutFieldModel::*member;
};

const RowTextBox kTopText{"CtlStampTopString", ToolId::StampTopString, PropCacheEntry::StampTopString,
                      &LayoutFieldModel::TopString};
const RowTextBox kCenterText{"CtlStampCenterString", ToolId::StampCenterString, PropCacheEntry::StampCenterString,
                         &LayoutFieldModel::CenterString};
const RowTextBox kBottomText{"CtlStampBottomString", ToolId::StampBottomString, PropCacheEntry::StampBottomString,
                         &LayoutFieldModel::BottomString};

void ShowRowText(EditorContext& ctx, const RowTextBox& box, const FieldList& fieldNos) {
    ToolbarTool(ctx, box.toolId).SetEnabled(true);
    ShowCommonText(ctx, box.toolId, box.entry,
                   CommonMember<QString>(ctx, fieldNos, [&](const LayoutFieldModel& e) { return e.*box.member; }));
}

// Whether the text fits the largest string field in the font of every
// listed stamp; the first that it does not fit has shown message 1208.
bool FitsEveryStamp(EditorContext& ctx, const QString& text, const FieldList& fieldNos) {
    for (const std::int16_t n : fieldNos) {
        const LayoutFieldModel& e = FieldElement(ctx, n);
        bool fits = false;
        Require(CheckFieldSize(ctx, e.FontSize, e.FontName, e.FontBold, e.FontItalic, text, MainWindowHandle(ctx),
                               fits));
        // Stopping at the first failure keeps the user to one message, however many stamps the
        // text is too large for.
        if (!fits) return false;
    }
    return true;
}

void ApplyRowText(EditorContext& ctx, const RowTextBox& box, const FieldList& fieldNos) {
    QString text = ToolText(ctx, box.toolId);
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, box.entry);
    if (!ToolbarIdle(ctx)) {
        // The program writes the box: keep what it shows, change nothing.
        entry = text;
        return;
    }
    TextCheckInfo info;
    info.hWnd = MainWindowHandle(ctx);
    // The window handle is set before this call, Required and Kind after it, so that the defaults
    // it fills in cannot replace those two.
    Require(InitCheckTextInfo(info));
    info.Required = true;
    info.Kind = ValueKind::Text;
    bool ok = false;
    // The check may shorten the text in place: of 130 characters typed, the first 128 are what is
    // measured and written below.
    Require(CheckTxtDataProp(ctx, text, info, ok));
    // A text refused by the first check is not measured, so no second message follows the first.
    const bool valid = ok && FitsEveryStamp(ctx, text, fieldNos);
    // Called for a refused text as well, since the box must then show the entry's text again.
    CommitText(ctx, box.toolId, box.entry, fieldNos, valid, text, box.member,
               [&ctx] { ctx.editor.LayoutModified = true; });
}

bool RowTextTool(EditorContext& ctx, const RowTextBox& box, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, box.procedure, [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, box.toolId, box.entry); break;
            case ToolMode::Show: ShowRowText(ctx, box, fieldNos); break;
            case ToolMode::Apply: ApplyRowText(ctx, box, fieldNos); break;
            default: break;
        }
    });
}

}  // namespace

bool CtlStampTopString(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return RowTextTool(ctx, kTopText, mode, fieldNos);
}

bool CtlStampCenterString(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return RowTextTool(ctx, kCenterText, mode, fieldNos);
}

bool CtlStampBottomString(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return RowTextTool(ctx, kBottomText, mode, fieldNos);
}
