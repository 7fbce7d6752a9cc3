#include "common/ToolValueCheck.h"

#include "common/ErrorConvention.h"
#include "common/FieldSizeMessage.h"
#include "common/Rounding.h"
#include "common/TextHelpers.h"
#include "common/ToolCatalogue.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"

namespace {

const QString kBelowLower = QStringLiteral("下限値を満たしていません。");
const QString kAboveUpper = QStringLiteral("上限値を越えています。");
const QString kTooLong = QStringLiteral("文字数が制限を越えています。");

constexpr std::int32_t kMaxTextLength = 128;
constexpr std::int32_t kValueMessage = 1203;

// The drop-down menus whose items count by position: from 1, except the
// stamp shapes, which count from 0 (the shape codes).
std::int16_t ItemOffset(const QString& menuId) { return menuId == ToolId::mnuStampType ? -1 : 0; }

// The drop-down menu of the catalogue that holds the tool `id`, or nullptr.
const QString* DropDownMenuOf(const QString& id) {
    for (const CatalogueDropDown& dropDown : CatalogueDropDowns()) {
        for (const CatalogueMenu& menu : CatalogueMenus()) {
            if (menu.id != dropDown.menu) continue;
            for (const QString* entry : menu.entries) {
                if (*entry == id) return menu.id;
            }
        }
    }
    return nullptr;
}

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

// The value is refused, and its message says why. (A text cut to its
// length is told with the same message, but taken.)
void RefuseValue(EditorContext& ctx, const QString& text, WindowHandle owner) {
    ++ctx.common.ValuesRefused;
    ShowValueMessage(ctx, text, owner);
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
    } else if (toolId == ToolId::Size) {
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
        RefuseValue(ctx, kBelowLower, info.hWnd);
        return false;
    }
    if (info.Upper && normalised > *info.Upper) {
        RefuseValue(ctx, kAboveUpper, info.hWnd);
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
                    RefuseValue(ctx, kTooLong, info.hWnd);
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
                if (!info.SizeMessage) RefuseValue(ctx, kBelowLower, info.hWnd);
                return;
            }
            if (info.Upper && normalised > *info.Upper) {
                if (info.SizeMessage) {
                    Require(ShowFieldSizeErrMsg(ctx, info.hWnd));
                } else {
                    RefuseValue(ctx, kAboveUpper, info.hWnd);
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
        // The combo boxes: the first list entry equal to the text.
        const CatalogueTool* tool = FindCatalogueTool(toolId);
        if (tool != nullptr && tool->kind == ToolKind::ComboBox) {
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
        // The items of the drop-down menus: the position in the menu.
        if (const QString* menuId = DropDownMenuOf(toolId)) {
            const ToolCollection items = toolbar.Tools().Item(*menuId).Menu().Tools();
            index = static_cast<std::int16_t>(items.Index(toolId) + ItemOffset(*menuId));
        }
    });
}
