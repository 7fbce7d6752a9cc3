#include "platform/controls/widgets/ToolbarView.h"

#include "common/ToolCatalogue.h"
#include "common/ToolIds.h"
#include "fakes/TestContext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

namespace {

class ToolbarViewTest : public ::testing::Test {
protected:
    ToolbarViewTest() {
        model.SetLayout(DesignToolbarLayout());
        view = new ToolbarView(model, window);
        window.show();
        model.events.ToolClick = [this](Tool& tool) { clicks << tool.ID(); };
        model.events.ComboCloseUp = [this](Tool& tool) { others << "closeup " + tool.ID(); };
        model.events.ToolKeyDown = [this](Tool& tool, std::int16_t key, std::int16_t) {
            others << QStringLiteral("keydown %1 %2").arg(tool.ID()).arg(key);
        };
        model.events.ToolLostFocus = [this](Tool& tool) { others << "lostfocus " + tool.ID(); };
        model.events.ToolDropDown = [this](Tool& tool, float, float) { others << "dropdown " + tool.ID(); };
    }

    Tool& T(const QString& id) { return model.Tools().Item(id); }

    // The widget that shows a tool on a bar.
    template <class W>
    W* OnBar(const QString& bar, const QString& id) {
        return qobject_cast<W*>(view->Bar(bar)->widgetForAction(view->Action(id)));
    }

