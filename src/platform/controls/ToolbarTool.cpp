/*
 * Carries out the behaviour of toolbar tools on top of one ToolDefinition per tool. Setters write
 * that definition and then call Changed, which hands the tool's ID to the owner so that the view
 * can show the change. The combo, edit and menu parts keep no data of their own: they work on the
 * definition of the tool they belong to. A ToolCollection owns nothing either; it finds tools
 * through the owner, narrowed to a menu's entries when it was given a list. Values a tool cannot
 * take end in a RuntimeError.
 */
#include "platform/controls/ToolbarTool.h"

#include "common/Errors.h"


#include <limits>

namespace ToolbarError {

// These four functions end in a throw, as [[noreturn]] promises, so callers need no return or else
// after them.
void ElementNotFound(const QString& key) {
    throw RuntimeError{35601, QStringLiteral("要素が見つかりません。(") + key + u')'};
}

void InvalidValue() {
    throw RuntimeError{380, QStringLiteral("プロパティの値が不正です。")};
}

void InvalidIndex() {
    throw RuntimeError{381, QStringLiteral("プロパティ配列のインデックスが不正です。")};
}

void NotSupported() {
    throw RuntimeError{438,
                       QStringLiteral("オブジェクトは、このプロパティまたはメソッドをサポートしていません。")};
}

}  // namespace ToolbarError

QString PlainCaption(const QString& caption) {
    // Scanned by hand: every tool's tip is made from its caption at start-up,
    // and a pattern would first have to be compiled.
    QString plain;
    // Characters are only ever dropped, so the result is at most as long as the caption.
    plain.reserve(caption.size());
    const qsizetype n = caption.size();
    qsizetype i = 0;
    while (i < n) {
        // "(&X)", an access key in brackets, goes whole; X is one character
        // other than ")".
        if (caption[i] == u'(' && i + 2 < n && caption[i + 1] == u'&' && caption[i + 2] != u')') {
            const qsizetype key = i + 2;
            // A character outside the 16-bit range takes two units, and the ")" must be looked for
            // after both.
            const qsizetype width =
                caption[key].isHighSurrogate() && key + 1 < n && caption[key + 1].isLowSurrogate() ? 2 : 1;
            if (key + width < n && caption[key + width] == u')') {
                // In "開く(&O)..." the bracket is at 2, the key at 4 and ")" at 5, so the scan goes
                // on at 6.
                i = key + width + 1;
                continue;
            }
        }
        // Any other "&" marks an access key in place.
        if (caption[i] != u'&') plain += caption[i];
        ++i;
    }
    return plain;
}

// ---- ToolCollection ----

Tool& ToolCollection::Item(const QString& id) const {
    // In a menu's collection the ID must be one of the menu's entries; being known to the owner is
    // not enough.
    if (entries_ != nullptr) {
        bool listed = false;
        for (const QString& entry : *entries_) {
            if (entry.compare(id, Qt::CaseInsensitive) == 0 && entry != kSeparatorEntry) {
                listed = true;
                break;
            }
        }
        if (!listed) ToolbarError::ElementNotFound(id);
    }
    // An entry may name a tool the owner does not have, so the result is tested for listed IDs
    // too.
    Tool* tool = owner_->Find(id);
    if (tool == nullptr) ToolbarError::ElementNotFound(id);
    return *tool;
}

