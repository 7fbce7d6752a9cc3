/*
 * Shows and applies the font name, size, bold and italic of the listed fields, each with its own
 * toolbar tool and cache entry. Showing finds the value the fields share, or shows a mix and
 * empties the entry. Applying checks the input, writes it to the fields, has ShowField display
 * them again and then updates the entry. Size, bold and italic also test that the texts still fit
 * before a field is written, so a refusal leaves the fields as they were; a change of font name
 * makes no such test.
 */
#include "properties/FontTools.h"

#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/ToolIds.h"
#include "common/ToolValueCheck.h"
#include "common/Units.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "fields/TextFitCheck.h"
#include "properties/ToolProtocol.h"

namespace {

using FieldList = std::vector<std::int16_t>;

constexpr double kSizeStep = 0.5;
constexpr double kSmallestSize = 0.5;
constexpr double kLargestSize = 294;

// A size in points as a Single holds it, read with the Single's own
// precision, so that a stored 10.3 shows as 10.3.
double Points(float size) { return QString::number(static_cast<double>(size), 'g', 7).toDouble(); }

// ApplyFontSize removes this suffix again before it reads the number.
QString SizeText(double points) { return Vb::NumberToText(points) + kPointSuffix; }

// Whether every listed field's text fits the largest string field in the
// given font; the first that does not has shown message 1208. `style`
// gives each field's size in pixels, bold and italic.
struct FontStyle {
    double pixels;
    bool bold;
    bool italic;
};
// The callback runs for each field, so a caller can replace just the attribute being changed and
// take the rest from the field itself. An empty list gives true.
template <class Style>
bool TextsStillFit(EditorContext& ctx, const FieldList& fieldNos, Style style) {
    for (const std::int16_t n : fieldNos) {
        const LayoutFieldModel& e = FieldElement(ctx, n);
        const FontStyle s = style(e);
        bool fits = false;
        Require(CheckFieldSize(ctx, s.pixels, e.FontName, s.bold, s.italic, e.DispString, MainWindowHandle(ctx), fits));
        // Stopping at the first misfit keeps a large selection from bringing up a message for each
        // field.
        if (!fits) return false;
    }
    return true;
}

// ---- Font name ----

void ShowFontName(EditorContext& ctx, const FieldList& fieldNos) {
    Tool& tool = ToolbarTool(ctx, ToolId::Font);
    tool.SetEnabled(true);
    const std::optional<QString> common =
        CommonMember<QString>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.FontName; });
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::FontName);
    ToolWriteScope writes(ctx);
    if (!common) {
        tool.ComboBox().SetText(QString());
        entry.reset();
        return;
    }
    // The first entry of that name; a name the list lacks stands as the
    // text, so the tool never shows the font of an earlier selection.
    tool.ComboBox().SetText(*common);
    // Read back after SetText because the entry holds a list position, whereas the fields hold a
    // name.
    entry = static_cast<double>(tool.ComboBox().ListIndex());
}

void ApplyFontName(EditorContext& ctx, const FieldList& fieldNos) {
    if (!ToolbarIdle(ctx)) return;
    ToolComboBox& combo = ToolbarTool(ctx, ToolId::Font).ComboBox();
    ComboCheckInfo info = ListOnlyRequest(ctx);
    info.Kind = ValueKind::Text;
    QString text = combo.Text();
    bool ok = false;
    std::int16_t index = -1;
    Require(CheckCboDataProp(ctx, ToolId::Font, text, info, ok, index));
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::FontName);
    ToolWriteScope writes(ctx);
    // The entry keeps its old value on a refusal. That cannot block a later choice, because this
    // method does not compare the new name with it.
    if (!ok) {
        // No entry chosen; the refresh after the command shows the fields'
        // font again.
        combo.SetListIndex(-1);
        return;
    }
    // Written every time, also when it equals the name shown.
    combo.SetListIndex(index);
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    for (const std::int16_t n : fieldNos) ctx.frmMain.LayoutField[n].FontName = text;
    Require(ShowField(ctx, pos, false, true));
    entry = static_cast<double>(combo.ListIndex());
}

// ---- Font size ----

ComboCheckInfo SizeRequest(EditorContext& ctx) {
    ComboCheckInfo info;
    info.hWnd = MainWindowHandle(ctx);
    Require(InitCheckComboInfo(info));
    // These settings follow InitCheckComboInfo so that they replace whatever it put there. A size
    // may be typed without being in the list, but must be a number from 0.5 to 294 with a unit of
    // 0.5.
    info.Required = true;
    info.ListOnly = false;
    info.Kind = ValueKind::Number;
    info.Suffix = kPointSuffix;
    info.Unit = kSizeStep;
    info.Lower = kSmallestSize;
    info.Upper = kLargestSize;
    return info;
}

void ShowFontSize(EditorContext& ctx, const FieldList& fieldNos) {
    Tool& tool = ToolbarTool(ctx, ToolId::Size);
    tool.SetEnabled(true);
    // The sizes are compared and cached after Points has cut them to seven digits. A stored 10.3
    // widened directly to double would be about 10.30000019 and would not equal a 10.3 read from
    // text.
    const std::optional<double> common =
        CommonMember<double>(ctx, fieldNos, [](const LayoutFieldModel& e) { return Points(e.DispFontSize); });
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::FontSize);
    ToolWriteScope writes(ctx);
    tool.ComboBox().SetText(common ? SizeText(*common) : QString());
    if (common) {
        entry = *common;
    } else {
        entry.reset();
    }
}

