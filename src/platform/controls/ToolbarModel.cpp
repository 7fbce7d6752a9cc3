/*
 * Owns the tools and bars of the toolbar control in their order and finds them by ID or name.
 * Writes by the program go to the stored definitions and reach the view through the changed hook.
 * The User... methods look up their target again by ID or name, drop input that does not apply,
 * update the model and only then raise the event, so a handler sees the new state. A handler may
 * rebuild the tools, so a Tool pointer obtained before an event must be looked up again after it.
 * Replacing the layout validates and builds everything aside before the current content is given
 * up.
 */
#include "platform/controls/ToolbarModel.h"

#include "common/Errors.h"
#include "platform/controls/ToolbarLayoutFile.h"

#include <QSet>

namespace {

// Folded form under which IDs and names are compared: "Bold" and "BOLD" give the same key. byId_
// and Validate must both use it, or a layout could pass the check and still collide in the index.
QString Key(const QString& id) { return id.toCaseFolded(); }

// Windows key codes of the arrow keys that step a combo box's list.
constexpr std::int16_t kKeyUp = 38;
constexpr std::int16_t kKeyDown = 40;

// Checks that the tools and bars of a layout fit together: unique IDs and
// names, and every entry of a menu or bar naming a tool.
void Validate(const ToolbarLayout& layout) {
    QSet<QString> ids;
    for (const ToolDefinition& t : layout.Tools) {
        // The separator entry is reserved: in an entry list it stands for a separator, so a tool
        // with that ID could never be named there.
        if (t.ID.isEmpty() || t.ID == kSeparatorEntry || ids.contains(Key(t.ID))) {
            ToolbarError::InvalidValue();
        }
        ids.insert(Key(t.ID));
    }
    const auto checkEntries = [&](const QStringList& entries) {
        for (const QString& e : entries) {
            if (e != kSeparatorEntry && !ids.contains(Key(e))) ToolbarError::InvalidValue();
        }
    };
    // A second pass, after every ID has been collected, so a menu may name a tool that comes later
    // in the list.
    for (const ToolDefinition& t : layout.Tools) checkEntries(t.Entries);
    QSet<QString> names;
    for (const ToolBarDefinition& b : layout.Bars) {
        if (b.Name.isEmpty() || names.contains(Key(b.Name))) ToolbarError::InvalidValue();
        names.insert(Key(b.Name));
        checkEntries(b.Entries);
    }
}

}  // namespace

// ---- ToolBar and the bar collection ----

void ToolBar::SetVisible(bool visible) {
    // The view is notified even when the value is unchanged, but no ToolBarModified event follows;
    // that belongs to UserSetBarVisible.
    d_.Visible = visible;
    model_.Notify(ToolbarChange::What::Bar, d_.Name);
}

void ToolBar::SetPlacement(const ToolBarPlacement& placement) {
    // Overwrites the whole placement without notifying the view, so a caller must fill in every
    // field it wants kept.
    d_.DockingState = placement.DockingState;
    d_.DockRow = placement.DockRow;
    d_.FloatingLeft = placement.FloatingLeft;
    d_.FloatingTop = placement.FloatingTop;
    d_.FloatingWidth = placement.FloatingWidth;
    d_.FloatingHeight = placement.FloatingHeight;
}

ToolBar& ToolBarCollection::Item(const QString& name) const {
    ToolBar* bar = model_->FindBar(name);
    // The throwing counterpart of FindBar, which returns null for an unknown name.
    if (bar == nullptr) ToolbarError::ElementNotFound(name);
    return *bar;
}

std::int16_t ToolBarCollection::Count() const {
    return static_cast<std::int16_t>(model_->bars_.size());
}

ToolBar& ToolBarCollection::At(std::int16_t position) const {
    if (position < 0 || position >= Count()) ToolbarError::InvalidIndex();
    return *model_->bars_[static_cast<std::size_t>(position)];
}

// ---- ToolbarModel ----

