/*
 * Moves property values between three places: the toolbar tool that shows them, the tool's cache
 * entry and the members of the listed fields. The disable helpers blank a tool and its entry, the
 * ShowCommon helpers fill both from a shared value, and CommitText and ApplyListIndex carry a
 * user's value into the fields, show these again and update the entry last. ToolWriteScope sets
 * the same ToolUpdateState that ToolbarIdle tests, so idleness has to be tested before a scope is
 * opened.
 */
#include "properties/ToolProtocol.h"

#include "common/ErrorConvention.h"
#include "common/ToolCatalogue.h"
#include "common/ToolIds.h"
#include "common/ToolValueCheck.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"

ToolWriteScope::ToolWriteScope(EditorContext& ctx) : ctx_(ctx) {
    ctx_.properties.ToolUpdateState = ToolUpdateCode::ProgramWrites;
}

// A scope opened inside another ends the cover of both, since its end sets Idle while the outer
// one still runs. Tool writes after that point need a scope of their own.
ToolWriteScope::~ToolWriteScope() {
    // Always back to idle, not to what it was: the toolbar listens again.
    ctx_.properties.ToolUpdateState = ToolUpdateCode::Idle;
}

bool ToolbarIdle(EditorContext& ctx) { return ctx.properties.ToolUpdateState == ToolUpdateCode::Idle; }

// entered_ is the opposite of the flag found, and the flag then takes that value: found false
// gives entered_ true and a set flag, found true gives entered_ false and a cleared flag.
ToggleGroupScope::ToggleGroupScope(EditorContext& ctx) : ctx_(ctx), entered_(!ctx.properties.ToggleGroupBusy) {
    // Found set: this call only clears it.
    ctx_.properties.ToggleGroupBusy = entered_;
}

ToggleGroupScope::~ToggleGroupScope() { ctx_.properties.ToggleGroupBusy = false; }

Tool& ToolbarTool(EditorContext& ctx, const QString& id) {
    return ctx.frmMain.SSActiveToolBars1.Tools().Item(id);
}

const LayoutFieldModel& FieldElement(EditorContext& ctx, std::int16_t n) {
    return ctx.frmMain.LayoutField[n];
}

// A tool that is no combo box is taken for an edit box, here and in SetToolText, so pass only
// these two kinds.
const QString& ToolText(EditorContext& ctx, const QString& id) {
    Tool& tool = ToolbarTool(ctx, id);
    return tool.Kind() == ToolKind::ComboBox ? tool.ComboBox().Text() : tool.Edit().Text();
}

void SetToolText(EditorContext& ctx, const QString& id, const QString& text) {
    Tool& tool = ToolbarTool(ctx, id);
    if (tool.Kind() == ToolKind::ComboBox) {
        tool.ComboBox().SetText(text);
    } else {
        tool.Edit().SetText(text);
    }
}

void DisableTextTool(EditorContext& ctx, const QString& id, std::int16_t entry) {
    ToolbarTool(ctx, id).SetEnabled(false);
    {
        ToolWriteScope writes(ctx);
        SetToolText(ctx, id, QString());
    }
    // Emptied together with the text, so that ShowEntryText would put back the same blank the tool
    // shows now.
    PropToolCacheAt(ctx, entry).reset();
}

void ShowCommonText(EditorContext& ctx, const QString& id, std::int16_t entry, const std::optional<QString>& common) {
    std::optional<PropToolValue>& shown = PropToolCacheAt(ctx, entry);
    ToolWriteScope writes(ctx);
    SetToolText(ctx, id, common ? *common : QString());
    if (common) {
        shown = *common;
    } else {
        shown.reset();
    }
}

void ShowEntryText(EditorContext& ctx, const QString& id, const std::optional<PropToolValue>& entry) {
    // std::get throws when the entry holds another type than QString, so the entry must belong to
    // a text tool.
    SetToolText(ctx, id, entry ? std::get<QString>(*entry) : QString());
}

void DisableToggleTool(EditorContext& ctx, const QString& id, std::int16_t entry) {
    Tool& tool = ToolbarTool(ctx, id);
    tool.SetEnabled(false);
    {
        ToolWriteScope writes(ctx);
        tool.SetState(0);
    }
    PropToolCacheAt(ctx, entry).reset();
}

void ShowCommonToggle(EditorContext& ctx, const QString& id, std::int16_t entry, std::optional<bool> common) {
    std::optional<PropToolValue>& shown = PropToolCacheAt(ctx, entry);
    ToolWriteScope writes(ctx);
    // A mixed selection and a shared false both show as up; only the entry, empty or false, tells
    // them apart.
    ToolbarTool(ctx, id).SetState(common && *common ? 1 : 0);
    if (common) {
        shown = *common;
    } else {
        shown.reset();
    }
}

void ShowListEntry(ToolComboBox& combo, const std::optional<PropToolValue>& entry) {
    const std::optional<double> shown = PropToolNumber(entry);
    if (shown) {
        // List indexes are kept in the entry as double, so a stored 3.0 turns back into list
        // position 3 here.
        combo.SetListIndex(Vb::ToInt16(*shown));
    } else {
        combo.SetText(QString());
    }
}