void ApplyFontSize(EditorContext& ctx, const FieldList& fieldNos) {
    if (!ToolbarIdle(ctx)) return;
    ToolComboBox& combo = ToolbarTool(ctx, ToolId::Size).ComboBox();
    QString text = combo.Text();
    // One trailing "pt", in lower case only.
    if (text.endsWith(kPointSuffix)) text.chop(kPointSuffix.size());
    bool ok = false;
    std::int16_t index = -1;
    Require(CheckCboDataProp(ctx, ToolId::Size, text, SizeRequest(ctx), ok, index));
    // The 0.0 only fills the variable: when the check failed, the fit test is skipped and the
    // method returns below before using it.
    const double points = ok ? Vb::TextToDouble(text) : 0.0;
    if (ok) {
        // Only the size is new; bold and italic come from each field, so the same size can fit one
        // field and fail in another.
        ok = TextsStillFit(ctx, fieldNos, [&](const LayoutFieldModel& e) {
            return FontStyle{points / kPointsPerPixel, e.FontBold, e.FontItalic};
        });
    }
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::FontSize);
    ToolWriteScope writes(ctx);
    // The text is rewritten from the entry, which holds the size last shown or applied. With 12 in
    // the entry, a refused input goes back to 12, and retyping 12 without the suffix gets the
    // suffix again. An empty entry, as after a mix, leaves the box blank.
    if (!ok || !PropToolDiffers(entry, points)) {
        const std::optional<double> shown = PropToolNumber(entry);
        combo.SetText(shown ? SizeText(*shown) : QString());
        return;
    }
    double pixels = 0;
    // Zero decimals make this a whole number of pixels, with halves rounded up.
    Require(CalcDecPoint(ctx, points / kPointsPerPixel, pixels, RoundMode::HalfUp, 0));
    combo.SetText(SizeText(points));
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    for (const std::int16_t n : fieldNos) {
        LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
        // The two members hold the same size in different units. FontSize gets the rounded pixels
        // and DispFontSize the points as entered, so 10.5 points survives only in DispFontSize.
        // ShowFontSize reads that one, and both must be written together.
        e.FontSize = Vb::ToInt32(pixels);
        e.DispFontSize = static_cast<float>(points);
    }
    Require(ShowField(ctx, pos, false, true));
    entry = points;
}

// ---- Bold and italic ----

// One of the two style toggles.
struct StyleToggle {
    const QString& toolId;
    std::int16_t entry;
    bool LayoutFieldModel::*member;
    // Selects which flag of FontStyle takes the new value in the fit test. It has to agree with
    // the member above, or the test would check a different style from the one stored.
    bool isBold;
};

const StyleToggle kBold{ToolId::Bold, PropCacheEntry::FontBold, &LayoutFieldModel::FontBold, true};
const StyleToggle kItalic{ToolId::Italic, PropCacheEntry::FontItalic, &LayoutFieldModel::FontItalic, false};

// Serves both toggles. What differs between them comes from the StyleToggle, and the cached value
// is a bool rather than a number.
void RunStyleToggle(EditorContext& ctx, const StyleToggle& toggle, std::uint8_t mode, const FieldList& fieldNos) {
    Tool& tool = ToolbarTool(ctx, toggle.toolId);
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, toggle.entry);
    switch (mode) {
        case ToolMode::Disable: DisableToggleTool(ctx, toggle.toolId, toggle.entry); break;
        case ToolMode::Show:
            tool.SetEnabled(true);
            ShowCommonToggle(
                ctx, toggle.toolId, toggle.entry,
                CommonMember<bool>(ctx, fieldNos, [&](const LayoutFieldModel& e) { return e.*toggle.member; }));
            break;
        case ToolMode::Apply: {
            if (!ToolbarIdle(ctx)) break;
            // The click has already changed the button, so its state is the value the user wants;
            // 1 means pressed.
            const bool value = tool.State() == 1;
            // A refusal leaves the button as the user set it; the refresh
            // after the command shows the fields' style again.
            const bool fits = TextsStillFit(ctx, fieldNos, [&](const LayoutFieldModel& e) {
                // Turning bold on for an italic field tests bold and italic together, at the
                // field's stored pixel size. The attribute not being toggled keeps the field's own
                // setting.
                return FontStyle{static_cast<double>(e.FontSize), toggle.isBold ? value : e.FontBold,
                                 toggle.isBold ? e.FontItalic : value};
            });
            ToolWriteScope writes(ctx);
            if (!fits || !PropToolDiffers(entry, value)) break;
            std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
            for (const std::int16_t n : fieldNos) ctx.frmMain.LayoutField[n].*toggle.member = value;
            Require(ShowField(ctx, pos, false, true));
            // Set last, so that a later apply compares with the style the fields now have.
            entry = value;
            break;
        }
        default: break;
    }
}

}  // namespace

bool CtlCboFontName(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboFontName", [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, ToolId::Font, PropCacheEntry::FontName); break;
            case ToolMode::Show: ShowFontName(ctx, fieldNos); break;
            case ToolMode::Apply: ApplyFontName(ctx, fieldNos); break;
            // Any other mode does nothing and raises no error.
            default: break;
        }
    });
}

bool CtlCboFontSize(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboFontSize", [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, ToolId::Size, PropCacheEntry::FontSize); break;
            case ToolMode::Show: ShowFontSize(ctx, fieldNos); break;
            case ToolMode::Apply: ApplyFontSize(ctx, fieldNos); break;
            default: break;
        }
    });
}

bool CtlOptFontBold(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlOptFontBold", [&] { RunStyleToggle(ctx, kBold, mode, fieldNos); });
}

// With kItalic, RunStyleToggle writes only FontItalic and leaves each field's bold setting as it
// is.
bool CtlOptFontItalic(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlOptFontItalic", [&] { RunStyleToggle(ctx, kItalic, mode, fieldNos); });
}