Tool* ToolbarModel::Find(const QString& id) const {
    // The program spells most IDs as the layout does: those are found
    // without folding the letter case.
    if (Tool* exact = byExactId_.value(id, nullptr)) return exact;
    // Reached only when the spelling differs from the definition or the ID is unknown; in the
    // latter case the result is null.
    return byId_.value(Key(id), nullptr);
}

std::int16_t ToolbarModel::ToolCount() const { return static_cast<std::int16_t>(tools_.size()); }

Tool& ToolbarModel::ToolAt(std::int16_t position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= tools_.size()) ToolbarError::InvalidIndex();
    return *tools_[static_cast<std::size_t>(position)];
}

void ToolbarModel::ToolChanged(const QString& id) const { Notify(ToolbarChange::What::Tool, id); }

ToolBar* ToolbarModel::FindBar(const QString& name) const {
    for (const auto& bar : bars_) {
        if (bar->Name().compare(name, Qt::CaseInsensitive) == 0) return bar.get();
    }
    return nullptr;
}

void ToolbarModel::Notify(ToolbarChange::What what, const QString& name) const {
    if (changed) changed(ToolbarChange{what, name});
}

std::vector<Tool*> ToolbarModel::GroupMates(const Tool& tool) const {
    std::vector<Tool*> mates;
    // An empty group name means the button stands alone; without this test all ungrouped state
    // buttons would count as mates of one another.
    if (tool.Kind() != ToolKind::StateButton || tool.Group().isEmpty()) return mates;
    for (const auto& other : tools_) {
        // The tool itself is left out of the result. Group names, unlike IDs, are compared with
        // regard to letter case.
        if (other.get() != &tool && other->Kind() == ToolKind::StateButton &&
            other->Group() == tool.Group()) {
            mates.push_back(other.get());
        }
    }
    return mates;
}

void ToolbarModel::SetRedrawTools(bool redraw) {
    redrawTools_ = redraw;
    Notify(ToolbarChange::What::Redraw, {});
}

void ToolbarModel::RunAsOneChange(const std::function<void()>& command) {
    if (runAsOneChange) {
        runAsOneChange(command);
    } else {
        command();
    }
}

void ToolbarModel::PopupMenu(const QString& menuId, float x, float y) {
    Tool& menu = Tools().Item(menuId);
    // Only menus can pop up. With no view attached a valid request simply does nothing.
    if (menu.Kind() != ToolKind::Menu) ToolbarError::NotSupported();
    if (popupRequested) popupRequested(menu, x, y);
}

Tool& ToolbarModel::AddTool(const ToolDefinition& definition) {
    if (definition.ID.isEmpty() || definition.ID == kSeparatorEntry || Find(definition.ID)) {
        ToolbarError::InvalidValue();
    }
    // Each tool is allocated on its own, so the raw pointers in the two indexes and the references
    // handed out stay valid when the vector grows.
    tools_.push_back(std::make_unique<Tool>(*this, definition));
    Tool* tool = tools_.back().get();
    byId_.insert(Key(tool->ID()), tool);
    byExactId_.insert(tool->ID(), tool);
    // Sent after both indexes are filled, so a listener can already find the tool by its ID.
    Notify(ToolbarChange::What::Structure, tool->ID());
    return *tool;
}

ToolBar& ToolbarModel::AddToolBar(const ToolBarDefinition& definition) {
    if (definition.Name.isEmpty() || FindBar(definition.Name)) ToolbarError::InvalidValue();
    bars_.push_back(std::make_unique<ToolBar>(*this, definition));
    Notify(ToolbarChange::What::Structure, definition.Name);
    return *bars_.back();
}

void ToolbarModel::Clear() {
    // The indexes hold raw pointers to the tools destroyed here, so they have to be emptied in the
    // same call. The notice goes out last, when the view finds a consistent, empty model.
    tools_.clear();
    byId_.clear();
    byExactId_.clear();
    bars_.clear();
    ViewState.clear();
    Notify(ToolbarChange::What::Structure, {});
}

ToolbarLayout ToolbarModel::Layout() const {
    ToolbarLayout layout;
    for (const auto& tool : tools_) layout.Tools.push_back(tool->Definition());
    for (const auto& bar : bars_) layout.Bars.push_back(bar->Definition());
    layout.ViewState = ViewState;
    return layout;
}

