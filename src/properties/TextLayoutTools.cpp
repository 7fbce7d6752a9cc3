/*
 * Shows and edits four properties of the selected fields: size priority, alignment, rotation angle
 * and display text. Each entry point picks the step for its mode and runs it inside Guarded;
 * showing reads the value the fields share into the tool and a cache entry, and applying writes a
 * value to the fields only when it differs from that entry. Alignment depends on what the
 * size-priority combo shows at that moment, so on a refresh the size priority has to be shown
 * first. Rotation also changes guideline snapping and field positions.
 */
#include "properties/TextLayoutTools.h"

#include "common/ErrorConvention.h"
#include "common/FieldGeometry.h"
#include "common/ToolIds.h"
#include "common/ToolValueCheck.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldTable.h"
#include "fields/TextFitCheck.h"
#include "properties/ToolProtocol.h"

#include <array>

namespace {

using FieldList = std::vector<std::int16_t>;

// The size priority under which the alignment buttons apply ("なし").
constexpr std::int16_t kNoPriority = 0;

// The alignment buttons by TextAlign value.
const std::array<const QString*, 3> kAlignButtons = {&ToolId::Left, &ToolId::Center, &ToolId::Right};

// The rotation items by position: the angle is (position - 1) * 90.
constexpr std::int16_t kQuarter = 90;
// The order carries meaning: index i stands for i * 90 degrees and for menu position i + 1.
// AngleItem and ApplySpinAngle both count on it, so an item moved here must move in the menu too.
const std::array<const QString*, 4> kAngleItems = {&ToolId::Angle0, &ToolId::Angle90, &ToolId::Angle180,
                                                   &ToolId::Angle270};

// ---- Size priority ----

void ShowSizePriority(EditorContext& ctx, const FieldList& fieldNos) {
    ToolbarTool(ctx, ToolId::PrioritySize).SetEnabled(true);
    const std::optional<std::int32_t> common =
        CommonMember<std::int32_t>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.SizePriority; });
    // The member is wider than a list index, so a shared value is narrowed first; differing values
    // stay an empty optional and are shown as mixed.
    ShowCommonListIndex(ctx, ToolId::PrioritySize, PropCacheEntry::SizePriority,
                        common ? std::optional(Vb::ToInt16(static_cast<std::int64_t>(*common))) : std::nullopt);
}

void ApplySizePriority(EditorContext& ctx, const FieldList& fieldNos) {
    ApplyListIndex(ctx, ToolId::PrioritySize, PropCacheEntry::SizePriority, fieldNos,
                   [](LayoutFieldModel& e, std::int16_t priority) { e.SizePriority = priority; });
}

// ---- Alignment ----

void SetAlignButtons(EditorContext& ctx, bool enabled) {
    for (const QString* id : kAlignButtons) ToolbarTool(ctx, *id).SetEnabled(enabled);
}

// Callers open a ToolWriteScope before this, so that the state changes count as the program's own
// writes and not as clicks.
void ReleaseAlignButtons(EditorContext& ctx) {
    for (const QString* id : kAlignButtons) ToolbarTool(ctx, *id).SetState(0);
}

void ShowAlign(EditorContext& ctx, const FieldList& fieldNos) {
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::Align);
    // The combo is read, not the fields' SizePriority, so a mixed selection, which shows no entry,
    // also lands here.
    if (ToolbarTool(ctx, ToolId::PrioritySize).ComboBox().ListIndex() != kNoPriority) {
        // The text's size or the field's rules the layout: left, fixed.
        SetAlignButtons(ctx, false);
        ToolWriteScope writes(ctx);
        ReleaseAlignButtons(ctx);
        // Only the display changes: fields that hold TextAlign 2 keep it while "ID_Left" is down.
        ToolbarTool(ctx, ToolId::Left).SetState(1);
        // Emptied, not set to 0, because the button now down was not read from the fields.
        entry.reset();
        return;
    }
    SetAlignButtons(ctx, true);
    const std::optional<std::int32_t> common =
        CommonMember<std::int32_t>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.TextAlign; });
    ToolWriteScope writes(ctx);
    ReleaseAlignButtons(ctx);
    if (!common) {
        entry.reset();
        return;
    }
    // The range test guards the array index. A shared value of 5 presses no button but still goes
    // into the entry below, so a click on any of the three buttons, giving 0 to 2, counts as a
    // change.
    if (*common >= 0 && static_cast<std::size_t>(*common) < kAlignButtons.size()) {
        ToolbarTool(ctx, *kAlignButtons[static_cast<std::size_t>(*common)]).SetState(1);
    }
    entry = static_cast<double>(*common);
}

