#pragma once

#include "platform/controls/ToolbarTypes.h"

#include <QVariant>

#include <cstdint>

#include <vector>

class Tool;

// What a tool and a tool collection need of the control that holds them.
class ToolOwner {
public:
    // The tool of that ID (without regard to letter case), or nullptr.
    virtual Tool* Find(const QString& id) const = 0;
    // Every tool of the control, in the order they were added.
    virtual std::int16_t ToolCount() const = 0;
    virtual Tool& ToolAt(std::int16_t position) const = 0;  // 0-based
    // The state buttons of the tool's group other than the tool itself.
    virtual std::vector<Tool*> GroupMates(const Tool& tool) const = 0;
    // A member of the tool changed: the view must show it.
    virtual void ToolChanged(const QString& id) const = 0;

protected:
    ~ToolOwner() = default;
};

// A caption as plain text: without its access key ("開く(&O)..." gives
// "開く...") and without any other "&".
QString PlainCaption(const QString& caption);

// The errors the toolbar control raises (RuntimeError with the control's
// own number and description).
namespace ToolbarError {
[[noreturn]] void ElementNotFound(const QString& key);  // no tool or bar of that name
[[noreturn]] void InvalidValue();                       // a member given a value it cannot take
[[noreturn]] void InvalidIndex();                       // a list position out of range
[[noreturn]] void NotSupported();                       // a member the tool's kind lacks
}  // namespace ToolbarError

// The tools of the control, or of one menu. IDs are matched without regard
// to letter case; an unknown ID is an error.
class ToolCollection {
public:
    ToolCollection(const ToolOwner& owner, const QStringList* entries)
        : owner_(&owner), entries_(entries) {}

    Tool& Item(const QString& id) const;
    bool Contains(const QString& id) const;
    // The tool's position in this collection, counting from 1.
    std::int16_t Index(const QString& id) const;
    std::int16_t Count() const;

private:
    const ToolOwner* owner_;
    const QStringList* entries_;  // nullptr: every tool of the control
};

// The most entries a combo box's list holds: it is counted in 16 bits.
inline constexpr qsizetype kToolListLimit = 32767;

// The combo part of a combo box tool. Invariant: ListIndex is -1 or the
// position of an entry whose text is Text.
class ToolComboBox {
public:
    const QString& Text() const;
    // Shows the text; the chosen entry becomes the first entry equal to it, or none.
    void SetText(const QString& text);
    std::int16_t ListIndex() const;
    // Chooses entry `index` and shows its text; -1 chooses none and shows "".
    void SetListIndex(std::int16_t index);
    std::int16_t ListCount() const;
    QString List(std::int16_t index) const;
    const QStringList& Items() const;
    // Empties the list and the text.
    void Clear();
    void AddItem(const QString& item);
    // The whole list at once, with entry `index` chosen (-1: none, text ""):
    // what Clear, an AddItem for each entry and SetListIndex give.
    void ReplaceList(const QStringList& items, std::int16_t index);

private:
    friend class Tool;
    explicit ToolComboBox(Tool& tool) : tool_(tool) {}
    Tool& tool_;
};

// The edit part of an edit box tool.
class ToolEdit {
public:
    const QString& Text() const;
    void SetText(const QString& text);

private:
    friend class Tool;
    explicit ToolEdit(Tool& tool) : tool_(tool) {}
    Tool& tool_;
};

// The menu part of a menu tool: its items are tools.
class ToolMenu {
public:
    ToolCollection Tools() const;
    const QStringList& Entries() const;

private:
    friend class Tool;
    explicit ToolMenu(Tool& tool) : tool_(tool) {}
    Tool& tool_;
};

// One tool. It has one Enabled and one State wherever it is placed. Writing
// a member raises no event; it only tells the view to show the change, and
// only when the member changes.
class Tool {
public:
    Tool(const ToolOwner& owner, ToolDefinition definition);
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    const QString& ID() const { return d_.ID; }
    ToolKind Kind() const { return d_.Kind; }
    const QString& Tip() const { return d_.Tip; }
    const QString& Category() const { return d_.Category; }
    const QString& Group() const { return d_.Group; }
    bool AllowAllUp() const { return d_.AllowAllUp; }
    std::int32_t Width() const { return d_.Width; }

    bool Enabled() const { return d_.Enabled; }
    void SetEnabled(bool enabled);

    // 0 up, 1 down. Putting a state button of an exclusive set down releases
    // the other members of the set.
    std::int16_t State() const { return d_.State; }
    void SetState(std::int16_t state);

    const QString& Caption() const { return d_.Caption; }
    void SetCaption(const QString& caption);

    const ToolPicture& Picture() const { return d_.Picture; }
    void SetPicture(const ToolPicture& picture);

    // A value the program keeps with the tool.
    const QVariant& Tag() const { return tag_; }
    void SetTag(const QVariant& tag) { tag_ = tag; }

    // The parts of the kinds; asking a tool for a part its kind lacks is an error.
    ToolComboBox& ComboBox();
    const ToolComboBox& ComboBox() const;
    ToolEdit& Edit();
    const ToolEdit& Edit() const;
    ToolMenu& Menu();
    const ToolMenu& Menu() const;

    // True when the tool is a state button that shares its group with others.
    bool InExclusiveGroup() const;

    const ToolDefinition& Definition() const { return d_; }

private:
    friend class ToolComboBox;
    friend class ToolEdit;
    friend class ToolMenu;
    friend class ToolbarModel;

    void Changed();
    // Sets the state without releasing the rest of the group.
    void PutState(std::int16_t state);

    const ToolOwner& owner_;
    ToolDefinition d_;
    QVariant tag_;
    ToolComboBox combo_{*this};
    ToolEdit edit_{*this};
    ToolMenu menu_{*this};
};