void ToolbarModel::SetLayout(const ToolbarLayout& layout) {
    // Runs before anything is built or replaced; a layout that fails throws here and leaves the
    // present tools and bars as they were.
    Validate(layout);
    std::vector<std::unique_ptr<Tool>> tools;
    QHash<QString, Tool*> byId;
    QHash<QString, Tool*> byExactId;
    for (const ToolDefinition& d : layout.Tools) {
        tools.push_back(std::make_unique<Tool>(*this, d));
        byId.insert(Key(d.ID), tools.back().get());
        byExactId.insert(d.ID, tools.back().get());
    }
    std::vector<std::unique_ptr<ToolBar>> bars;
    for (const ToolBarDefinition& d : layout.Bars) bars.push_back(std::make_unique<ToolBar>(*this, d));
    // The new content is complete by now, so it is moved in as one step. The old tools and bars
    // are destroyed here, which ends every reference to them, and the single notice covers the
    // whole exchange.
    tools_ = std::move(tools);
    byId_ = std::move(byId);
    byExactId_ = std::move(byExactId);
    bars_ = std::move(bars);
    ViewState = layout.ViewState;
    Notify(ToolbarChange::What::Structure, {});
}

void ToolbarModel::SaveLayout(const QString& path) {
    // Has to come before Layout(), which copies ViewState and the bar definitions; called later,
    // the file would hold the placement from before the view's update.
    if (aboutToSave) aboutToSave();
    WriteToolbarLayoutFile(path, Layout());
}

void ToolbarModel::LoadLayout(const QString& path) {
    ToolbarLayout layout = ReadToolbarLayoutFile(path);
    // Lists filled at start-up (the installed fonts, the document's field
    // names) must not go back to those of the last session.
    for (ToolDefinition& d : layout.Tools) {
        const Tool* held = Find(d.ID);
        // A tool the control does not hold, or holds as another kind, is taken from the file as it
        // stands, since the held content would not fit it.
        if (held == nullptr || held->Kind() != d.Kind) continue;
        // Starts from the held definition and overlays what the file decides. If the file has
        // width 120 and text "A" while the box now has width 90 and text "B", the result is width
        // 120 and text "B". Taking the file's ID keeps its spelling for the exact index.
        ToolDefinition now = held->Definition();
        now.ID = d.ID;
        now.Entries = std::move(d.Entries);
        now.Width = d.Width;
        d = std::move(now);
    }
    try {
        SetLayout(layout);
    } catch (const RuntimeError&) {
        // Tools and bars that do not fit together are reported as a bad file, the same error as
        // for malformed JSON, so callers of a load see one error for both.
        ThrowBadToolbarLayoutFile();
    }
}

// ---- The user's actions ----

void ToolbarModel::UserClick(const QString& id) {
    Tool* tool = Find(id);
    if (tool == nullptr || !tool->Enabled()) return;
    if (tool->Kind() == ToolKind::StateButton) {
        // A member of an exclusive group stays down when it is clicked
        // again, like an option button, unless its set may be all up; a
        // toggle of its own goes up.
        const bool stays = tool->State() == 1 && tool->InExclusiveGroup() && !tool->AllowAllUp();
        tool->SetState(tool->State() == 1 && !stays ? 0 : 1);
    }
    // Raised for tools of every kind, and for state buttons only after the new state is set. It is
    // the last step, so nothing here touches the tool once the handler has run.
    if (events.ToolClick) events.ToolClick(*tool);
}

void ToolbarModel::UserDropDown(const QString& id, float x, float y) {
    Tool* tool = Find(id);
    if (tool == nullptr || !tool->Enabled() || tool->Kind() != ToolKind::DropDown) return;
    if (events.ToolDropDown) events.ToolDropDown(*tool, x, y);
}