// Asks Item and turns its error into false, so both agree on what belongs to the collection.
bool ToolCollection::Contains(const QString& id) const {
    try {
        Item(id);
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

// For a menu only the entries are searched, not the owner, so an entry has a position even when no
// tool answers to it.
std::int16_t ToolCollection::Index(const QString& id) const {
    std::int16_t position = 0;
    if (entries_ == nullptr) {
        for (std::int16_t i = 0; i < owner_->ToolCount(); ++i) {
            ++position;
            if (owner_->ToolAt(i).ID().compare(id, Qt::CaseInsensitive) == 0) return position;
        }
    } else {
        for (const QString& entry : *entries_) {
            // Separators take no position: with the entries Open, separator, Save, the tool Save
            // is number 2.
            if (entry == kSeparatorEntry) continue;
            ++position;
            if (entry.compare(id, Qt::CaseInsensitive) == 0) return position;
        }
    }
    ToolbarError::ElementNotFound(id);
}

// Skips separators as Index does, so the last tool's Index equals Count.
std::int16_t ToolCollection::Count() const {
    if (entries_ == nullptr) return owner_->ToolCount();
    std::int16_t count = 0;
    for (const QString& entry : *entries_) {
        if (entry != kSeparatorEntry) ++count;
    }
    return count;
}

// ---- ToolComboBox ----

const QString& ToolComboBox::Text() const { return tool_.d_.Text; }

void ToolComboBox::SetText(const QString& text) {
    ToolDefinition& d = tool_.d_;
    // The match is exact, including letter case, and gives -1 when there is none. The cast relies
    // on the list holding at most kToolListLimit entries, as AddItem and ReplaceList enforce.
    const auto index = static_cast<std::int16_t>(d.Items.indexOf(text));
    // The position is compared too: with two equal entries and the second chosen, the same text
    // moves the choice to the first.
    if (d.Text == text && d.ListIndex == index) return;
    d.Text = text;
    d.ListIndex = index;
    tool_.Changed();
}

std::int16_t ToolComboBox::ListIndex() const { return tool_.d_.ListIndex; }

void ToolComboBox::SetListIndex(std::int16_t index) {
    ToolDefinition& d = tool_.d_;
    // With an empty list only -1 is accepted.
    if (index < -1 || index >= d.Items.size()) ToolbarError::InvalidValue();
    const QString text = index == -1 ? QString() : d.Items[index];
    if (d.ListIndex == index && d.Text == text) return;
    d.ListIndex = index;
    d.Text = text;
    tool_.Changed();
}

std::int16_t ToolComboBox::ListCount() const {
    return static_cast<std::int16_t>(tool_.d_.Items.size());
}

// Unlike SetListIndex, -1 is refused here, since there is no entry to return.
QString ToolComboBox::List(std::int16_t index) const {
    const QStringList& items = tool_.d_.Items;
    if (index < 0 || index >= items.size()) ToolbarError::InvalidIndex();
    return items[index];
}

const QStringList& ToolComboBox::Items() const { return tool_.d_.Items; }

void ToolComboBox::Clear() {
    ToolDefinition& d = tool_.d_;
    if (d.Items.isEmpty() && d.Text.isEmpty() && d.ListIndex == -1) return;
    d.Items.clear();
    d.Text.clear();
    d.ListIndex = -1;
    tool_.Changed();
}

// Appending moves no entry, so ListIndex stays right. An item equal to the shown text does not
// become the chosen one.
void ToolComboBox::AddItem(const QString& item) {
    ToolDefinition& d = tool_.d_;
    if (d.Items.size() >= kToolListLimit) ToolbarError::InvalidValue();
    d.Items.append(item);
    tool_.Changed();
}

void ToolComboBox::ReplaceList(const QStringList& items, std::int16_t index) {
    ToolDefinition& d = tool_.d_;
    // All checks come before the first write, so a refused call leaves the tool as it was.
    if (items.size() > kToolListLimit || index < -1 || index >= items.size()) ToolbarError::InvalidValue();
    const QString text = index == -1 ? QString() : items[index];
    if (d.Items == items && d.ListIndex == index && d.Text == text) return;
    d.Items = items;
    d.ListIndex = index;
    d.Text = text;
    // One notice covers the list, the choice and the text together.
    tool_.Changed();
}

// ---- ToolEdit ----

const QString& ToolEdit::Text() const { return tool_.d_.Text; }

void ToolEdit::SetText(const QString& text) {
    if (tool_.d_.Text == text) return;
    tool_.d_.Text = text;
    tool_.Changed();
}

// ---- ToolMenu ----

ToolCollection ToolMenu::Tools() const { return ToolCollection(tool_.owner_, &tool_.d_.Entries); }

const QStringList& ToolMenu::Entries() const { return tool_.d_.Entries; }

// ---- Tool ----

Tool::Tool(const ToolOwner& owner, ToolDefinition definition) : owner_(owner), d_(std::move(definition)) {
    // The definition is brought into line with its kind directly, without Changed: members of
    // other kinds are emptied and the combo box invariant is set up.
    if (d_.Kind != ToolKind::ComboBox) {
        d_.Items.clear();
        d_.ListIndex = -1;
    } else if (d_.ListIndex >= 0 && d_.ListIndex < d_.Items.size()) {
        d_.Text = d_.Items[d_.ListIndex];
    } else {
        // As SetText: a text that is an entry chooses that entry.
        d_.ListIndex = static_cast<std::int16_t>(d_.Items.indexOf(d_.Text));
    }
    if (d_.Kind != ToolKind::Menu) d_.Entries.clear();
    // Any other state becomes 0 here, where SetState would raise an error.
    if (d_.State != 0 && d_.State != 1) d_.State = 0;
}

void Tool::Changed() { owner_.ToolChanged(d_.ID); }

void Tool::SetEnabled(bool enabled) {
    if (d_.Enabled == enabled) return;
    d_.Enabled = enabled;
    Changed();
}

// The comparison means that releasing a group gives notice only for members that were down.
void Tool::PutState(std::int16_t state) {
    if (d_.State == state) return;
    d_.State = state;
    Changed();
}

void Tool::SetState(std::int16_t state) {
    if (state != 0 && state != 1) ToolbarError::InvalidValue();
    if (state == 1) {
        // The mates go up before this tool goes down, so no notice is sent while two of the set
        // are down. Setting 0 touches this tool alone and does not consult AllowAllUp.
        for (Tool* mate : owner_.GroupMates(*this)) mate->PutState(0);
    }
    PutState(state);
}

void Tool::SetCaption(const QString& caption) {
    if (d_.Caption == caption) return;
    d_.Caption = caption;
    Changed();
}

void Tool::SetPicture(const ToolPicture& picture) {
    if (d_.Picture == picture) return;
    d_.Picture = picture;
    Changed();
}

// Every tool contains all three parts whatever its kind, so this check is what keeps a caller from
// using the wrong one.
ToolComboBox& Tool::ComboBox() {
    if (d_.Kind != ToolKind::ComboBox) ToolbarError::NotSupported();
    return combo_;
}

const ToolComboBox& Tool::ComboBox() const {
    if (d_.Kind != ToolKind::ComboBox) ToolbarError::NotSupported();
    return combo_;
}

ToolEdit& Tool::Edit() {
    if (d_.Kind != ToolKind::Edit) ToolbarError::NotSupported();
    return edit_;
}

const ToolEdit& Tool::Edit() const {
    if (d_.Kind != ToolKind::Edit) ToolbarError::NotSupported();
    return edit_;
}

ToolMenu& Tool::Menu() {
    if (d_.Kind != ToolKind::Menu) ToolbarError::NotSupported();
    return menu_;
}

const ToolMenu& Tool::Menu() const {
    if (d_.Kind != ToolKind::Menu) ToolbarError::NotSupported();
    return menu_;
}

bool Tool::InExclusiveGroup() const { return !owner_.GroupMates(*this).empty(); }
