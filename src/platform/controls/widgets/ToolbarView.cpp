#include "platform/controls/widgets/ToolbarView.h"

#include "platform/controls/widgets/InputCodes.h"
#include "platform/controls/widgets/ToolPictures.h"
#include "platform/controls/widgets/TypedComboBox.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace {

QString Key(const QString& id) { return id.toCaseFolded(); }

constexpr int kDefaultBoxWidth = 100;
// The caption and tip a box shows its tool's by (its tip and placeholder).
constexpr const char* kShownCaption = "velmoraShownCaption";
constexpr const char* kShownTip = "velmoraShownTip";
// Bars show their pictures at the size of a classic toolbar.
constexpr int kBarIconSize = 16;

// A drop-down button shows its picture, or its caption while it has none.
void StyleDropDownButton(QToolButton* button, const QAction* action) {
    button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
}

// Keys and the loss of focus in a combo or edit box. The events may apply
// what the box holds, or refuse it: afterwards the box shows the model's
// value again, which the model does not announce when it kept its value.
// An editable combo box takes the keys and the focus itself (it is its line
// edit's focus proxy), so it is the combo box that is watched.
class BoxInput : public QObject {
public:
    BoxInput(ToolbarView& view, ToolbarModel& model, QString id, QComboBox* combo, QObject* parent)
        : QObject(parent), view_(view), model_(model), id_(std::move(id)), combo_(combo) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const std::int16_t code = VirtualKeyCode(key->key());
            TakeShownText();
            view_.UserInput([&] { model_.UserKeyDown(id_, code, ShiftMaskOf(key->modifiers())); });
            view_.SyncTool(id_);
            // The model steps a combo's list on the arrow keys itself, and
            // Enter is the program's (it marks the edit, or applies it): the
            // box must not act on them again.
            if (combo_ != nullptr && (code == 38 || code == 40 || code == 13)) return true;
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                TakeShownText();
                view_.UserInput([&] { model_.UserLeaveTool(id_); });
                view_.SyncTool(id_);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The model takes the text the user sees before the key or the loss of
    // focus is handled, should the box show one it did not announce. Not
    // while a command the user started runs (it may move the focus): the
    // box may not show yet what it wrote.
    void TakeShownText() {
        if (combo_ == nullptr || view_.Syncing() || view_.InUserInput() || !combo_->isEnabled()) return;
        model_.UserEditText(id_, combo_->currentText());
    }

    ToolbarView& view_;
    ToolbarModel& model_;
    QString id_;
    QComboBox* combo_;
};

// A combo or edit box tool: one box in every bar or menu that holds it.
class BoxAction : public QWidgetAction {
public:
    BoxAction(ToolbarView& view, ToolbarModel& model, const Tool& tool)
        : QWidgetAction(&view), view_(view), model_(model), id_(tool.ID()),
          combo_(tool.Kind() == ToolKind::ComboBox),
          width_(tool.Width() > 0 ? tool.Width() : kDefaultBoxWidth) {}

    QList<QWidget*> Boxes() const { return createdWidgets(); }

protected:
    QWidget* createWidget(QWidget* parent) override {
        QWidget* box = nullptr;
        if (combo_) {
            auto* combo = new QComboBox(parent);
            view_.WireCombo(combo, id_);
            box = combo;
        } else {
            auto* edit = new QLineEdit(parent);
            view_.WireEdit(edit, id_);
            box = edit;
        }
        box->setMinimumWidth(width_);
        box->setMaximumWidth(width_);
        if (const ToolCollection tools = model_.Tools(); tools.Contains(id_)) {
            view_.SyncBox(box, tools.Item(id_));
        }
        return box;
    }

private:
    ToolbarView& view_;
    ToolbarModel& model_;
    QString id_;
    bool combo_;
    int width_;
};