void ApplyAlign(EditorContext& ctx, const FieldList& fieldNos) {
    // Tested before the scope below is opened, since that scope marks the program itself as
    // writing the tools.
    if (!ToolbarIdle(ctx)) return;
    // The state of "ID_Right" is not read: neither of the others down is right.
    std::int32_t value = 2;
    if (ToolbarTool(ctx, ToolId::Left).State() == 1) {
        value = 0;
    } else if (ToolbarTool(ctx, ToolId::Center).State() == 1) {
        value = 1;
    }
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::Align);
    ToolWriteScope writes(ctx);
    if (!PropToolDiffers(entry, static_cast<double>(value))) return;
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    for (const std::int16_t n : fieldNos) ctx.frmMain.LayoutField[n].TextAlign = value;
    Require(ShowField(ctx, pos, false, true));
    entry = static_cast<double>(value);
}

// ---- Rotation ----

// The rotation item of an angle, or nullptr for an angle that none stands for.
const QString* AngleItem(std::int32_t angle) {
    // The sign needs its own test because -90 % 90 is 0 as well. An angle of 45 fails on the
    // remainder; 270 gives index 3, the last item; 360 gives index 4, which the size test below
    // turns into nullptr.
    if (angle < 0 || angle % kQuarter != 0) return nullptr;
    const std::size_t i = static_cast<std::size_t>(angle / kQuarter);
    return i < kAngleItems.size() ? kAngleItems[i] : nullptr;
}

void ShowSpinAngle(EditorContext& ctx, const FieldList& fieldNos) {
    ToolbarTool(ctx, ToolId::mnuRotationAngle).SetEnabled(true);
    const std::optional<std::int16_t> common =
        CommonMember<std::int16_t>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.RotationAngle; });
    const QString* item = common ? AngleItem(*common) : nullptr;
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::SpinAngle);
    ToolWriteScope writes(ctx);
    if (item == nullptr) {
        // Mixed, or an angle no item stands for: the item shown last would
        // claim an angle the fields do not have.
        ShowDifferentPicture(ctx, ToolId::RotationAngle);
        entry.reset();
        return;
    }
    // Keeps the remembered item in step with the display, as ApplySpinAngle reads the user's
    // choice from this member.
    ctx.properties.CurRotationItem = *item;
    ShowChosenItem(ctx, ToolId::RotationAngle, *item);
    // The entry holds the menu position, not the angle: 180 / 90 + 1 gives 3. ApplySpinAngle
    // compares positions, so both must count from 1.
    entry = static_cast<double>(*common / kQuarter + 1);
}

// Kinds that rotation applies to.
bool Turns(std::int32_t kind) {
    // Used only to decide whether snapping ends; the angle itself is written to every listed
    // field, whatever its kind.
    return kind == FieldKindCode::String || kind == FieldKindCode::Image || kind == FieldKindCode::Stamp;
}

void ApplySpinAngle(EditorContext& ctx, const FieldList& fieldNos) {
    if (!ToolbarIdle(ctx)) return;
    const QString itemId = ctx.properties.CurRotationItem;
    const std::optional<std::int16_t> position = ChosenMenuItem(ctx, ToolId::mnuRotationAngle, itemId);
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::SpinAngle);
    ToolWriteScope writes(ctx);
    // The position must lie in 1 to 4 before an angle is worked out from it, and the test below
    // reads it only when it does.
    const bool known = position && *position >= 1 && static_cast<std::size_t>(*position) <= kAngleItems.size();
    if (!known || !PropToolDiffers(entry, static_cast<double>(*position))) return;
    ToolbarTool(ctx, ToolId::RotationAngle).SetPicture(ToolbarTool(ctx, itemId).Picture());
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    // Position 1 gives 0 degrees and position 4 gives (4 - 1) * 90 = 270, the reverse of the sum
    // in ShowSpinAngle.
    const auto angle = static_cast<std::int16_t>((*position - 1) * kQuarter);
    for (const std::int16_t n : fieldNos) {
        LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
        e.RotationAngle = angle;
        // A turned field no longer lies along the guidelines it was snapped to.
        if (e.AbsorbState != 0 && Turns(e.FieldKind)) {
            e.AbsorbState = 0;
            // The snapping is recorded in two places, the state in the field and the guideline
            // numbers in its slot. Both are cleared together, or the slot would still name
            // guidelines the field has left.
            FieldSlot& slot = FieldSlotAt(ctx, n);
            slot.HGuideNo = -1;
            slot.VGuideNo = -1;
        }
    }
    const BaseImageFacts& image = ctx.editor.baseImage;
    // Runs after the new angles are set and before the fields are drawn. A field 40 mm wide and 10
    // mm high covers 10 by 40 mm after a quarter turn, so one near the lower edge could reach past
    // the image.
    Require(AdjustFieldShowPos(ctx, pos, image.BaseImageWidthMm, image.BaseImageHeightMm));
    Require(ShowField(ctx, pos, false, true));
    entry = static_cast<double>(*position);
}

