#pragma once

#include "platform/controls/ToolbarModel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;

// Shows a toolbar model on a main window: the menu bar, dockable toolbars
// with their buttons, drop-down buttons, combo and edit boxes, the menus
// that drop down or pop up. It redraws what the model changes and hands the
// user's input to the model, which raises the events.
//
// The widgets are made when they are first needed: when the event loop
// first runs, when the window is about to be shown, or when one of them is
// asked for, whichever comes first. Until then the model alone holds the
// tools, so a start-up that changes the arrangement and the tools many times
// over builds the widgets once, from what it left.
class ToolbarView : public QObject {
    Q_OBJECT
public:
    ToolbarView(ToolbarModel& model, QMainWindow& window);
    ~ToolbarView() override;

    // The widgets of a tool, a menu tool and a bar (nullptr when none);
    // they are built first if they have not been yet.
    QAction* Action(const QString& id);
    QMenu* Menu(const QString& menuId);
    QToolBar* Bar(const QString& name);
    QMenuBar* MenuBar();

    // Whether the widgets have been built.
    bool Built() const { return built_; }
    // Builds the widgets unless they have been built.
    void EnsureBuilt();
    // Builds everything anew from the model.
    void Rebuild();

    // The user's input from the widgets of the boxes and drop-down buttons.
    void WireCombo(QComboBox* box, const QString& id);
    void WireEdit(QLineEdit* edit, const QString& id);
    void DropDown(const QString& id, QWidget* button);
    void SyncBox(QWidget* box, const Tool& tool);
    bool Syncing() const { return syncing_; }
    // Whether the model is handling the user's input now: the boxes may
    // not show yet what it has changed.
    bool InUserInput() const { return inUserInput_; }
    // Shows the tool's members as the model holds them (nothing for an ID
    // the view does not show).
    void SyncTool(const QString& id);
    // Hands the user's input to the model. The commands it runs may write
    // tools many times over: each tool they change is shown once, when the
    // input has been handled (or earlier, when the event loop runs
    // meanwhile); a program write outside the user's input is shown at once.
    void UserInput(const std::function<void()>& input);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnModelChanged(const ToolbarChange& change);
    void ToolChanged(const QString& id);
    void ShowChangedTools();
    void SyncBar(const ToolBar& bar);
    void SyncRedraw();
    void ShowPopup(Tool& menu, float x, float y);
    void RecordPlacements();
    ToolBarPlacement PlacementOf(QToolBar* bar) const;
    void Clear();
    QAction* MakeAction(const Tool& tool);
    QMenu* MakeMenu(const QString& id);
    void AddEntries(QWidget* container, const QStringList& entries);
    void BuildBars();

    ToolbarModel& model_;
    QMainWindow& window_;
    // What an action shows of its tool: set again only when it changes.
    struct ShownTool {
        bool known = false;
        QString caption;
        QString tip;
        ToolPicture picture;
    };

    QHash<QString, QAction*> actions_;  // case-folded ID -> the tool's action
    QHash<QString, QAction*> actionsById_;  // the ID as defined -> the tool's action
    QHash<QAction*, ShownTool> shown_;
    QHash<QString, QMenu*> menus_;      // case-folded ID -> the menu of a menu tool
    QHash<QString, QToolBar*> bars_;    // case-folded name -> toolbar
    QPointer<QMenuBar> menuBar_;
    bool built_ = false;                 // the widgets have been built
    QStringList building_;               // menus being built, against loops
    bool syncing_ = false;               // the view itself is changing widgets
    bool inDropDown_ = false;            // a drop-down button's event is running
    bool inUserInput_ = false;           // the model handles the user's input
    bool showPosted_ = false;            // the event loop will show the changed tools
    QStringList changedTools_;           // changed during the user's input, in order
    QSet<QString> changedToolSet_;
};
