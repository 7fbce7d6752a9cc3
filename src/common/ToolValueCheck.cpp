#include "common/ToolValueCheck.h"

#include "common/ErrorConvention.h"
#include "common/FieldSizeMessage.h"
#include "common/Rounding.h"
#include "common/TextHelpers.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"

#include <array>
#include <initializer_list>

namespace {

const QString kBelowLower = QStringLiteral("下限値を満たしていません。");
const QString kAboveUpper = QStringLiteral("上限値を越えています。");
const QString kTooLong = QStringLiteral("文字数が制限を越えています。");

constexpr std::int32_t kMaxTextLength = 128;
constexpr std::int32_t kValueMessage = 1203;

// Combo tools whose list is looked up by text.
const std::array<const char*, 15> kListCombos{
    "ID_Zoom", "ID_ColorMode", "ID_StartPoint", "ID_FieldName", "ID_PrioritySize",
    "ID_FieldFrame", "ID_ChgMag", "ID_LineWidth", "ID_Font", "ID_Size", "ID_StampFont",
    "ID_TopFieldName", "ID_CenterFieldName", "ID_BottomFieldName", "ID_StampDateType"};

// Items of drop-down menus: the position in the menu, shifted by `offset`.
struct MenuItems {
    const char* menuId;
    std::int16_t offset;
    std::initializer_list<const char*> items;
};

const std::array<MenuItems, 7> kMenuItems{{
    {"ID_mnuStampType", -1, {"ID_StampTypeA", "ID_StampTypeB", "ID_StampTypeC"}},
    {"ID_mnuStampStrColor", 0,
     {"ID_StampStrWhite", "ID_StampStrBlack", "ID_StampStrRed", "ID_StampStrGreen",
      "ID_StampStrBlue", "ID_StampStrCyan", "ID_StampStrMagenta", "ID_StampStrYellow"}},
    {"ID_mnuCompPattern", 0,
     {"ID_CompAnd", "ID_CompCopy", "ID_CompOr", "ID_CompXor", "ID_CompAlfaDark",
      "ID_CompAlfaMiddle", "ID_CompAlfaLight"}},
    {"ID_mnuRotationAngle", 0, {"ID_Angle0", "ID_Angle90", "ID_Angle180", "ID_Angle270"}},
    {"ID_mnuStrColor", 0,
     {"ID_StrWhite", "ID_StrBlack", "ID_StrRed", "ID_StrGreen", "ID_StrBlue", "ID_StrCyan",
      "ID_StrMagenta", "ID_StrYellow"}},
    {"ID_mnuBackColor", 0,
     {"ID_BackTransparent", "ID_BackWhite", "ID_BackBlack", "ID_BackRed", "ID_BackGreen",
      "ID_BackBlue", "ID_BackCyan", "ID_BackMagenta", "ID_BackYellow"}},
    {"ID_mnuLineColor", 0,
     {"ID_LineWhite", "ID_LineBlack", "ID_LineRed", "ID_LineGreen", "ID_LineBlue",
      "ID_LineCyan", "ID_LineMagenta", "ID_LineYellow"}},
}};

// The three refusals of a number: a "," anywhere, a text that is not a
// number, and the hexadecimal and octal forms.
bool IsAcceptedNumber(const QString& value) {
    if (value.contains(u',') || value.contains(u'，')) return false;
    if (!Vb::IsNumeric(value)) return false;
    return !(value.startsWith(u'&') || value.startsWith(u'＆'));
}

double ToDouble(const QString& value) { return Vb::TextToDouble(value); }

void ShowValueMessage(EditorContext& ctx, const QString& text, WindowHandle owner) {
    Require(ShowMessage(ctx, kValueMessage, ctx.common.MsgResult, kProgramTitle, text, owner));
}

std::int32_t TextLength(EditorContext& ctx, const QString& value) {
    std::int32_t length = 0;
    Require(GetStringSize(ctx, value, length, false));
    return length;
}

// The first `count` code units, without the first half of a character that
// needs two.
QString LeftChars(const QString& value, qsizetype count) {
    if (count < value.size() && count > 0 && value[count - 1].isHighSurrogate()) --count;
    return value.left(count);
}

// Step 3 of the combo check for a number; false when the value is refused.
bool NormaliseComboNumber(EditorContext& ctx, const QString& toolId, QString& value,
                          const ComboCheckInfo& info) {
    if (!IsAcceptedNumber(value)) return false;
    if (info.Unit == 0.0) Raise(VbError::DivisionByZero);
    const double v = ToDouble(value) / info.Unit;
    value = Vb::NumberToText(v);

    std::uint8_t mode = RoundMode::HalfUp;
    std::int16_t digits = 0;
    if (info.Unit == 1.0) {
        mode = RoundMode::Down;
        digits = info.Decimals;
    } else if (toolId == QLatin1String("ID_Size")) {
        // A font size outside its range is rounded away from the range.
        if (info.Lower && v < *info.Lower / info.Unit) {
            mode = RoundMode::Down;
        } else if (info.Upper && v > *info.Upper / info.Unit) {
            mode = RoundMode::Up;
        }
    }
    double r = 0;
    Require(CalcDecPoint(ctx, ToDouble(value), r, mode, digits));
    value = Vb::NumberToText(r * info.Unit);

    const double normalised = ToDouble(value);
    if (info.Lower && normalised < *info.Lower) {
        ShowValueMessage(ctx, kBelowLower, info.hWnd);
        return false;
    }
    if (info.Upper && normalised > *info.Upper) {
        ShowValueMessage(ctx, kAboveUpper, info.hWnd);
        return false;
    }
    return true;
}

}  // namespace