    // The window at `size` and active, so that focus changes reach its
    // widgets; `other` shown in it, somewhere else for the focus to go.
    void Activate(QSize size, QLineEdit& other) {
        window.resize(size);
        other.show();
        window.activateWindow();
        for (int i = 0; i < 100 && !window.isActiveWindow(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ASSERT_TRUE(window.isActiveWindow());
    }

    ToolbarModel model;
    QMainWindow window;
    ToolbarView* view = nullptr;
    QStringList clicks;
    QStringList others;
};

TEST_F(ToolbarViewTest, BuildsMenusBarsAndBoxesFromTheModel) {
    ASSERT_NE(view->MenuBar(), nullptr);
    const QList<QAction*> menus = view->MenuBar()->actions();
    ASSERT_EQ(menus.size(), 6);
    EXPECT_EQ(menus[0]->text(), "ﾌｧｲﾙ(&F)");
    EXPECT_EQ(menus[5]->text(), "ﾍﾙﾌﾟ(&H)");
    // The view menu: the zoom box, the toolbar submenu, three toggles, a
    // separator and the refresh command.
    const QList<QAction*> items = view->Menu("ID_mnuView")->actions();
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items[1]->menu(), view->Menu("ID_mnuToolBar"));
    EXPECT_TRUE(items[5]->isSeparator());
    EXPECT_EQ(items[6], view->Action("ID_Refresh"));

    QToolBar* standard = view->Bar("標準");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->actions().size(), 41);
    EXPECT_EQ(window.toolBarArea(standard), Qt::TopToolBarArea);
    auto* zoom = OnBar<QComboBox>("標準", "ID_Zoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->count(), 6);
    EXPECT_TRUE(zoom->isEditable());
    ASSERT_NE(OnBar<QLineEdit>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字", "ID_DispString"), nullptr);
    EXPECT_TRUE(view->Action("ID_NewStr")->isCheckable());
    EXPECT_FALSE(view->Action("ID_New")->isCheckable());
}

TEST_F(ToolbarViewTest, ToolsShowTheirPicturesAndEmptyBoxesTheirCaption) {
    const ToolBarCollection bars = model.ToolBars();
    for (std::int16_t i = 0; i < bars.Count(); ++i) {
        for (const QString& id : bars.At(i).Entries()) {
            if (id == kSeparatorEntry || bars.At(i).IsMenuBar()) continue;
            const ToolKind kind = T(id).Kind();
            if (kind == ToolKind::ComboBox || kind == ToolKind::Edit) continue;
            EXPECT_FALSE(view->Action(id)->icon().isNull()) << qPrintable(id);
        }
    }
    EXPECT_EQ(OnBar<QLineEdit>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 共通", "ID_PosX")->placeholderText(), "位置X");
    EXPECT_EQ(OnBar<QComboBox>("標準", "ID_Zoom")->lineEdit()->placeholderText(), "ｽﾞｰﾑ");
    // A picture put on a tool (a drop-down showing a chosen item) appears.
    const QImage before = view->Action("ID_StrColor")->icon().pixmap(16, 16).toImage();
    T("ID_StrColor").SetPicture(T("ID_StrRed").Picture());
    const QImage after = view->Action("ID_StrColor")->icon().pixmap(16, 16).toImage();
    EXPECT_NE(before, after);
    EXPECT_EQ(after.pixelColor(8, 8), QColor(255, 0, 0));
    // The colour items of a menu show their swatches.
    EXPECT_FALSE(view->Action("ID_BackYellow")->icon().isNull());
}

TEST_F(ToolbarViewTest, ModelChangesAppearInTheView) {
    T("ID_Ruler").SetState(1);
    EXPECT_TRUE(view->Action("ID_Ruler")->isChecked());
    T("ID_NewStr").SetState(1);
    T("ID_NewLin").SetState(1);
    EXPECT_FALSE(view->Action("ID_NewStr")->isChecked());
    EXPECT_TRUE(view->Action("ID_NewLin")->isChecked());
    T("ID_Copy").SetEnabled(false);
    EXPECT_FALSE(view->Action("ID_Copy")->isEnabled());
    T("ID_Copy").SetCaption("写す");
    EXPECT_EQ(view->Action("ID_Copy")->text(), "写す");

    auto* zoom = OnBar<QComboBox>("標準", "ID_Zoom");
    T("ID_Zoom").ComboBox().SetListIndex(2);
    EXPECT_EQ(zoom->currentText(), "50%");
    T("ID_Zoom").ComboBox().SetText("60");
    EXPECT_EQ(zoom->currentText(), "60");
    T("ID_Zoom").ComboBox().Clear();
    T("ID_Zoom").ComboBox().AddItem("200%");
    EXPECT_EQ(zoom->count(), 1);
    T("ID_DispString").Edit().SetText("見出し");
    EXPECT_EQ(OnBar<QLineEdit>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字", "ID_DispString")->text(), "見出し");

    model.ToolBars().Item("標準").SetVisible(false);
    EXPECT_TRUE(view->Bar("標準")->isHidden());
    // None of this was the user's doing.
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(others.isEmpty());
}

// Counts the paint events of the widgets of one window.
class PaintLog final : public QObject {
public:
    explicit PaintLog(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (&window_ == widget || window_.isAncestorOf(widget)) painted << widget;
        }
        return false;
    }
    QList<QWidget*> painted;

private:
    QWidget& window_;
};

// A pause of the redraw (the tool refresh pauses it around its writes)
// repaints only the tools that changed meanwhile, not every bar.
TEST_F(ToolbarViewTest, APausedRedrawRepaintsOnlyTheChangedTools) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    {
        PaintLog log(window);
        model.SetRedrawTools(false);
        model.SetRedrawTools(true);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_TRUE(log.painted.isEmpty()) << log.painted.size();
    }
    PaintLog log(window);
    model.SetRedrawTools(false);
    T("ID_Copy").SetEnabled(false);
    model.SetRedrawTools(true);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QWidget* copy = view->Bar("標準")->widgetForAction(view->Action("ID_Copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(log.painted.contains(copy));
    EXPECT_FALSE(log.painted.contains(view->MenuBar()));
    EXPECT_FALSE(log.painted.contains(view->Bar("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字")));
}

TEST_F(ToolbarViewTest, AClickInTheViewRaisesToolClickOnce) {
    auto* newStr = OnBar<QToolButton>("標準", "ID_NewStr");
    ASSERT_NE(newStr, nullptr);
    newStr->click();
    EXPECT_EQ(clicks, QStringList{"ID_NewStr"});
    EXPECT_EQ(T("ID_NewStr").State(), 1);
    EXPECT_TRUE(view->Action("ID_NewStr")->isChecked());

    OnBar<QToolButton>("標準", "ID_NewImg")->click();
    EXPECT_EQ(clicks, QStringList({"ID_NewStr", "ID_NewImg"}));
    EXPECT_EQ(T("ID_NewStr").State(), 0);
    EXPECT_FALSE(view->Action("ID_NewStr")->isChecked());

    // A disabled tool cannot be clicked.
    T("ID_Copy").SetEnabled(false);
    OnBar<QToolButton>("標準", "ID_Copy")->click();
    EXPECT_EQ(clicks.size(), 2);
}

TEST_F(ToolbarViewTest, BoxInputReachesTheModel) {
    auto* zoom = OnBar<QComboBox>("標準", "ID_Zoom");
    QLineEdit* line = zoom->lineEdit();
    T("ID_Zoom").ComboBox().SetListIndex(1);

    // The combo box takes the keys and the focus (its line edit is only its
    // text).
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(zoom, &down);
    EXPECT_EQ(T("ID_Zoom").ComboBox().ListIndex(), 2);  // one step, not two
    EXPECT_EQ(zoom->currentText(), "50%");

    line->setText("6");
    emit line->textEdited("6");
    EXPECT_EQ(T("ID_Zoom").ComboBox().Text(), "6");

    emit zoom->activated(3);
    EXPECT_EQ(T("ID_Zoom").ComboBox().Text(), "25%");

    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(zoom, &out);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(zoom, &popup);  // the list opening is no loss of focus

    OnBar<QWidget>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 共通", "ID_CompPattern")
        ->findChild<QToolButton*>("dropDownArrow")
        ->click();
    EXPECT_EQ(others, QStringList({"keydown ID_Zoom 40", "closeup ID_Zoom", "lostfocus ID_Zoom",
                                   "dropdown ID_CompPattern"}));
}

// The keys a user types go to the widget that has the keyboard focus, as the
// window system delivers them.
void TypeIntoFocus(const QString& keys) {
    for (const QChar c : keys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no widget has the keyboard focus";
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : (c == u'%' ? Qt::Key_Percent : Qt::Key_A);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &release);
    }
}

void PressIntoFocus(int key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the keyboard focus";
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
}

// A value typed into a combo box, in its list or not, is what the box hands
// on with Enter and with the loss of its focus; the box then shows what the
// program made of it. The keys go where the window system sends them: to
// the widget with the focus.
TEST_F(ToolbarViewTest, AValueTypedIntoAComboBoxIsHandedOnByEnterAndByTheLossOfFocus) {
    auto* zoom = OnBar<QComboBox>("標準", "ID_Zoom");
    ASSERT_NE(zoom, nullptr);
    // The whole standard bar on the screen, and somewhere else to go.
    QLineEdit other(&window);
    ASSERT_NO_FATAL_FAILURE(Activate(QSize(1280, 800), other));
    // As the main window does with the zoom box: Enter applies the value
    // at once, the loss of focus applies an edit not applied yet. The
    // program writes the value back as it takes it, and then shows the
    // page, which takes the focus.
    QStringList handed;
    bool pending = false;
    const auto apply = [&](Tool& tool) {
        handed << tool.ComboBox().Text();
        pending = false;
        QString text = tool.ComboBox().Text();
        if (!text.endsWith(u'%')) text += u'%';
        tool.ComboBox().SetText(text);
        other.setFocus(Qt::OtherFocusReason);
    };
    model.events.ToolKeyDown = [&](Tool& tool, std::int16_t key, std::int16_t) {
        pending = true;
        if (key == 13) apply(tool);
    };
    model.events.ToolLostFocus = [&](Tool& tool) {
        if (pending) apply(tool);
    };
    struct Case {
        const char* typed;
        int key;  // Qt::Key_Return, or 0 for the focus moving on
        const char* handed;
        const char* shown;
    };
    // A beginning of an entry ("2" of "25%", "1" of "100%") is handed on as
    // typed, not as the entry.
    const Case cases[] = {
        {"37", Qt::Key_Return, "37", "37%"}, {"60", 0, "60", "60%"},       {"37%", 0, "37%", "37%"},
        {"75", Qt::Key_Return, "75", "75%"}, {"25", 0, "25", "25%"},       {"2", Qt::Key_Return, "2", "2%"},
        {"1", 0, "1", "1%"},                 {"7", Qt::Key_Enter, "7", "7%"}, {"80", Qt::Key_Return, "80", "80%"},
    };
    for (const Case& c : cases) {
        zoom->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(zoom->hasFocus());
        zoom->lineEdit()->selectAll();
        handed.clear();
        ASSERT_NO_FATAL_FAILURE(TypeIntoFocus(QString::fromUtf8(c.typed)));
        if (c.key != 0) {
            ASSERT_NO_FATAL_FAILURE(PressIntoFocus(c.key));
        } else {
            other.setFocus(Qt::TabFocusReason);
        }
        EXPECT_EQ(handed, QStringList{QString::fromUtf8(c.handed)}) << c.typed;
        EXPECT_EQ(zoom->currentText(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(T("ID_Zoom").ComboBox().Text(), QString::fromUtf8(c.shown)) << c.typed;
    }
    // Enter is the program's to handle: the box does not choose an entry
    // of its own on it.
    EXPECT_FALSE(others.contains("closeup ID_Zoom"));
}

// Every combo box the view makes, whatever its list, keeps what the user
// types: the beginning of an entry ("1" of "100%", "ﾓ" of "ﾓﾉｸﾛ") stays
// that beginning in the box and in the model when the box is left, instead
// of becoming the entry. An entry chosen from the dropped-down list with the
// arrow keys is still taken whole, as a close-up.
TEST_F(ToolbarViewTest, EveryComboBoxKeepsTheBeginningOfAnEntryAsTypedAndTakesAnEntryChosenFromItsList) {
    // Every combo tool of the catalogue on the standard bar (by design the
    // colour-mode box is on none), in a window wide enough for them all.
    ToolbarLayout layout = DesignToolbarLayout();
    QStringList ids;
    for (const CatalogueTool& tool : CatalogueTools()) {
        if (tool.kind == ToolKind::ComboBox) ids << *tool.id;
    }
    for (ToolBarDefinition& bar : layout.Bars) {
        if (bar.Name == ToolBarName::Standard) bar.Entries = ids;
    }
    model.SetLayout(layout);
    QLineEdit other(&window);
    ASSERT_NO_FATAL_FAILURE(Activate(QSize(2400, 600), other));

    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        auto* box = OnBar<QComboBox>(ToolBarName::Standard, id);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->lineEdit()->completer(), nullptr);
        ToolComboBox& combo = T(id).ComboBox();
        // The font lists are filled at start-up.
        if (combo.ListCount() == 0) combo.ReplaceList({"DejaVu Sans", "DejaVu Serif"}, -1);
        ASSERT_GE(combo.ListCount(), 2);
        const QString typed = combo.List(0).left(1);

        box->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(box->hasFocus());
        box->lineEdit()->selectAll();
        ASSERT_NO_FATAL_FAILURE(TypeIntoFocus(typed));
        EXPECT_EQ(box->currentText().toStdString(), typed.toStdString()) << "while typed";
        other.setFocus(Qt::TabFocusReason);
        EXPECT_EQ(box->currentText().toStdString(), typed.toStdString()) << "once left";
        EXPECT_EQ(combo.Text().toStdString(), typed.toStdString()) << "once left";

        // From the first entry one down the list, and Enter.
        combo.SetListIndex(0);
        box->showPopup();
        ASSERT_TRUE(box->view()->isVisible());
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(box->view(), &down);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box->view(), &enter);
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_EQ(combo.ListIndex(), 1);
        EXPECT_EQ(combo.Text().toStdString(), combo.List(1).toStdString());
        EXPECT_EQ(box->currentText().toStdString(), combo.List(1).toStdString());
        EXPECT_TRUE(others.contains("closeup " + id));
    }
}

// A list the program replaces reaches the box whole, whether it grew,
// shrank or changed; the box's text is the model's.
TEST_F(ToolbarViewTest, ReplacedListsReachTheBoxWhole) {
    auto* names = OnBar<QComboBox>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 共通", "ID_FieldName");
    ASSERT_NE(names, nullptr);
    struct Step {
        QStringList items;
        std::int16_t index;
    };
    const Step steps[] = {
        {{"顧客名", "住所", "電話"}, 1}, {{"顧客名", "住所", "電話"}, 1}, {{"顧客名", "住所", "電話", "FAX"}, 3},
        {{"項目"}, -1},                  {{"項目", "住所"}, 0},          {{}, -1},
    };
    for (const Step& step : steps) {
        T("ID_FieldName").ComboBox().ReplaceList(step.items, step.index);
        QStringList shown;
        for (int i = 0; i < names->count(); ++i) shown << names->itemText(i);
        EXPECT_EQ(shown, step.items);
        EXPECT_EQ(names->currentIndex(), step.index);
        EXPECT_EQ(names->currentText(), T("ID_FieldName").ComboBox().Text());
    }
}

// The box shows the model's value again after the user's keys and the loss
// of its focus: a combo box hands on the text it shows, and shows what the
// program left after refusing it; an edit box shows the model's value also
// when the model kept it and so announced nothing.
TEST_F(ToolbarViewTest, ABoxShowsTheModelsValueAfterTheUsersInput) {
    auto* size = OnBar<QComboBox>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字", "ID_Size");
    ASSERT_NE(size, nullptr);
    T("ID_Size").ComboBox().SetText("12pt");
    ASSERT_EQ(size->currentText(), "12pt");
    QStringList handed;
    const auto refuse = [&](Tool& tool) {
        if (tool.Kind() != ToolKind::ComboBox) return;
        handed << tool.ComboBox().Text();
        tool.ComboBox().SetText("12pt");
    };
    model.events.ToolKeyDown = [&](Tool& tool, std::int16_t, std::int16_t) { refuse(tool); };
    model.events.ToolLostFocus = refuse;
    // Text the box shows without an edit signal: it is what the box hands on.
    size->lineEdit()->setText("99");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(size, &enter);
    EXPECT_EQ(size->currentText(), "12pt");
    size->lineEdit()->setText("98");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(size, &out);
    EXPECT_EQ(size->currentText(), "12pt");
    EXPECT_EQ(handed, QStringList({"99", "98"}));

    auto* text = OnBar<QLineEdit>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字", "ID_DispString");
    ASSERT_NE(text, nullptr);
    T("ID_DispString").Edit().SetText("見出し");
    text->setText("別");
    QApplication::sendEvent(text, &out);
    EXPECT_EQ(text->text(), "見出し");
}

// Every edit of a box without a key reaches the model as a change, with the
// text it leaves: a paste from the box's menu or the clipboard, a drop, an
// undo and a delete, in a combo box and in an edit box alike. The program's
// own writes are no change.
TEST_F(ToolbarViewTest, AnEditWithoutAKeyReachesTheModelAsAChange) {
    QStringList changes;
    model.events.ToolChange = [&](Tool& tool) {
        const QString text = tool.Kind() == ToolKind::ComboBox ? tool.ComboBox().Text() : tool.Edit().Text();
        changes << tool.ID() + " " + text;
    };
    struct Box {
        const char* id;
        QLineEdit* line;
    };
    auto* size = OnBar<QComboBox>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字", "ID_Size");
    auto* posX = OnBar<QLineEdit>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 共通", "ID_PosX");
    ASSERT_NE(size, nullptr);
    ASSERT_NE(posX, nullptr);
    const Box boxes[] = {{"ID_Size", size->lineEdit()}, {"ID_PosX", posX}};
    const auto drop = [](QLineEdit* line, const QString& text) {
        QMimeData data;
        data.setText(text);
        const QPointF at(line->width() - 2, line->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &dropped);
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.id);
        Tool& tool = T(box.id);
        const auto setByProgram = [&](const QString& text) {
            if (tool.Kind() == ToolKind::ComboBox) {
                tool.ComboBox().SetText(text);
            } else {
                tool.Edit().SetText(text);
            }
        };
        setByProgram("14");
        ASSERT_EQ(box.line->text(), "14");
        changes.clear();
        QApplication::clipboard()->setText("20");
        box.line->selectAll();
        box.line->paste();
        box.line->undo();
        box.line->selectAll();
        box.line->del();
        drop(box.line, "16");
        setByProgram("18");
        EXPECT_EQ(changes, QStringList({QString("%1 20").arg(box.id), QString("%1 14").arg(box.id),
                                        QString("%1 ").arg(box.id), QString("%1 16").arg(box.id)}));
    }
}

// A command run by the user's click may write a tool many times (a list once
// per field it shows again): the tool is shown once, as the command left it.
TEST_F(ToolbarViewTest, ToolsWrittenDuringTheUsersInputAreShownOnceWhenItEnds) {
    auto* names = OnBar<QComboBox>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 共通", "ID_FieldName");
    ASSERT_NE(names, nullptr);
    int listsShown = 0;
    QObject::connect(names->model(), &QAbstractItemModel::modelReset, [&] { ++listsShown; });
    QStringList seen;
    model.events.ToolClick = [&](Tool&) {
        for (int i = 0; i < 5; ++i) T("ID_FieldName").ComboBox().ReplaceList({QString::number(i), "x"}, 0);
        T("ID_Copy").SetEnabled(false);
        seen << names->currentText();
    };
    OnBar<QToolButton>("標準", "ID_New")->click();
    EXPECT_EQ(listsShown, 1);
    EXPECT_EQ(names->currentText(), "4");
    EXPECT_EQ(names->count(), 2);
    EXPECT_FALSE(view->Action("ID_Copy")->isEnabled());
    EXPECT_EQ(seen, QStringList{""});

    // A command that waits on the event loop (a message, a dialog) shows
    // the tools changed so far meanwhile.
    model.events.ToolClick = [&](Tool&) {
        T("ID_Copy").SetEnabled(true);
        QApplication::processEvents();
        seen << (view->Action("ID_Copy")->isEnabled() ? "enabled" : "disabled");
    };
    OnBar<QToolButton>("標準", "ID_New")->click();
    EXPECT_EQ(seen.last(), "enabled");

    // A menu the command opens shows its items as the command set them.
    model.events.ToolDropDown = [&](Tool&, float x, float y) {
        T("ID_StrRed").SetState(1);
        model.PopupMenu("ID_mnuStrColor", x, y);
    };
    bool redChecked = false;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QMenu* menu = view->Menu("ID_mnuStrColor");
        if (menu == nullptr || !menu->isVisible()) return;
        redChecked = view->Action("ID_StrRed")->isChecked();
        menu->close();
    });
    closer.start();
    OnBar<QWidget>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字", "ID_StrColor")->findChild<QToolButton*>("dropDownArrow")->click();
    closer.stop();
    EXPECT_TRUE(redChecked);