// A drop-down button: on a bar, the button and its arrow; in a menu, an item.
class DropDownAction : public QWidgetAction {
public:
    DropDownAction(ToolbarView& view, QString id)
        : QWidgetAction(&view), view_(view), id_(std::move(id)) {}

protected:
    QWidget* createWidget(QWidget* parent) override {
        if (qobject_cast<QToolBar*>(parent) == nullptr) return nullptr;
        auto* widget = new QWidget(parent);
        auto* layout = new QHBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* button = new QToolButton(widget);
        button->setDefaultAction(this);
        button->setAutoRaise(true);
        button->setIconSize(static_cast<QToolBar*>(parent)->iconSize());
        StyleDropDownButton(button, this);
        QObject::connect(this, &QAction::changed, button, [this, button] { StyleDropDownButton(button, this); });
        auto* arrow = new QToolButton(widget);
        arrow->setAutoRaise(true);
        arrow->setArrowType(Qt::DownArrow);
        arrow->setObjectName(QStringLiteral("dropDownArrow"));
        arrow->setEnabled(isEnabled());
        arrow->setMaximumWidth(16);
        layout->addWidget(button);
        layout->addWidget(arrow);
        QObject::connect(this, &QAction::changed, arrow, [this, arrow] { arrow->setEnabled(isEnabled()); });
        QObject::connect(arrow, &QToolButton::clicked, widget,
                         [this, widget] { view_.DropDown(id_, widget); });
        return widget;
    }

private:
    ToolbarView& view_;
    QString id_;
};

Qt::ToolBarArea AreaOf(std::int32_t docking) {
    switch (docking) {
        case DockingState::Bottom: return Qt::BottomToolBarArea;
        case DockingState::Left: return Qt::LeftToolBarArea;
        case DockingState::Right: return Qt::RightToolBarArea;
        default: return Qt::TopToolBarArea;
    }
}

std::int32_t DockingOf(Qt::ToolBarArea area) {
    switch (area) {
        case Qt::BottomToolBarArea: return DockingState::Bottom;
        case Qt::LeftToolBarArea: return DockingState::Left;
        case Qt::RightToolBarArea: return DockingState::Right;
        default: return DockingState::Top;
    }
}

}  // namespace

ToolbarView::ToolbarView(ToolbarModel& model, QMainWindow& window)
    : QObject(&window), model_(model), window_(window) {
    model_.changed = [this](const ToolbarChange& change) { OnModelChanged(change); };
    model_.popupRequested = [this](Tool& menu, float x, float y) { ShowPopup(menu, x, y); };
    model_.aboutToSave = [this] { RecordPlacements(); };
    // A program command is shown as the user's input is: once, at its end.
    model_.runAsOneChange = [this](const std::function<void()>& command) { UserInput(command); };
    window_.installEventFilter(this);
    QMetaObject::invokeMethod(this, [this] { EnsureBuilt(); }, Qt::QueuedConnection);
}

ToolbarView::~ToolbarView() {
    model_.changed = nullptr;
    model_.popupRequested = nullptr;
    model_.aboutToSave = nullptr;
    model_.runAsOneChange = nullptr;
}

QAction* ToolbarView::Action(const QString& id) {
    EnsureBuilt();
    // The model names a changed tool by its ID as defined: found without
    // folding the letter case.
    if (QAction* exact = actionsById_.value(id, nullptr)) return exact;
    return actions_.value(Key(id), nullptr);
}
QMenu* ToolbarView::Menu(const QString& menuId) {
    EnsureBuilt();
    return menus_.value(Key(menuId), nullptr);
}
QToolBar* ToolbarView::Bar(const QString& name) {
    EnsureBuilt();
    return bars_.value(Key(name), nullptr);
}
QMenuBar* ToolbarView::MenuBar() {
    EnsureBuilt();
    return menuBar_;
}

void ToolbarView::EnsureBuilt() {
    if (built_) return;
    Rebuild();
    window_.removeEventFilter(this);  // built once: the window's events need no look
}