void CommitText(EditorContext& ctx, const QString& id, std::int16_t entry, const std::vector<std::int16_t>& fieldNos,
                bool valid, const QString& text, QString LayoutFieldModel::*member,
                const std::function<void()>& beforeWrite) {
    std::optional<PropToolValue>& cached = PropToolCacheAt(ctx, entry);
    ToolWriteScope writes(ctx);
    // The entry still holds the last accepted value at this point, which makes it both the value
    // to compare with and the one to put back.
    if (!valid || !PropToolDiffers(cached, text)) {
        ShowEntryText(ctx, id, cached);
        return;
    }
    SetToolText(ctx, id, text);
    if (beforeWrite) beforeWrite();
    // Positions are read after beforeWrite and before the member changes, so they include what
    // beforeWrite did but not the effect of the new text.
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    for (const std::int16_t n : fieldNos) ctx.frmMain.LayoutField[n].*member = text;
    Require(ShowField(ctx, pos, false, true));
    // Updated last: a failure raised by an earlier step leaves the previous text in the entry.
    cached = text;
}

void ShowCommonListIndex(EditorContext& ctx, const QString& id, std::int16_t entry,
                         std::optional<std::int16_t> common) {
    ToolComboBox& combo = ToolbarTool(ctx, id).ComboBox();
    std::optional<PropToolValue>& cached = PropToolCacheAt(ctx, entry);
    ToolWriteScope writes(ctx);
    if (common) {
        combo.SetListIndex(*common);
        cached = static_cast<double>(*common);
    } else {
        combo.SetText(QString());
        cached.reset();
    }
}

void ApplyListIndex(EditorContext& ctx, const QString& id, std::int16_t entry,
                    const std::vector<std::int16_t>& fieldNos,
                    const std::function<void(LayoutFieldModel&, std::int16_t)>& write) {
    // Must come before the ToolWriteScope below, which itself makes the toolbar not idle.
    if (!ToolbarIdle(ctx)) return;
    ToolComboBox& combo = ToolbarTool(ctx, id).ComboBox();
    QString text = combo.Text();
    bool ok = false;
    std::int16_t index = -1;
    Require(CheckCboDataProp(ctx, id, text, ListOnlyRequest(ctx), ok, index));
    std::optional<PropToolValue>& cached = PropToolCacheAt(ctx, entry);
    ToolWriteScope writes(ctx);
    // A refused text ends the test at once, so its index is never compared. The index is cast to
    // double because that is the type the entry keeps.
    if (!ok || !PropToolDiffers(cached, static_cast<double>(index))) {
        ShowListEntry(combo, cached);
        return;
    }
    combo.SetListIndex(index);
    // Taken before the fields change: each field stays where it is.
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    // Read back from the combo, so the fields and the entry get the index the combo really holds.
    const std::int16_t chosen = combo.ListIndex();
    for (const std::int16_t n : fieldNos) write(ctx.frmMain.LayoutField[n], chosen);
    Require(ShowField(ctx, pos, false, true));
    cached = static_cast<double>(chosen);
}

void ShowDifferentPicture(EditorContext& ctx, const QString& displayId) {
    const ToolPicture mixed = ToolbarTool(ctx, ToolId::Different).Picture();
    ToolbarTool(ctx, displayId).SetPicture(mixed);
}

// Two tools take part: the menu is disabled, while the display button only changes its picture.
void DisableMenuTool(EditorContext& ctx, const QString& menuId, const QString& displayId, std::int16_t entry) {
    ToolbarTool(ctx, menuId).SetEnabled(false);
    {
        ToolWriteScope writes(ctx);
        ShowDifferentPicture(ctx, displayId);
    }
    PropToolCacheAt(ctx, entry).reset();
}

void ShowChosenItem(EditorContext& ctx, const QString& displayId, const QString& itemId) {
    ToolbarTool(ctx, itemId).SetState(1);
    ShowItemPicture(ctx, displayId, itemId);
}

void ShowItemPicture(EditorContext& ctx, const QString& displayId, const QString& itemId) {
    ToolbarTool(ctx, displayId).SetPicture(ToolbarTool(ctx, itemId).Picture());
}

const QString& MenuItemAt(const QString& menuId, std::int16_t position) {
    const CatalogueMenu* menu = FindCatalogueMenu(menuId);
    // Positions count from 1 and entries from 0: in a menu of 5 entries, 1 gives entries[0], 5
    // gives entries[4], and 0 and 6 raise. The test for less than 1 is needed because 0 would pass
    // the size test and then wrap to a huge index.
    if (menu == nullptr || position < 1 || static_cast<std::size_t>(position) > menu->entries.size()) {
        Raise(VbError::SubscriptOutOfRange);
    }
    return *menu->entries[static_cast<std::size_t>(position - 1)];
}

ComboCheckInfo ListOnlyRequest(EditorContext& ctx) {
    ComboCheckInfo info;
    info.hWnd = MainWindowHandle(ctx);
    Require(InitCheckComboInfo(info));
    // Set after InitCheckComboInfo, so these two choices stand whatever values that call fills in.
    info.Required = true;
    info.ListOnly = true;
    return info;
}

std::optional<std::int16_t> ChosenMenuItem(EditorContext& ctx, const QString& menuId, const QString& itemId) {
    if (itemId.isEmpty()) return std::nullopt;
    QString caption = ToolbarTool(ctx, menuId).Menu().Tools().Item(itemId).Caption();
    const ComboCheckInfo info = ListOnlyRequest(ctx);
    bool ok = false;
    std::int16_t position = -1;
    // The item's own ID goes into the check, not the menu's. The position is used only when ok
    // comes back true.
    Require(CheckCboDataProp(ctx, itemId, caption, info, ok, position));
    if (!ok) return std::nullopt;
    return position;
}

std::vector<FieldShowPos> ShowPositionsOf(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos) {
    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    Require(GetShowPos(ctx, fieldNos, pos, count));
    // Trimmed to the reported count, so callers can hand the whole vector to ShowField.
    pos.resize(static_cast<std::size_t>(count));
    return pos;
}
