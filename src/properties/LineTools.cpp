/*
 * Shows and applies the width, colour and arrow ends of the selected lines. For width and arrows,
 * Show reads the shared value from the records into the tool and its cache entry; Apply compares
 * the tool with that entry, writes the records, redraws them and updates the entry last. Colour is
 * handed whole to the colour-menu routine. Each arrow end also reads the button and cache entry of
 * the other, so both must have been shown for the same selection before either is applied.
 */
#include "properties/LineTools.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "common/ToolValueCheck.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "properties/ColorMenus.h"
#include "properties/ToolProtocol.h"

namespace {

using FieldList = std::vector<std::int16_t>;

const QString kPixelSuffix = QStringLiteral("px");
constexpr double kThinnest = 1;
constexpr double kThickest = 655;

// Ties the button to its menu, cache entry, current-item global and record member, so that the
// shared colour routine needs no code specific to lines.
const ColorMenuTool kLineColor{ToolId::LineColor, ToolId::mnuLineColor, PropCacheEntry::LineColor,
                               &PropertyState::CurLineColorItem, &LayoutFieldModel::LineColor, true};

// ---- Width ----

// A width as the combo shows it: its list entry when there is one.
QString WidthText(double width) { return Vb::NumberToText(width) + kPixelSuffix; }

void ShowLineSize(EditorContext& ctx, const FieldList& fieldNos) {
    Tool& tool = ToolbarTool(ctx, ToolId::LineWidth);
    tool.SetEnabled(true);
    const std::optional<std::int16_t> common =
        CommonMember<std::int16_t>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.LineWidth; });
    // A reference into the cache, so the assignments below change the stored entry itself.
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::LineSize);
    ToolWriteScope writes(ctx);
    // A shared width of 3 reads "3px"; a mix leaves the combo empty, and its cache entry is
    // emptied to match.
    tool.ComboBox().SetText(common ? WidthText(*common) : QString());
    if (common) {
        entry = static_cast<double>(*common);
    } else {
        entry.reset();
    }
}

void ApplyLineSize(EditorContext& ctx, const FieldList& fieldNos) {
    if (!ToolbarIdle(ctx)) return;
    ToolComboBox& combo = ToolbarTool(ctx, ToolId::LineWidth).ComboBox();
    QString text = combo.Text();
    // The number check and the conversion below work on the bare number: "12px" becomes "12". The
    // match is exact, so "12PX" goes to the check as typed.
    if (text.endsWith(kPixelSuffix)) text.chop(kPixelSuffix.size());
    ComboCheckInfo info = ListOnlyRequest(ctx);
    info.ListOnly = false;
    info.Kind = ValueKind::Number;
    info.Suffix = kPixelSuffix;
    info.Lower = kThinnest;
    info.Upper = kThickest;
    bool ok = false;
    std::int16_t index = -1;
    Require(CheckCboDataProp(ctx, ToolId::LineWidth, text, info, ok, index));
    // Refused text is not converted; the 0.0 is a filler that the !ok test below keeps from being
    // used.
    const double width = ok ? Vb::TextToDouble(text) : 0.0;
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::LineSize);
    ToolWriteScope writes(ctx);
    // Both a refusal and an unchanged width rewrite the combo from the cache: with 3 in force, a
    // typed "3" turns back into "3px". After a mix the combo goes back to empty.
    if (!ok || !PropToolDiffers(entry, width)) {
        const std::optional<double> shown = PropToolNumber(entry);
        combo.SetText(shown ? WidthText(*shown) : QString());
        return;
    }
    combo.SetText(WidthText(width));
    // The positions are handed to ShowField as they were collected, so a new width redraws each
    // line where it is.
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    for (const std::int16_t n : fieldNos) ctx.frmMain.LayoutField[n].LineWidth = Vb::ToInt16(width);
    Require(ShowField(ctx, pos, false, true));
    // Updated after the records and the redraw, so the entry holds a width that has been applied.
    entry = width;
}