bool ToolbarView::eventFilter(QObject* watched, QEvent* event) {
    // The bars take their places in the window before it is laid out to be
    // shown.
    if (watched == &window_ && (event->type() == QEvent::Polish || event->type() == QEvent::Show)) EnsureBuilt();
    return QObject::eventFilter(watched, event);
}

void ToolbarView::UserInput(const std::function<void()>& input) {
    if (inUserInput_) {
        input();
        return;
    }
    // Shown on every way out, a failure included.
    struct Showing {
        ToolbarView& view;
        ~Showing() {
            view.inUserInput_ = false;
            view.ShowChangedTools();
        }
    };
    inUserInput_ = true;
    Showing showing{*this};
    input();
}

void ToolbarView::ShowChangedTools() {
    const QStringList ids = std::exchange(changedTools_, {});
    changedToolSet_.clear();
    for (const QString& id : ids) SyncTool(id);
}

void ToolbarView::ToolChanged(const QString& id) {
    if (!inUserInput_) {
        SyncTool(id);
        return;
    }
    // A command may write one tool many times (a list once per field it
    // shows again): the tool is shown once, as the command left it.
    if (!changedToolSet_.contains(id)) {
        changedToolSet_.insert(id);
        changedTools_ << id;
    }
    // Should the command wait for the user (a message, a dialog), the
    // event loop shows the tools changed so far.
    if (!showPosted_) {
        showPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                showPosted_ = false;
                ShowChangedTools();
            },
            Qt::QueuedConnection);
    }
}

void ToolbarView::OnModelChanged(const ToolbarChange& change) {
    // Widgets not built yet are built from the model as it is then.
    if (!built_) return;
    switch (change.what) {
        case ToolbarChange::What::Tool: ToolChanged(change.name); break;
        case ToolbarChange::What::Bar: SyncBar(model_.ToolBars().Item(change.name)); break;
        case ToolbarChange::What::Structure: Rebuild(); break;
        case ToolbarChange::What::Redraw: SyncRedraw(); break;
    }
}

void ToolbarView::Clear() {
    for (QToolBar* bar : std::as_const(bars_)) {
        // The row breaks go with the bars; a bar still waiting for its
        // deletion must not take the saved place of its successor, which
        // the window finds by name.
        if (window_.toolBarBreak(bar)) window_.removeToolBarBreak(bar);
        window_.removeToolBar(bar);
        bar->setObjectName(QString());
        bar->deleteLater();
    }
    bars_.clear();
    for (QMenu* menu : std::as_const(menus_)) menu->deleteLater();
    menus_.clear();
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        if (it.value()->parent() == this) it.value()->deleteLater();
    }
    actions_.clear();
    actionsById_.clear();
    shown_.clear();
    changedTools_.clear();
    changedToolSet_.clear();
    // The window lets go of its menu bar and deletes it.
    if (menuBar_) window_.setMenuBar(nullptr);
}

void ToolbarView::Rebuild() {
    built_ = true;
    {
        QScopedValueRollback guard(syncing_, true);
        Clear();
        const ToolCollection tools = model_.Tools();
        const ToolbarLayout layout = model_.Layout();
        for (const ToolDefinition& d : layout.Tools) {
            if (d.Kind != ToolKind::Menu) actions_.insert(Key(d.ID), MakeAction(tools.Item(d.ID)));
        }
        for (const ToolDefinition& d : layout.Tools) {
            if (d.Kind == ToolKind::Menu) MakeMenu(d.ID);
        }
        for (const ToolDefinition& d : layout.Tools) {
            if (QAction* action = actions_.value(Key(d.ID), nullptr)) actionsById_.insert(d.ID, action);
        }
        BuildBars();
    }
    const QStringList ids = actions_.keys();
    for (const QString& id : ids) SyncTool(id);
    SyncRedraw();
}