// ---- Display text ----

void ShowValue(EditorContext& ctx, const FieldList& fieldNos) {
    ToolbarTool(ctx, ToolId::DispString).SetEnabled(true);
    ShowCommonText(ctx, ToolId::DispString, PropCacheEntry::Value,
                   CommonMember<QString>(ctx, fieldNos, [](const LayoutFieldModel& e) { return e.DispString; }));
}

void ApplyValue(EditorContext& ctx, const FieldList& fieldNos) {
    if (!ToolbarIdle(ctx)) return;
    TextCheckInfo info;
    info.hWnd = MainWindowHandle(ctx);
    // The window handle is set before this call, Required and Kind after it, so that the defaults
    // it fills in cannot replace those two.
    Require(InitCheckTextInfo(info));
    info.Required = true;
    info.Kind = ValueKind::Text;
    QString text = ToolText(ctx, ToolId::DispString);
    bool ok = false;
    // May shorten the text in place, so the size check and the commit below must use the text as
    // it stands after this call.
    Require(CheckTxtDataProp(ctx, text, info, ok));
    // The typed text in each field's own font must fit the largest string
    // field; the first that it does not fit stops the check.
    for (std::size_t i = 0; ok && i < fieldNos.size(); ++i) {
        const LayoutFieldModel& e = FieldElement(ctx, fieldNos[i]);
        // The result goes straight into ok, which is also the loop's condition: a text refused
        // earlier is not measured at all, and one misfit ends the loop with a single message.
        Require(CheckFieldSize(ctx, e.FontSize, e.FontName, e.FontBold, e.FontItalic, text, MainWindowHandle(ctx),
                               ok));
    }
    // Reached only after all fields were checked, so a text that fits some of them is not written
    // to those alone. It is called after a refusal too, to bring the shown text back.
    CommitText(ctx, ToolId::DispString, PropCacheEntry::Value, fieldNos, ok, text, &LayoutFieldModel::DispString);
}

}  // namespace

bool CtlCboSizePriority(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboSizePriority", [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, ToolId::PrioritySize, PropCacheEntry::SizePriority); break;
            case ToolMode::Show: ShowSizePriority(ctx, fieldNos); break;
            case ToolMode::Apply: ApplySizePriority(ctx, fieldNos); break;
            default: break;
        }
    });
}

bool CtlOptAlign(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlOptAlign", [&] {
        const ToggleGroupScope guard(ctx);
        // The guard is already held when a button change made here, or by the arrow buttons that
        // share it, leads back into this procedure; the inner call then does nothing.
        if (!guard.Entered()) return;
        switch (mode) {
            case ToolMode::Disable: {
                SetAlignButtons(ctx, false);
                {
                    // The inner block limits the scope to the state changes, the only step here
                    // that could pass for a click.
                    ToolWriteScope writes(ctx);
                    ReleaseAlignButtons(ctx);
                }
                // With no value on display there is nothing to compare with, so an old alignment
                // must not stay behind in the entry.
                PropToolCacheAt(ctx, PropCacheEntry::Align).reset();
                break;
            }
            case ToolMode::Show: ShowAlign(ctx, fieldNos); break;
            case ToolMode::Apply: ApplyAlign(ctx, fieldNos); break;
            default: break;
        }
    });
}

bool CtlCboSpinAngle(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboSpinAngle", [&] {
        switch (mode) {
            case ToolMode::Disable:
                // Two tools make up this control, the menu that is enabled or disabled and the
                // button that shows the picture, so both are passed.
                DisableMenuTool(ctx, ToolId::mnuRotationAngle, ToolId::RotationAngle, PropCacheEntry::SpinAngle);
                break;
            case ToolMode::Show: ShowSpinAngle(ctx, fieldNos); break;
            case ToolMode::Apply: ApplySpinAngle(ctx, fieldNos); break;
            default: break;
        }
    });
}

bool CtlTxtValue(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlTxtValue", [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, ToolId::DispString, PropCacheEntry::Value); break;
            case ToolMode::Show: ShowValue(ctx, fieldNos); break;
            case ToolMode::Apply: ApplyValue(ctx, fieldNos); break;
            default: break;
        }
    });
}