bool InitCheckComboInfo(ComboCheckInfo& info) {
    const WindowHandle owner = info.hWnd;
    info = ComboCheckInfo{};
    info.hWnd = owner;
    return true;
}

bool InitCheckTextInfo(TextCheckInfo& info) {
    const WindowHandle owner = info.hWnd;
    info = TextCheckInfo{};
    info.hWnd = owner;
    return true;
}

bool CheckCboDataProp(EditorContext& ctx, const QString& toolId, QString& value,
                      const ComboCheckInfo& info, bool& ok, std::int16_t& listIndex) {
    return GuardedIn(ctx, info.hWnd, "CheckCboDataProp", [&] {
        ok = false;
        if (value.isEmpty()) {
            ok = !info.Required;
            return;
        }
        if (!info.ListOnly) {
            if (info.Kind == ValueKind::Number) {
                if (!NormaliseComboNumber(ctx, toolId, value, info)) return;
            } else if (info.Kind == ValueKind::Text) {
                if (TextLength(ctx, value) > kMaxTextLength) {
                    ShowValueMessage(ctx, kTooLong, info.hWnd);
                    return;
                }
            }
        }
        std::int16_t index = -1;
        Require(CheckHitCombo(ctx, value + info.Suffix, toolId, index));
        listIndex = index;
        ok = index != -1 || !info.ListOnly;
    });
}

bool CheckTxtDataProp(EditorContext& ctx, QString& value, const TextCheckInfo& info, bool& ok) {
    return GuardedIn(ctx, info.hWnd, "CheckTxtDataProp", [&] {
        ok = false;
        if (value.isEmpty()) {
            ok = !info.Required;
            return;
        }
        if (info.Kind == ValueKind::Number) {
            if (!IsAcceptedNumber(value)) return;
            double r = 0;
            Require(CalcDecPoint(ctx, ToDouble(value), r, RoundMode::Down, info.Decimals));
            value = Vb::NumberToText(r);
            const double normalised = ToDouble(value);
            if (info.Lower && normalised < *info.Lower) {
                if (!info.SizeMessage) ShowValueMessage(ctx, kBelowLower, info.hWnd);
                return;
            }
            if (info.Upper && normalised > *info.Upper) {
                if (info.SizeMessage) {
                    Require(ShowFieldSizeErrMsg(ctx, info.hWnd));
                } else {
                    ShowValueMessage(ctx, kAboveUpper, info.hWnd);
                }
                return;
            }
        } else if (info.Kind == ValueKind::Text) {
            if (TextLength(ctx, value) > kMaxTextLength) {
                ShowValueMessage(ctx, kTooLong, info.hWnd);
                value = LeftChars(value, kMaxTextLength);
            }
        }
        ok = true;
    });
}

bool CheckHitCombo(EditorContext& ctx, const QString& text, const QString& toolId,
                   std::int16_t& index) {
    return Guarded(ctx, "CheckHitCombo", [&] {
        index = -1;
        ToolbarModel& toolbar = ctx.frmMain.SSActiveToolBars1;
        for (const char* id : kListCombos) {
            if (toolId != QLatin1String(id)) continue;
            const ToolComboBox& combo = toolbar.Tools().Item(toolId).ComboBox();
            const std::int16_t count = combo.ListCount();
            for (std::int16_t i = 0; i < count; ++i) {
                if (combo.List(i) == text) {
                    index = i;
                    return;
                }
            }
            return;
        }
        for (const MenuItems& menu : kMenuItems) {
            for (const char* item : menu.items) {
                if (toolId != QLatin1String(item)) continue;
                const ToolCollection items =
                    toolbar.Tools().Item(QLatin1String(menu.menuId)).Menu().Tools();
                index = static_cast<std::int16_t>(items.Index(toolId) + menu.offset);
                return;
            }
        }
    });
}