QAction* ToolbarView::MakeAction(const Tool& tool) {
    const QString id = tool.ID();
    QAction* action = nullptr;
    switch (tool.Kind()) {
        case ToolKind::ComboBox:
        case ToolKind::Edit: return new BoxAction(*this, model_, tool);
        case ToolKind::DropDown: action = new DropDownAction(*this, id); break;
        default: action = new QAction(this); break;
    }
    action->setCheckable(tool.Kind() == ToolKind::StateButton);
    connect(action, &QAction::triggered, this, [this, id] {
        if (syncing_) return;
        UserInput([&] { model_.UserClick(id); });
        SyncTool(id);  // the model may have refused the click
    });
    return action;
}

QMenu* ToolbarView::MakeMenu(const QString& id) {
    if (QMenu* made = menus_.value(Key(id), nullptr)) return made;
    if (building_.contains(Key(id))) return nullptr;  // a menu inside itself
    const ToolCollection tools = model_.Tools();
    if (!tools.Contains(id)) return nullptr;
    const Tool& tool = tools.Item(id);
    if (tool.Kind() != ToolKind::Menu) return nullptr;
    building_ << Key(id);
    auto* menu = new QMenu(&window_);
    menus_.insert(Key(id), menu);
    actions_.insert(Key(id), menu->menuAction());
    const QString toolId = tool.ID();
    connect(menu, &QMenu::aboutToShow, this, [this, toolId] {
        if (!syncing_) UserInput([&] { model_.UserClick(toolId); });
    });
    AddEntries(menu, tool.Menu().Entries());
    building_.removeAll(Key(id));
    return menu;
}

void ToolbarView::AddEntries(QWidget* container, const QStringList& entries) {
    for (const QString& entry : entries) {
        if (entry == kSeparatorEntry) {
            auto* separator = new QAction(container);
            separator->setSeparator(true);
            container->addAction(separator);
            continue;
        }
        QAction* action = nullptr;
        if (QMenu* sub = MakeMenu(entry)) {
            action = sub->menuAction();
        } else {
            action = actions_.value(Key(entry), nullptr);
        }
        if (action != nullptr) container->addAction(action);
    }
}

void ToolbarView::BuildBars() {
    std::vector<const ToolBar*> docked;
    const ToolBarCollection bars = model_.ToolBars();
    for (std::int16_t i = 0; i < bars.Count(); ++i) {
        const ToolBar& bar = bars.At(i);
        if (bar.IsMenuBar()) {
            menuBar_ = new QMenuBar(&window_);
            for (const QString& entry : bar.Entries()) {
                if (QMenu* menu = MakeMenu(entry)) menuBar_->addMenu(menu);
            }
            window_.setMenuBar(menuBar_);
            continue;
        }
        docked.push_back(&bar);
    }
    // Each docking area row by row, in the order the bars were added.
    std::stable_sort(docked.begin(), docked.end(), [](const ToolBar* a, const ToolBar* b) {
        return std::pair(a->DockingState(), a->DockRow()) < std::pair(b->DockingState(), b->DockRow());
    });
    std::map<std::int32_t, std::int32_t> lastRow;
    for (const ToolBar* bar : docked) {
        auto* toolBar = new QToolBar(bar->Name(), &window_);
        toolBar->setObjectName(bar->Name());
        toolBar->setIconSize(QSize(kBarIconSize, kBarIconSize));
        AddEntries(toolBar, bar->Entries());
        const Qt::ToolBarArea area = AreaOf(bar->DockingState());
        const auto row = lastRow.find(bar->DockingState());
        if (row != lastRow.end() && row->second != bar->DockRow()) window_.addToolBarBreak(area);
        lastRow[bar->DockingState()] = bar->DockRow();
        window_.addToolBar(area, toolBar);
        bars_.insert(Key(bar->Name()), toolBar);

        const QString name = bar->Name();
        connect(toolBar, &QToolBar::visibilityChanged, this, [this, name](bool visible) {
            if (!syncing_) UserInput([&] { model_.UserSetBarVisible(name, visible); });
        });
        connect(toolBar, &QToolBar::topLevelChanged, this, [this, name, toolBar] {
            if (!syncing_) UserInput([&] { model_.UserPlaceBar(name, PlacementOf(toolBar)); });
        });
    }
    // The exact placement the user left, floating bars included.
    if (!model_.ViewState.isEmpty()) window_.restoreState(model_.ViewState);
    for (const ToolBar* bar : docked) SyncBar(*bar);
    RecordPlacements();
}

