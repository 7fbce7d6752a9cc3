#pragma once

#include "platform/controls/ToolbarTool.h"

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

class ToolbarModel;

// Where the user left a bar.
struct ToolBarPlacement {
    std::int32_t DockingState = DockingState::Top;
    std::int32_t DockRow = 0;
    std::int32_t FloatingLeft = 0;
    std::int32_t FloatingTop = 0;
    std::int32_t FloatingWidth = 0;
    std::int32_t FloatingHeight = 0;
};

// One bar: the menu bar or a toolbar. Writing a member raises no event.
class ToolBar {
public:
    ToolBar(ToolbarModel& model, ToolBarDefinition definition)
        : model_(model), d_(std::move(definition)) {}
    ToolBar(const ToolBar&) = delete;
    ToolBar& operator=(const ToolBar&) = delete;

    const QString& Name() const { return d_.Name; }
    const QStringList& Entries() const { return d_.Entries; }
    bool IsMenuBar() const { return d_.IsMenuBar; }

    bool Visible() const { return d_.Visible; }
    void SetVisible(bool visible);

    std::int32_t DockingState() const { return d_.DockingState; }
    std::int32_t DockRow() const { return d_.DockRow; }
    std::int32_t FloatingLeft() const { return d_.FloatingLeft; }
    std::int32_t FloatingTop() const { return d_.FloatingTop; }
    std::int32_t FloatingWidth() const { return d_.FloatingWidth; }
    std::int32_t FloatingHeight() const { return d_.FloatingHeight; }

    const ToolBarDefinition& Definition() const { return d_; }

    // Records where the bar is (the view's record; no event).
    void SetPlacement(const ToolBarPlacement& placement);

private:
    friend class ToolbarModel;
    ToolbarModel& model_;
    ToolBarDefinition d_;
};

// The bars of the control by name (matched without regard to letter case).
class ToolBarCollection {
public:
    explicit ToolBarCollection(ToolbarModel& model) : model_(&model) {}
    ToolBar& Item(const QString& name) const;
    std::int16_t Count() const;
    ToolBar& At(std::int16_t position) const;  // 0-based, in the order the bars were added

private:
    ToolbarModel* model_;
};

// The events the control raises to the program, only on the user's actions.
struct ToolbarEvents {
    // A click on a tool or a menu item, or a menu opened. A state button has
    // already changed its State (and released the rest of its group).
    std::function<void(Tool&)> ToolClick;
    // The arrow of a drop-down button, with the screen position under it.
    std::function<void(Tool&, float x, float y)> ToolDropDown;
    // The list of a combo box closed on a choice (already shown as its text).
    std::function<void(Tool&)> ComboCloseUp;
    // A key went down in a combo or edit box (Windows key codes; shift 1,
    // ctrl 2, alt 4).
    std::function<void(Tool&, std::int16_t keyCode, std::int16_t shift)> ToolKeyDown;
    // The user changed the text of a combo or edit box, by a key or without
    // one (a paste from the box's menu or with the middle button, a drop, an
    // undo); the tool already holds the new text.
    std::function<void(Tool&)> ToolChange;
    // A combo or edit box lost the keyboard focus.
    std::function<void(Tool&)> ToolLostFocus;
    // The user changed the bars (ToolBarModifiedCode).
    std::function<void(std::int32_t code)> ToolBarModified;
};

// What changed, for the view.
struct ToolbarChange {
    enum class What { Tool, Bar, Structure, Redraw };
    What what;
    QString name;  // the tool's ID or the bar's name
};

// The toolbar control that holds every menu, the context menu and the
// toolbars of the main window: tools by ID, bars by name, and the events of
// the user's actions. Writing a member never raises an event; the User...
// methods, which the view calls on the user's input, do.
//
// References to tools and bars stay valid until the next SetLayout,
// LoadLayout or Clear.
class ToolbarModel final : public ToolOwner {
public:
    ToolbarModel() = default;
    ToolbarModel(const ToolbarModel&) = delete;
    ToolbarModel& operator=(const ToolbarModel&) = delete;

    ToolCollection Tools() { return ToolCollection(*this, nullptr); }
    ToolBarCollection ToolBars() { return ToolBarCollection(*this); }

    // False suspends the repainting of all bars; True repaints them.
    bool RedrawTools() const { return redrawTools_; }
    void SetRedrawTools(bool redraw);

    // Shows a menu tool as a popup at (x, y) and returns when it has closed;
    // a chosen item has then raised its own ToolClick.
    void PopupMenu(const QString& menuId, float x, float y);

    // Runs a program command that writes many tools, some many times (the
    // Open command clears the selection, reads the layout and sets every
    // property tool): the view shows each tool it changed once, as the
    // command left it, and not every step on the way. Each change is still
    // notified as it is made. Without a view the command just runs.
    void RunAsOneChange(const std::function<void()>& command);

    // Building. A second tool with the same ID (in any letter case) or a
    // second bar of the same name is an error.
    Tool& AddTool(const ToolDefinition& definition);
    ToolBar& AddToolBar(const ToolBarDefinition& definition);
    void Clear();

    // The whole arrangement, and replacing it. A layout whose tools or bars
    // do not fit together is refused (RuntimeError) and changes nothing.
    ToolbarLayout Layout() const;
    void SetLayout(const ToolbarLayout& layout);

    // Saves the arrangement to our toolbar layout file, or loads it. A load
    // takes the bars, their places and tools, the tools in their order, the
    // menus' entries and the boxes' widths from the file; a tool the control
    // holds already keeps what the program has put into it (caption, tip,
    // picture, state, enabled, text, list), which the file holds only as it
    // was when it was saved.
    void SaveLayout(const QString& path);
    void LoadLayout(const QString& path);

    // The user's actions. Each ignores a disabled tool, except the loss of
    // the focus, which may come after the program has disabled the tool.
    void UserClick(const QString& id);
    void UserDropDown(const QString& id, float x, float y);
    void UserChooseItem(const QString& id, std::int16_t index);
    void UserEditText(const QString& id, const QString& text);
    void UserKeyDown(const QString& id, std::int16_t keyCode, std::int16_t shift);
    void UserLeaveTool(const QString& id);
    void UserSetBarVisible(const QString& name, bool visible);
    void UserPlaceBar(const QString& name, const ToolBarPlacement& placement);

    ToolbarEvents events;

    // The view's hooks.
    std::function<void(const ToolbarChange&)> changed;
    std::function<void(Tool& menu, float x, float y)> popupRequested;
    // Asked before the arrangement is read for saving, so the view can
    // record where the user left the bars.
    std::function<void()> aboutToSave;
    // Runs the command given to RunAsOneChange.
    std::function<void(const std::function<void()>& command)> runAsOneChange;
    // The view's record of the placement of its bars.
    QByteArray ViewState;

private:
    friend class ToolBar;
    friend class ToolBarCollection;

    Tool* Find(const QString& id) const override;
    std::int16_t ToolCount() const override;
    Tool& ToolAt(std::int16_t position) const override;
    std::vector<Tool*> GroupMates(const Tool& tool) const override;
    void ToolChanged(const QString& id) const override;
    ToolBar* FindBar(const QString& name) const;
    void Notify(ToolbarChange::What what, const QString& name) const;

    std::vector<std::unique_ptr<Tool>> tools_;
    QHash<QString, Tool*> byId_;       // case-folded ID -> tool
    QHash<QString, Tool*> byExactId_;  // ID as defined -> tool
    std::vector<std::unique_ptr<ToolBar>> bars_;
    bool redrawTools_ = true;
};
