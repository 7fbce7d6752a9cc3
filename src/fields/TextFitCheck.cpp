#include "fields/TextFitCheck.h"

#include "common/ErrorConvention.h"
#include "common/FieldGeometry.h"
#include "common/FieldNames.h"
#include "common/FieldSizeMessage.h"
#include "common/Rounding.h"
#include "common/ToolIds.h"
#include "common/ToolValueCheck.h"
#include "common/Units.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "fields/TextMeasure.h"

namespace {

constexpr std::int32_t kLeavesBaseImage = 1218;

// The list index of "文字優先" in the size priority tool.
constexpr std::int16_t kTextSizeFirst = 2;
// The font sizes the font size tool takes, in points.
constexpr double kFontSizeUnit = 0.5;
constexpr double kFontSizeLowest = 0.5;
constexpr double kFontSizeHighestTimesTwo = 588;

ToolComboBox& Combo(EditorContext& ctx, const QString& toolId) {
    return ctx.frmMain.SSActiveToolBars1.Tools().Item(toolId).ComboBox();
}

// The size priority the tool shows as a list index, or nothing when the tool
// holds no valid entry.
std::optional<std::int16_t> ShownPriority(EditorContext& ctx) {
    ComboCheckInfo rule;
    rule.hWnd = MainWindowHandle(ctx);
    Require(InitCheckComboInfo(rule));
    rule.Required = true;
    rule.ListOnly = true;
    QString text = Combo(ctx, ToolId::PrioritySize).Text();
    bool ok = false;
    std::int16_t index = -1;
    Require(CheckCboDataProp(ctx, ToolId::PrioritySize, text, rule, ok, index));
    if (!ok) return std::nullopt;
    return index;
}

// The font size the tool shows, in points, checked as the tool checks it:
// nothing when the value is refused (message 1203 for a limit).
struct ShownFontSize {
    bool refused = false;
    std::optional<double> points;  // nothing: no size shown nor remembered
};

ShownFontSize ShownSize(EditorContext& ctx) {
    QString text = Combo(ctx, ToolId::Size).Text();
    if (text.endsWith(kPointSuffix)) text.chop(kPointSuffix.size());
    if (!Vb::IsNumeric(text)) {
        // No number to test at (the tool is blank for a selection of
        // differing sizes, or holds text the user left half typed): take the
        // size last shown, if any.
        const std::optional<double> remembered = PropToolNumber(PropToolCacheAt(ctx, PropCacheEntry::FontSize));
        if (!remembered) return {};
        text = Vb::NumberToText(*remembered);
    }
    ComboCheckInfo rule;
    rule.hWnd = MainWindowHandle(ctx);
    Require(InitCheckComboInfo(rule));
    double highest = 0;
    Require(CalcDecPoint(ctx, kFontSizeHighestTimesTwo, highest, RoundMode::HalfUp, 0));
    rule.Required = true;
    rule.Kind = ValueKind::Number;
    rule.Decimals = 2;
    rule.Suffix = kPointSuffix;
    rule.Unit = kFontSizeUnit;
    rule.Lower = kFontSizeLowest;
    rule.Upper = static_cast<float>(highest / 2);
    rule.ListOnly = false;
    bool ok = false;
    std::int16_t index = -1;
    Require(CheckCboDataProp(ctx, ToolId::Size, text, rule, ok, index));
    if (!ok) return {true, std::nullopt};
    return {false, Vb::TextToDouble(text)};
}

// Puts the size priority and font size tools back to the values they
// showed last; a tool whose value differed among the fields is left blank.
void PutBackSizeTools(EditorContext& ctx) {
    const std::optional<double> priority = PropToolNumber(PropToolCacheAt(ctx, PropCacheEntry::SizePriority));
    Combo(ctx, ToolId::PrioritySize).SetListIndex(priority ? Vb::ToInt16(*priority) : std::int16_t{-1});

    const std::optional<double> size = PropToolNumber(PropToolCacheAt(ctx, PropCacheEntry::FontSize));
    ToolComboBox& sizeTool = Combo(ctx, ToolId::Size);
    if (!size) {
        sizeTool.SetListIndex(-1);
        return;
    }
    const QString text = Vb::NumberToText(*size) + kPointSuffix;
    std::int16_t index = -1;
    Require(CheckHitCombo(ctx, text, ToolId::Size, index));
    sizeTool.SetListIndex(index);
    sizeTool.SetText(text);
}

// Whether a text of w x h mm placed at (x, y) reaches past the right or
// bottom edge; a turned text runs down the image.
bool LeavesImage(EditorContext& ctx, std::int16_t angle, double x, double y, std::int32_t w, std::int32_t h) {
    const double right = ctx.editor.baseImage.BaseImageWidthMm;
    const double bottom = ctx.editor.baseImage.BaseImageHeightMm;
    if (angle == 0 || angle == 180) return x + w > right || y + h > bottom;
    if (IsQuarterTurn(angle)) return y + w > bottom || x + h > right;
    return false;
}

}  // namespace

bool CheckFieldSize(EditorContext& ctx, double fontSize, const QString& fontName, bool bold, bool italic,
                    const QString& text, WindowHandle owner, bool& ok) {
    return Guarded(ctx, "CheckFieldSize", [&] {
        std::int32_t w = 0, h = 0;
        MeasureTextOnImage(ctx, fontName, bold, italic, fontSize, text, w, h);
        const SizeMm& max = ctx.editor.StringFieldMaxSize;
        if (h <= max.height && w <= max.width) {
            ok = true;
            return;
        }
        Require(ShowFieldSizeErrMsg(ctx, owner));
        ok = false;
    });
}

bool CheckStringFieldInBaseImg(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, bool useFieldSize) {
    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    Require(GetShowPos(ctx, fieldNos, pos, count));
    pos.resize(static_cast<std::size_t>(count));

    const std::optional<std::int16_t> priority = ShownPriority(ctx);
    if (!priority) return true;
    const ShownFontSize shown = ShownSize(ctx);
    if (shown.refused) return false;
    // Without a size to test at, only the fields' own sizes can be tested.
    if (!shown.points && !useFieldSize) return true;
    double toolPixels = 0;
    if (shown.points) Require(CalcDecPoint(ctx, *shown.points / kPointsPerPixel, toolPixels, RoundMode::HalfUp, 0));

    bool result = true;
    PlaceholderTexts placeholders(ctx);
    for (const FieldShowPos& p : pos) {
        const LayoutFieldModel& e = ctx.frmMain.LayoutField[p.index];
        if (e.FieldKind != FieldKindCode::String || *priority != kTextSizeFirst) continue;
        QString text;
        if (e.FieldName == FieldNameText::SystemDate) {
            text = placeholders.Date();
        } else if (e.FieldName == FieldNameText::UserName) {
            text = placeholders.UserName();
        } else if (useFieldSize) {
            text = ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::DispString).Edit().Text();
        } else {
            text = e.DispString;
        }
        std::int32_t w = 0, h = 0;
        MeasureTextOnImage(ctx, e.FontName, e.FontBold, e.FontItalic,
                           useFieldSize ? static_cast<double>(e.FontSize) : toolPixels, text, w, h);
        if (!LeavesImage(ctx, e.RotationAngle, p.x, p.y, w, h)) continue;
        PutBackSizeTools(ctx);
        ++ctx.common.ValuesRefused;
        Require(ShowMessage(ctx, kLeavesBaseImage, ctx.common.MsgResult, kProgramTitle, QString(),
                            MainWindowHandle(ctx)));
        result = false;
    }
    return result;
}