void ToolbarView::SyncTool(const QString& id) {
    QAction* action = Action(id);
    const ToolCollection tools = model_.Tools();
    if (action == nullptr || !tools.Contains(id)) return;
    const Tool& tool = tools.Item(id);
    QScopedValueRollback guard(syncing_, true);
    // Only what differs from what the action shows is set: setting a
    // picture, even the same one, makes every widget of the tool lay out
    // and repaint.
    ShownTool& shown = shown_[action];
    if (!shown.known || shown.caption != tool.Caption() || shown.tip != tool.Tip()) {
        action->setText(tool.Caption());
        action->setToolTip(tool.Tip().isEmpty() ? PlainCaption(tool.Caption()) : tool.Tip());
        if (QMenu* menu = Menu(id)) menu->setTitle(tool.Caption());
        shown.caption = tool.Caption();
        shown.tip = tool.Tip();
    }
    if (!shown.known || shown.picture != tool.Picture()) {
        action->setIcon(ToolPictureIcon(tool.Picture()));
        shown.picture = tool.Picture();
    }
    shown.known = true;
    action->setEnabled(tool.Enabled());
    if (action->isCheckable()) action->setChecked(tool.State() == 1);
    if (const auto* boxAction = dynamic_cast<BoxAction*>(action)) {
        for (QWidget* box : boxAction->Boxes()) SyncBox(box, tool);
    }
}

void ToolbarView::SyncBox(QWidget* box, const Tool& tool) {
    QScopedValueRollback guard(syncing_, true);
    box->setEnabled(tool.Enabled());
    if (box->property(kShownCaption).toString() != tool.Caption() || box->property(kShownTip).toString() != tool.Tip()) {
        const QString caption = PlainCaption(tool.Caption());
        box->setToolTip(tool.Tip().isEmpty() ? caption : tool.Tip());
        // An empty box shows what it holds.
        auto* line = qobject_cast<QLineEdit*>(box);
        if (auto* combo = qobject_cast<QComboBox*>(box)) line = combo->lineEdit();
        if (line != nullptr) line->setPlaceholderText(caption);
        box->setProperty(kShownCaption, tool.Caption());
        box->setProperty(kShownTip, tool.Tip());
    }
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        const QSignalBlocker block(combo);
        const ToolComboBox& model = tool.ComboBox();
        // The box lists the model's own list: a changed list is taken whole,
        // at once, however long it is.
        auto* list = qobject_cast<QStringListModel*>(combo->model());
        if (list != nullptr && list->stringList() != model.Items()) list->setStringList(model.Items());
        if (combo->currentIndex() != model.ListIndex()) combo->setCurrentIndex(model.ListIndex());
        if (combo->currentText() != model.Text()) combo->setEditText(model.Text());
    } else if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        if (edit->text() != tool.Edit().Text()) edit->setText(tool.Edit().Text());
    }
}

void ToolbarView::SyncBar(const ToolBar& bar) {
    QToolBar* toolBar = Bar(bar.Name());
    if (toolBar == nullptr) return;
    QScopedValueRollback guard(syncing_, true);
    toolBar->setVisible(bar.Visible());
}

void ToolbarView::SyncRedraw() {
    // The widgets paint when the event loop runs, after the handler that
    // changed the tools, each changed tool having asked for its own
    // widgets: a pause of the redraw needs no suspension of the bars'
    // updates. Lifting one would repaint every bar and the menu bar, changed
    // or not, after every tool refresh.
    if (menuBar_) menuBar_->setUpdatesEnabled(true);
    for (QToolBar* bar : std::as_const(bars_)) bar->setUpdatesEnabled(true);
}

