#pragma once

#include "common/CoordinateConversion.h"
#include "common/Errors.h"
#include "common/ToolValueCheck.h"
#include "platform/controls/LayoutFieldModel.h"
#include "properties/PropToolCache.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct EditorContext;
class Tool;
class ToolComboBox;

// The protocol every property tool of the toolbars follows. Each tool has
// one procedure, `Ctl` + tool kind + property, that takes a mode and the
// selected fields (in z-order, as GetTrgField lists them) and returns false
// only after an unexpected error, reported under its own name:
//   1 disables the tool, clears what it shows and empties its cache entry;
//   2 enables it and shows the value every listed field shares (mode 2
//     needs at least one field), or the blank look and an empty entry when
//     they differ;
//   3 validates the value the user left in the tool and, when it is valid
//     and differs from the cache entry, writes it into every listed field,
//     shows the fields again and keeps it in the entry; otherwise it puts
//     the entry back into the tool. A refused value is no failure.
// Any other mode does nothing. Every write of a tool's text, list position,
// state or picture happens inside a ToolWriteScope.
namespace ToolMode {
inline constexpr std::uint8_t Disable = 1;
inline constexpr std::uint8_t Show = 2;
inline constexpr std::uint8_t Apply = 3;
}  // namespace ToolMode

// A property-tool procedure.
using PropertyTool = bool (*)(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// Holds ToolUpdateState at 2 while the program writes tool values, so the
// toolbar's events on those writes start no command, and sets it to 1 on
// every way out, a failure included: a failed tool never leaves the toolbar
// deaf.
class ToolWriteScope {
public:
    explicit ToolWriteScope(EditorContext& ctx);
    ~ToolWriteScope();
    ToolWriteScope(const ToolWriteScope&) = delete;
    ToolWriteScope& operator=(const ToolWriteScope&) = delete;

private:
    EditorContext& ctx_;
};

// Whether the toolbar is idle (ToolUpdateState 1). A tool's mode 3 reads
// the value the user left in it only then: while the program itself writes
// tool values (2), or before the first layout is set up (0), the value is
// not the user's and mode 3 does nothing.
bool ToolbarIdle(EditorContext& ctx);

// The re-entry guard that the alignment buttons and the two arrow buttons
// share (ToggleGroupBusy): entering sets it; a call that finds it set clears
// it and must do nothing (Entered() is false). The guard is released on
// every way out, a failure included, so a failed call never makes the next
// one do nothing.
class ToggleGroupScope {
public:
    explicit ToggleGroupScope(EditorContext& ctx);
    ~ToggleGroupScope();
    ToggleGroupScope(const ToggleGroupScope&) = delete;
    ToggleGroupScope& operator=(const ToggleGroupScope&) = delete;

    bool Entered() const { return entered_; }

private:
    EditorContext& ctx_;
    bool entered_;
};

// The tool of that ID; a missing tool is the toolbar's error.
Tool& ToolbarTool(EditorContext& ctx, const QString& id);

// The value of one member that every listed field shares, read in list
// order and given up at the first field that differs; nothing for a mixed
// selection. An empty list is the runtime's subscript error.
template <class T, class Read>
std::optional<T> CommonMember(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, Read read);

// The text of a combo box or an edit box, and writing it (inside a
// ToolWriteScope). A combo box shows its first entry equal to the text.
const QString& ToolText(EditorContext& ctx, const QString& id);
void SetToolText(EditorContext& ctx, const QString& id, const QString& text);

// Mode 1 of a combo or edit box: disabled, empty, its cache entry empty.
void DisableTextTool(EditorContext& ctx, const QString& id, std::int16_t entry);

// Mode 2 of an edit box, or of a combo that takes any text, after the tool
// is enabled: the text every listed field shares (a combo chooses its first
// entry equal to it) kept in the cache entry, or, for a mixed selection
// (nothing), the empty text and an empty entry.
void ShowCommonText(EditorContext& ctx, const QString& id, std::int16_t entry, const std::optional<QString>& common);

// Such a tool puts back what its cache entry holds: that text, or the empty
// text for an empty entry (inside a ToolWriteScope).
void ShowEntryText(EditorContext& ctx, const QString& id, const std::optional<PropToolValue>& entry);

// A list combo puts back what its cache entry holds: the entry of that
// list index, or the empty text for an empty entry.
void ShowListEntry(ToolComboBox& combo, const std::optional<PropToolValue>& entry);

// The end of mode 3 of a text tool (an edit box, or a combo that takes any
// text), once the typed text is checked: a valid text that differs from the
// cache entry is shown in the tool, `beforeWrite` runs, the text goes into
// `member` of every listed field, the fields are shown again, selected, and
// the text is kept in the entry; anything else puts the entry back.
void CommitText(EditorContext& ctx, const QString& id, std::int16_t entry, const std::vector<std::int16_t>& fieldNos,
                bool valid, const QString& text, QString LayoutFieldModel::*member,
                const std::function<void()>& beforeWrite = {});

// Mode 2 of a list-only combo whose list index is the property's value,
// after the tool is enabled: the index every listed field shares chosen and
// kept in the cache entry, or, for a mixed selection (nothing), the empty
// text and an empty entry.
void ShowCommonListIndex(EditorContext& ctx, const QString& id, std::int16_t entry,
                         std::optional<std::int16_t> common);

// Mode 3 of such a combo, only while the toolbar is idle: the typed text
// must be an entry of the list. An entry whose index differs from the cache
// entry is chosen, `write` gives every listed field the property of that
// index, the fields are shown again, selected, and the index is kept;
// anything else puts the cache entry back into the combo.
void ApplyListIndex(EditorContext& ctx, const QString& id, std::int16_t entry,
                    const std::vector<std::int16_t>& fieldNos,
                    const std::function<void(LayoutFieldModel&, std::int16_t)>& write);

// Mode 1 of a toggle button: disabled, up (State 0), its cache entry
// empty.
void DisableToggleTool(EditorContext& ctx, const QString& id, std::int16_t entry);

// Mode 2 of a toggle button, after it is enabled: down when the flag every
// listed field shares is set, up otherwise; the shared flag kept in the
// cache entry, or, for a mixed selection (nothing), an empty entry.
void ShowCommonToggle(EditorContext& ctx, const QString& id, std::int16_t entry, std::optional<bool> common);

// Mode 1 and the mixed look of a drop-down menu tool: the display button
// shows the picture of "ID_Different".
void ShowDifferentPicture(EditorContext& ctx, const QString& displayId);

// Mode 1 of a drop-down menu tool: the menu `menuId` disabled, the display
// button showing the picture of "ID_Different", the cache entry emptied.
void DisableMenuTool(EditorContext& ctx, const QString& menuId, const QString& displayId, std::int16_t entry);

// An item of a drop-down menu shown as the tool's value (inside a
// ToolWriteScope): the item down, its picture on the display button.
void ShowChosenItem(EditorContext& ctx, const QString& displayId, const QString& itemId);

// Only the item's picture on the display button, the item states left as
// the toolbar has them (inside a ToolWriteScope).
void ShowItemPicture(EditorContext& ctx, const QString& displayId, const QString& itemId);

// The item at `position` (from 1) of the drop-down menu `menuId` of the
// design layout; another position or menu is the runtime's subscript error.
const QString& MenuItemAt(const QString& menuId, std::int16_t position);

// The validation request of a list combo and of a drop-down menu tool: a
// value is required and must be an entry of the list (or an item of the
// menu); the main window owns the messages.
ComboCheckInfo ListOnlyRequest(EditorContext& ctx);

// Mode 3 of a drop-down menu tool: the position of the clicked item
// `itemId` in its menu as CheckHitCombo counts it (from 1; the stamp shapes
// from 0), validated through the item's caption as a list-only value;
// nothing when no item was clicked yet or the value is refused. An item
// that is not in the menu is the toolbar's error.
std::optional<std::int16_t> ChosenMenuItem(EditorContext& ctx, const QString& menuId, const QString& itemId);

// The listed fields' show positions (GetShowPos), taken before a tool
// writes them so that ShowField can show them again where they were.
std::vector<FieldShowPos> ShowPositionsOf(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos);

// The element of field n; a field that is not loaded is the control
// array's error.
const LayoutFieldModel& FieldElement(EditorContext& ctx, std::int16_t n);

template <class T, class Read>
std::optional<T> CommonMember(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, Read read) {
    if (fieldNos.empty()) Raise(VbError::SubscriptOutOfRange);
    const T first = read(FieldElement(ctx, fieldNos.front()));
    for (std::size_t i = 1; i < fieldNos.size(); ++i) {
        if (read(FieldElement(ctx, fieldNos[i])) != first) return std::nullopt;
    }
    return first;
}