    // A failure of the command still shows what it changed.
    EXPECT_THROW(view->UserInput([&] {
        T("ID_Copy").SetEnabled(false);
        throw std::runtime_error("failed");
    }),
                 std::runtime_error);
    EXPECT_FALSE(view->Action("ID_Copy")->isEnabled());
    // Outside the user's input a write is shown at once.
    T("ID_Copy").SetEnabled(true);
    EXPECT_TRUE(view->Action("ID_Copy")->isEnabled());
}

// A program command run as one change (the Open command reached without a
// click) shows what it wrote as the user's input does: once, at its end,
// even when it fails; every write is still notified as it is made.
TEST_F(ToolbarViewTest, AProgramCommandRunAsOneChangeIsShownOnceWhenItEnds) {
    auto* names = OnBar<QComboBox>("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 共通", "ID_FieldName");
    ASSERT_NE(names, nullptr);
    int listsShown = 0;
    QObject::connect(names->model(), &QAbstractItemModel::modelReset, [&] { ++listsShown; });
    int notified = 0;
    const auto viewHook = model.changed;
    model.changed = [&](const ToolbarChange& change) {
        if (change.what == ToolbarChange::What::Tool) ++notified;
        viewHook(change);
    };
    QStringList seen;
    model.RunAsOneChange([&] {
        for (int i = 0; i < 5; ++i) T("ID_FieldName").ComboBox().ReplaceList({QString::number(i), "x"}, 0);
        T("ID_Copy").SetEnabled(false);
        T("ID_Copy").SetEnabled(true);
        T("ID_Paste").SetEnabled(false);
        seen << names->currentText() << (view->Action("ID_Paste")->isEnabled() ? "enabled" : "disabled");
    });
    EXPECT_EQ(seen, (QStringList{"", "enabled"}));
    EXPECT_EQ(notified, 8);
    EXPECT_EQ(listsShown, 1);
    EXPECT_EQ(names->currentText(), "4");
    EXPECT_TRUE(view->Action("ID_Copy")->isEnabled());
    EXPECT_FALSE(view->Action("ID_Paste")->isEnabled());

    EXPECT_THROW(model.RunAsOneChange([&] {
        T("ID_Paste").SetEnabled(true);
        throw std::runtime_error("failed");
    }),
                 std::runtime_error);
    EXPECT_TRUE(view->Action("ID_Paste")->isEnabled());

    // With the view gone the command simply runs.
    delete view;
    view = nullptr;
    model.changed = nullptr;
    bool ran = false;
    model.RunAsOneChange([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(ToolbarViewTest, ANewLayoutRebuildsTheViewAndSavingRecordsThePlacement) {
    TestContext t;
    const QString path = t.Path("Velmora.atb");
    model.SaveLayout(path);
    EXPECT_FALSE(model.ViewState.isEmpty());
    EXPECT_EQ(model.ToolBars().Item("標準").DockingState(), DockingState::Top);
    EXPECT_EQ(model.ToolBars().Item("標準").DockRow(), 0);
    EXPECT_EQ(model.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 共通").DockRow(), 1);
    EXPECT_EQ(model.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字").DockRow(), 2);
    EXPECT_EQ(model.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ ｽﾀﾝﾌﾟ").DockRow(), 3);

    model.Clear();
    EXPECT_EQ(view->Bar("標準"), nullptr);
    model.LoadLayout(path);
    ASSERT_NE(view->Bar("標準"), nullptr);
    EXPECT_EQ(view->Bar("標準")->actions().size(), 41);
    OnBar<QToolButton>("標準", "ID_Ruler")->click();
    EXPECT_EQ(clicks, QStringList{"ID_Ruler"});

    // The rebuilt bars lie in the rows they were saved in, one bar a row.
    QApplication::processEvents();
    model.SaveLayout(t.Path("again.atb"));
    const std::pair<const char*, std::int32_t> rows[] = {
        {"標準", 0}, {"ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 共通", 1}, {"ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字", 2}, {"ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ ｽﾀﾝﾌﾟ", 3}};
    QList<int> tops;
    for (const auto& [name, row] : rows) {
        EXPECT_EQ(model.ToolBars().Item(name).DockRow(), row) << name;
        tops << view->Bar(name)->geometry().top();
    }
    EXPECT_LT(tops[0], tops[1]);
    EXPECT_LT(tops[1], tops[2]);
    EXPECT_LT(tops[2], tops[3]);
}

// The widgets are built once, from the model as it is when they are first
// needed: the event loop, the window about to be shown, or a widget asked
// for.
TEST(ToolbarViewBuilding, WidgetsAreBuiltWhenFirstNeededFromTheModelAsItIsThen) {
    struct Case {
        const char* name;
        std::function<void(QMainWindow&, ToolbarView&)> need;
    };
    const Case cases[] = {
        {"event loop", [](QMainWindow&, ToolbarView&) { QApplication::processEvents(); }},
        {"window shown", [](QMainWindow& window, ToolbarView&) { window.show(); }},
        {"widget asked for", [](QMainWindow&, ToolbarView& view) { view.Bar("標準"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolbarModel model;
        model.SetLayout(DesignToolbarLayout());
        QMainWindow window;
        auto* view = new ToolbarView(model, window);
        // Start-up changes the arrangement and the tools: nothing is built
        // for them.
        model.SetLayout(DesignToolbarLayout());
        model.Tools().Item("ID_Copy").SetCaption("写す");
        model.Tools().Item("ID_Copy").SetEnabled(false);
        model.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ ｽﾀﾝﾌﾟ").SetVisible(false);
        EXPECT_FALSE(view->Built());
        EXPECT_TRUE(window.findChildren<QToolBar*>().isEmpty());
        EXPECT_EQ(window.findChild<QMenuBar*>(), nullptr);

        c.need(window, *view);
        ASSERT_TRUE(view->Built());
        ASSERT_NE(view->Bar("標準"), nullptr);
        int docked = 0;
        for (std::int16_t i = 0; i < model.ToolBars().Count(); ++i) docked += model.ToolBars().At(i).IsMenuBar() ? 0 : 1;
        EXPECT_EQ(window.findChildren<QToolBar*>().size(), docked);
        EXPECT_EQ(view->Action("ID_Copy")->text(), "写す");
        EXPECT_FALSE(view->Action("ID_Copy")->isEnabled());
        EXPECT_TRUE(view->Bar("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ ｽﾀﾝﾌﾟ")->isHidden());
        // Built once: later needs find the same widgets.
        QToolBar* standard = view->Bar("標準");
        QApplication::processEvents();
        window.show();
        EXPECT_EQ(view->Bar("標準"), standard);
        window.hide();
    }
}

// Saved before the widgets were built, the arrangement is the model's own:
// bars that were never shown were never moved.
TEST(ToolbarViewBuilding, SavingBeforeTheWidgetsAreBuiltKeepsTheLoadedPlacements) {
    TestContext t;
    const QString path = t.Path("moved.atb");
    {
        ToolbarModel model;
        model.SetLayout(DesignToolbarLayout());
        ToolBarPlacement left;
        left.DockingState = DockingState::Left;
        left.DockRow = 1;
        model.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字").SetPlacement(left);
        model.SaveLayout(path);
    }
    ToolbarModel model;
    model.SetLayout(DesignToolbarLayout());
    QMainWindow window;
    auto* view = new ToolbarView(model, window);
    model.LoadLayout(path);
    model.SaveLayout(t.Path("again.atb"));
    EXPECT_FALSE(view->Built());
    EXPECT_EQ(model.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字").DockingState(), DockingState::Left);
    EXPECT_EQ(model.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字").DockRow(), 1);

    // Built, the bar stands where the file put it.
    window.show();
    EXPECT_EQ(window.toolBarArea(view->Bar("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字")), Qt::LeftToolBarArea);
}

}  // namespace