void ToolbarView::WireCombo(QComboBox* box, const QString& id) {
    box->setModel(new QStringListModel(box));
    // The text typed is the value handed on, as typed.
    MakeTypedComboBox(*box);
    // The model writes back to the view only what it changed: after the
    // user's input the box is brought back to the model, should the model
    // have refused it.
    connect(box, &QComboBox::activated, this, [this, id](int index) {
        if (syncing_) return;
        UserInput([&] { model_.UserChooseItem(id, static_cast<std::int16_t>(index)); });
        SyncTool(id);
    });
    connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, id](const QString& text) {
        if (syncing_) return;
        UserInput([&] { model_.UserEditText(id, text); });
        SyncTool(id);
    });
    box->installEventFilter(new BoxInput(*this, model_, id, box, box));
}

void ToolbarView::WireEdit(QLineEdit* edit, const QString& id) {
    connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        if (syncing_) return;
        UserInput([&] { model_.UserEditText(id, text); });
        SyncTool(id);
    });
    edit->installEventFilter(new BoxInput(*this, model_, id, nullptr, edit));
}

void ToolbarView::DropDown(const QString& id, QWidget* button) {
    const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
    QScopedValueRollback guard(inDropDown_, true);
    UserInput([&] { model_.UserDropDown(id, static_cast<float>(below.x()), static_cast<float>(below.y())); });
}

void ToolbarView::ShowPopup(Tool& menu, float x, float y) {
    QMenu* popup = Menu(menu.ID());
    if (popup == nullptr) return;
    // A drop-down button's menu opens under the button; any other popup
    // opens at the pointer.
    const QPoint at = inDropDown_ ? QPoint(qRound(x), qRound(y)) : QCursor::pos();
    // The menu shows its items as the command has just set them.
    ShowChangedTools();
    popup->exec(at);
}

ToolBarPlacement ToolbarView::PlacementOf(QToolBar* toolBar) const {
    ToolBarPlacement placement;
    if (toolBar->isFloating()) {
        const QRect r = toolBar->geometry();
        placement.DockingState = DockingState::Floating;
        placement.FloatingLeft = r.left();
        placement.FloatingTop = r.top();
        placement.FloatingWidth = r.width();
        placement.FloatingHeight = r.height();
        return placement;
    }
    const Qt::ToolBarArea area = window_.toolBarArea(toolBar);
    placement.DockingState = DockingOf(area);
    // The row: how many distinct lines of bars of the same area lie nearer
    // to the window's edge.
    const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
    const auto line = [horizontal](const QToolBar* bar) {
        return horizontal ? bar->geometry().top() : bar->geometry().left();
    };
    QList<int> lines;
    for (const QToolBar* other : bars_) {
        if (!other->isFloating() && window_.toolBarArea(const_cast<QToolBar*>(other)) == area &&
            !lines.contains(line(other))) {
            lines << line(other);
        }
    }
    std::sort(lines.begin(), lines.end());
    if (area == Qt::BottomToolBarArea || area == Qt::RightToolBarArea) std::reverse(lines.begin(), lines.end());
    placement.DockRow = static_cast<std::int32_t>(lines.indexOf(line(toolBar)));
    return placement;
}

void ToolbarView::RecordPlacements() {
    // Bars never built were never moved: the model keeps what it holds.
    if (!built_) return;
    model_.ViewState = window_.saveState();
    const ToolBarCollection bars = model_.ToolBars();
    for (std::int16_t i = 0; i < bars.Count(); ++i) {
        ToolBar& bar = bars.At(i);
        if (QToolBar* toolBar = Bar(bar.Name())) bar.SetPlacement(PlacementOf(toolBar));
    }
}