void ToolbarModel::UserChooseItem(const QString& id, std::int16_t index) {
    Tool* tool = Find(id);
    if (tool == nullptr || !tool->Enabled() || tool->Kind() != ToolKind::ComboBox) return;
    // An index outside the present list is ignored, not raised as an error: with four items, 4 and
    // -1 both do nothing.
    if (index < 0 || index >= tool->ComboBox().ListCount()) return;
    tool->ComboBox().SetListIndex(index);
    // Raised even when the chosen entry was already current, because the list has closed on a
    // choice either way.
    if (events.ComboCloseUp) events.ComboCloseUp(*tool);
}

void ToolbarModel::UserEditText(const QString& id, const QString& text) {
    Tool* tool = Find(id);
    if (tool == nullptr || !tool->Enabled()) return;
    bool changed = false;
    if (tool->Kind() == ToolKind::ComboBox) {
        // Compared before the write, since afterwards the two would be equal. Setting the text a
        // box already has therefore raises no ToolChange, and other kinds of tool leave the flag
        // false.
        changed = tool->ComboBox().Text() != text;
        tool->ComboBox().SetText(text);
    } else if (tool->Kind() == ToolKind::Edit) {
        changed = tool->Edit().Text() != text;
        tool->Edit().SetText(text);
    }
    if (changed && events.ToolChange) events.ToolChange(*tool);
}

void ToolbarModel::UserKeyDown(const QString& id, std::int16_t keyCode, std::int16_t shift) {
    Tool* tool = Find(id);
    if (tool == nullptr || !tool->Enabled()) return;
    if (tool->Kind() != ToolKind::ComboBox && tool->Kind() != ToolKind::Edit) return;
    if (events.ToolKeyDown) events.ToolKeyDown(*tool, keyCode, shift);

    // The box's own handling of an arrow key follows the event: the chosen
    // entry moves one step in the key's direction, from none to the first.
    tool = Find(id);  // the handler may have rebuilt the tools
    if (tool == nullptr || tool->Kind() != ToolKind::ComboBox) return;
    if (keyCode != kKeyUp && keyCode != kKeyDown) return;
    ToolComboBox& combo = tool->ComboBox();
    // Count and index are read after the event, so a list the handler has just filled or changed
    // is the one that is stepped.
    const std::int16_t count = combo.ListCount();
    const std::int16_t index = combo.ListIndex();
    if (count == 0) return;
    // Starts as the current index so that a key at either end stays put: with three entries, Down
    // at 2 gives 2 and Up at 0 gives 0. From -1 both keys give 0.
    std::int16_t next = index;
    if (index == -1) {
        next = 0;
    } else if (keyCode == kKeyDown && index < count - 1) {
        next = static_cast<std::int16_t>(index + 1);
    } else if (keyCode == kKeyUp && index > 0) {
        next = static_cast<std::int16_t>(index - 1);
    }
    combo.SetListIndex(next);
}

void ToolbarModel::UserLeaveTool(const QString& id) {
    // A box may lose the focus after the program has disabled it.
    Tool* tool = Find(id);
    if (tool == nullptr) return;
    if (tool->Kind() != ToolKind::ComboBox && tool->Kind() != ToolKind::Edit) return;
    if (events.ToolLostFocus) events.ToolLostFocus(*tool);
}

void ToolbarModel::UserSetBarVisible(const QString& name, bool visible) {
    ToolBar* bar = FindBar(name);
    // Setting the visibility a bar already has stops here, so ToolBarModified reports real changes
    // only.
    if (bar == nullptr || bar->Visible() == visible) return;
    bar->d_.Visible = visible;
    Notify(ToolbarChange::What::Bar, bar->Name());
    if (events.ToolBarModified) events.ToolBarModified(ToolBarModifiedCode::Visibility);
}

void ToolbarModel::UserPlaceBar(const QString& name, const ToolBarPlacement& placement) {
    ToolBar* bar = FindBar(name);
    if (bar == nullptr) return;
    // Has to be worked out before SetPlacement overwrites the old values. Only the docking state
    // and row count: dragging a floating bar from left 100 to 300 is recorded but raises no event.
    const bool moved =
        bar->DockingState() != placement.DockingState || bar->DockRow() != placement.DockRow;
    bar->SetPlacement(placement);
    if (moved && events.ToolBarModified) events.ToolBarModified(ToolBarModifiedCode::Docking);
}