// ---- Arrows ----

// The bits of ArrowType.
constexpr std::int32_t kStartArrow = 1;
constexpr std::int32_t kEndArrow = 2;

// One arrow end: its button, its cache entry and its bit; `other` is the
// end across.
struct ArrowEnd {
    // Held by reference, so the id string must outlive the two constants below.
    const QString& toolId;
    std::int16_t entry;
    std::int32_t bit;
};

const ArrowEnd kStart{ToolId::StPosArrow, PropCacheEntry::StArrow, kStartArrow};
const ArrowEnd kEnd{ToolId::EdPosArrow, PropCacheEntry::EdArrow, kEndArrow};

// Serves both ends: the caller passes the end being changed as own and the opposite one as other.
void RunArrowEnd(EditorContext& ctx, const ArrowEnd& own, const ArrowEnd& other, std::uint8_t mode,
                 const FieldList& fieldNos) {
    Tool& tool = ToolbarTool(ctx, own.toolId);
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, own.entry);
    switch (mode) {
        case ToolMode::Disable: DisableToggleTool(ctx, own.toolId, own.entry); break;
        case ToolMode::Show:
            tool.SetEnabled(true);
            ShowCommonToggle(ctx, own.toolId, own.entry,
                             CommonMember<bool>(ctx, fieldNos, [&](const LayoutFieldModel& e) {
                                 // Tests one bit alone, so the ends can differ in outcome: lines
                                 // with ArrowType 1 and 3 agree on the start arrow but are a mix
                                 // at the end.
                                 return (e.ArrowType & own.bit) != 0;
                             }));
            break;
        case ToolMode::Apply: {
            if (!ToolbarIdle(ctx)) break;
            const bool shown = tool.State() == 1;
            ToolWriteScope writes(ctx);
            if (!PropToolDiffers(entry, shown)) break;
            // A button that shows a mix says nothing of the lines' other
            // ends: each keeps its own.
            const bool otherMixed = !PropToolCacheAt(ctx, other.entry).has_value();
            const bool otherShown = ToolbarTool(ctx, other.toolId).State() == 1;
            std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
            for (const std::int16_t n : fieldNos) {
                LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
                const bool otherEnd = otherMixed ? (e.ArrowType & other.bit) != 0 : otherShown;
                // Rebuilds the value from both bits. Pressing start on lines of type 0 and 2, a
                // mix at the end, gives 1 and 3: each gains the start arrow and keeps its own end.
                e.ArrowType = (shown ? own.bit : 0) | (otherEnd ? other.bit : 0);
            }
            Require(ShowField(ctx, pos, false, true));
            // The other entry needs no update, because the loop leaves the arrows at that end as
            // they were shown.
            entry = shown;
            break;
        }
        default: break;
    }
}

}  // namespace

bool CtlCboLineSize(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboLineSize", [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, ToolId::LineWidth, PropCacheEntry::LineSize); break;
            case ToolMode::Show: ShowLineSize(ctx, fieldNos); break;
            case ToolMode::Apply: ApplyLineSize(ctx, fieldNos); break;
            default: break;
        }
    });
}

bool CtlCboLineColor(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboLineColor", [&] { RunColorMenuTool(ctx, kLineColor, mode, fieldNos); });
}

bool CtlOptStArrow(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlOptStArrow", [&] {
        // The guard lives until the lambda ends and so covers the whole run, button writes
        // included. When it is not entered, the call does nothing in any mode.
        const ToggleGroupScope guard(ctx);
        if (guard.Entered()) RunArrowEnd(ctx, kStart, kEnd, mode, fieldNos);
    });
}

bool CtlOptEdArrow(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlOptEdArrow", [&] {
        const ToggleGroupScope guard(ctx);
        // Same routine with the ends swapped, so a change to RunArrowEnd affects both buttons.
        if (guard.Entered()) RunArrowEnd(ctx, kEnd, kStart, mode, fieldNos);
    });
}
