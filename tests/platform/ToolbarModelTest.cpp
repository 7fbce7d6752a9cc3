#include "platform/controls/ToolbarModel.h"

#include "common/Errors.h"
#include "common/ToolCatalogue.h"
#include "fakes/FilesMade.h"
#include "fakes/TestContext.h"
#include "platform/controls/ToolbarLayoutFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QRegularExpression>

#include <array>
#include <csignal>
#include <functional>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Records every event the control raises, with the states of the creation
// group as the ToolClick handler saw them.
struct EventLog {
    QStringList events;
    std::vector<std::array<std::int16_t, 3>> groupAtClick;
};

class ToolbarModelTest : public ::testing::Test {
protected:
    ToolbarModelTest() {
        toolbar.SetLayout(DesignToolbarLayout());
        ToolbarEvents& e = toolbar.events;
        e.ToolClick = [this](Tool& tool) {
            log.events << "click " + tool.ID();
            log.groupAtClick.push_back({State("ID_NewStr"), State("ID_NewImg"), State("ID_NewLin")});
        };
        e.ToolDropDown = [this](Tool& tool, float x, float y) {
            log.events << QStringLiteral("dropdown %1 %2 %3").arg(tool.ID()).arg(x).arg(y);
        };
        e.ComboCloseUp = [this](Tool& tool) {
            log.events << "closeup " + tool.ID() + " " + tool.ComboBox().Text();
        };
        e.ToolKeyDown = [this](Tool& tool, std::int16_t key, std::int16_t shift) {
            log.events << QStringLiteral("keydown %1 %2 %3").arg(tool.ID()).arg(key).arg(shift);
        };
        e.ToolChange = [this](Tool& tool) {
            const QString text = tool.Kind() == ToolKind::ComboBox ? tool.ComboBox().Text() : tool.Edit().Text();
            log.events << "change " + tool.ID() + " " + text;
        };
        e.ToolLostFocus = [this](Tool& tool) { log.events << "lostfocus " + tool.ID(); };
        e.ToolBarModified = [this](std::int32_t code) {
            log.events << QStringLiteral("modified %1").arg(code);
        };
    }

    Tool& T(const QString& id) { return toolbar.Tools().Item(id); }
    std::int16_t State(const QString& id) { return T(id).State(); }

    ToolbarModel toolbar;
    EventLog log;
};

TEST_F(ToolbarModelTest, FindsToolsAndBarsWithoutRegardToCase) {
    EXPECT_EQ(T("ID_StatusBar").ID(), "ID_Statusbar");
    EXPECT_EQ(T("id_zoom").ID(), "ID_Zoom");
    EXPECT_EQ(toolbar.ToolBars().Item("menubar").Name(), "MenuBar");
    // The same tool wherever it is reached from.
    EXPECT_EQ(&T("ID_NewStr"), &T("ID_mnuPopup").Menu().Tools().Item("id_newstr"));

    try {
        T("ID_NoSuchTool");
        FAIL() << "an unknown ID must be an error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, 35601);
    }
    EXPECT_THROW(toolbar.ToolBars().Item("ﾂｰﾙﾊﾞｰ"), RuntimeError);
    // A tool of another menu is not an item of this one.
    EXPECT_THROW(T("ID_mnuStrColor").Menu().Tools().Item("ID_CompOr"), RuntimeError);
    // Adding a second tool whose ID differs only in case is refused.
    ToolDefinition twin;
    twin.ID = "id_ZOOM";
    EXPECT_THROW(toolbar.AddTool(twin), RuntimeError);
}

TEST_F(ToolbarModelTest, AskingForAPartTheToolLacksIsAnError) {
    EXPECT_THROW(T("ID_New").ComboBox(), RuntimeError);
    EXPECT_THROW(T("ID_Zoom").Edit(), RuntimeError);
    EXPECT_THROW(T("ID_DispString").Menu(), RuntimeError);
    EXPECT_THROW(T("ID_Bold").SetState(2), RuntimeError);
}

TEST_F(ToolbarModelTest, MenuItemIndexIsThePositionAmongTheMenusTools) {
    const ToolCollection arrange = T("ID_mnuArrange").Menu().Tools();
    EXPECT_EQ(arrange.Count(), 6);
    EXPECT_EQ(arrange.Index("ID_ArrangeLeft"), 1);
    EXPECT_EQ(arrange.Index("ID_ArrangeLREqual"), 3);
    EXPECT_EQ(arrange.Index("ID_ArrangeTop"), 4);  // the separator is not counted
    EXPECT_EQ(arrange.Index("id_arrangetbequal"), 6);
    EXPECT_EQ(T("ID_mnuCompPattern").Menu().Tools().Index("ID_CompOr"), 6);
    EXPECT_THROW(arrange.Index("ID_New"), RuntimeError);
    // In the control's own collection a tool counts by the order it was added.
    EXPECT_EQ(toolbar.Tools().Index("ID_New"), 1);
    EXPECT_EQ(toolbar.Tools().Index("ID_Open"), 2);
    EXPECT_EQ(toolbar.Tools().Index("ID_Copy"), 13);
}

TEST_F(ToolbarModelTest, ComboTextAndListIndexStayInStep) {
    ToolComboBox& zoom = T("ID_Zoom").ComboBox();
    EXPECT_EQ(zoom.ListIndex(), -1);
    EXPECT_EQ(zoom.ListCount(), 6);

    zoom.SetListIndex(2);
    EXPECT_EQ(zoom.Text(), "50%");
    zoom.SetText("25%");
    EXPECT_EQ(zoom.ListIndex(), 3);
    zoom.SetText("60");  // a typed value outside the list
    EXPECT_EQ(zoom.ListIndex(), -1);
    EXPECT_EQ(zoom.Text(), "60");
    zoom.SetText("");
    EXPECT_EQ(zoom.ListIndex(), -1);
    zoom.SetListIndex(0);
    zoom.SetListIndex(-1);
    EXPECT_EQ(zoom.Text(), "");

    EXPECT_EQ(zoom.List(5), "5%");
    EXPECT_THROW(zoom.List(6), RuntimeError);
    EXPECT_THROW(zoom.List(-1), RuntimeError);
    EXPECT_THROW(zoom.SetListIndex(6), RuntimeError);
    EXPECT_THROW(zoom.SetListIndex(-2), RuntimeError);

    // A combo built with a text chooses the entry of that text, as a written text does.
    struct Built {
        QString text;
        std::int16_t listIndex;
        QString shown;
        std::int16_t chosen;
    };
    const Built built[] = {
        {"ﾌﾙｶﾗｰ", -1, "ﾌﾙｶﾗｰ", 1}, {"ﾓﾉｸﾛ", 1, "ﾌﾙｶﾗｰ", 1}, {"ｸﾞﾚｰ", -1, "ｸﾞﾚｰ", -1},
        {"", -1, "", -1},          {"ﾓﾉｸﾛ", 7, "ﾓﾉｸﾛ", 0},
    };
    for (const Built& b : built) {
        ToolDefinition d;
        d.ID = "ID_ColorMode";
        d.Kind = ToolKind::ComboBox;
        d.Items = QStringList{"ﾓﾉｸﾛ", "ﾌﾙｶﾗｰ"};
        d.Text = b.text;
        d.ListIndex = b.listIndex;
        ToolbarModel own;
        const ToolComboBox& colorMode = own.AddTool(d).ComboBox();
        EXPECT_EQ(colorMode.Text(), b.shown) << qPrintable(b.text);
        EXPECT_EQ(colorMode.ListIndex(), b.chosen) << qPrintable(b.text);
    }

    ToolComboBox& names = T("ID_FieldName").ComboBox();
    names.SetText("ABC");
    names.Clear();
    EXPECT_EQ(names.ListCount(), 0);
    EXPECT_EQ(names.ListIndex(), -1);
    EXPECT_EQ(names.Text(), "");
    names.AddItem("※ユーザー名");
    names.AddItem("文字列項目");
    names.SetListIndex(0);
    EXPECT_EQ(names.Text(), "※ユーザー名");
    // The look-up by text is exact, letter case included.
    names.SetText("文字列項目");
    EXPECT_EQ(names.ListIndex(), 1);
}

TEST_F(ToolbarModelTest, UserToggleOfAnExclusiveGroupReleasesTheOthersBeforeTheClick) {
    toolbar.UserClick("ID_NewStr");
    toolbar.UserClick("ID_NewLin");
    toolbar.UserClick("ID_NewLin");  // pressing the down drawing tool releases it
    ASSERT_EQ(log.groupAtClick.size(), 3u);
    using G = std::array<std::int16_t, 3>;
    EXPECT_EQ(log.groupAtClick[0], (G{1, 0, 0}));
    EXPECT_EQ(log.groupAtClick[1], (G{0, 0, 1}));
    EXPECT_EQ(log.groupAtClick[2], (G{0, 0, 0}));
    EXPECT_TRUE(T("ID_NewStr").InExclusiveGroup());

    // Independent toggles (a group of one) leave every other tool alone.
    EXPECT_FALSE(T("ID_Ruler").InExclusiveGroup());
    toolbar.UserClick("ID_Ruler");
    toolbar.UserClick("ID_Statusbar");
    EXPECT_EQ(State("ID_Ruler"), 1);
    EXPECT_EQ(State("ID_Statusbar"), 1);
    toolbar.UserClick("ID_Ruler");  // and a click on a down toggle releases it
    EXPECT_EQ(State("ID_Ruler"), 0);
    EXPECT_EQ(State("ID_Statusbar"), 1);
}

// Clicked while down, a drawing tool (group "ﾌｨｰﾙﾄﾞ作成": the six new-field
// tools and the new vague area) goes up, which ends the drawing; a member of
// every other exclusive group stays down, like an option button. The same
// holds for a design layout written to the layout file and read back.
TEST_F(ToolbarModelTest, OnlyADrawingToolGoesUpWhenClickedWhileDown) {
    ToolbarModel reread;
    reread.SetLayout(ToolbarLayoutFromJson(ToolbarLayoutToJson(DesignToolbarLayout())));
    for (ToolbarModel* bars : {&toolbar, &reread}) {
        QSet<QString> groups;
        int drawingTools = 0;
        for (const CatalogueTool& c : CatalogueTools()) {
            Tool& tool = bars->Tools().Item(*c.id);
            if (!tool.InExclusiveGroup()) continue;
            groups.insert(tool.Group());
            const bool drawing = tool.Group() == QStringLiteral("ﾌｨｰﾙﾄﾞ作成");
            drawingTools += drawing ? 1 : 0;
            bars->UserClick(tool.ID());
            ASSERT_EQ(tool.State(), 1) << qPrintable(tool.ID());
            bars->UserClick(tool.ID());
            EXPECT_EQ(tool.State(), drawing ? 0 : 1) << qPrintable(tool.ID());
        }
        EXPECT_EQ(drawingTools, 7);
        EXPECT_EQ(groups.size(), 14);
    }
}

TEST_F(ToolbarModelTest, ProgramWritesRaiseNoEvent) {
    T("ID_NewImg").SetState(1);
    T("ID_NewStr").SetState(1);  // still releases the rest of its group
    EXPECT_EQ(State("ID_NewImg"), 0);
    T("ID_CompOr").SetState(1);
    T("ID_Zoom").ComboBox().SetText("75%");
    T("ID_Zoom").ComboBox().SetListIndex(1);
    T("ID_FieldName").ComboBox().Clear();
    T("ID_FieldName").ComboBox().AddItem("x");
    T("ID_DispString").Edit().SetText("abc");
    T("ID_Copy").SetEnabled(false);
    T("ID_CompPattern").SetPicture(":/tools/ID_Different.png");
    T("ID_CompPattern").SetCaption("合成");
    T("ID_CompPattern").SetTag(-1);
    toolbar.ToolBars().Item("標準").SetVisible(false);
    toolbar.SetRedrawTools(false);
    toolbar.SetRedrawTools(true);
    EXPECT_TRUE(log.events.isEmpty()) << log.events.join("; ").toStdString();
}

TEST_F(ToolbarModelTest, UserActionsRaiseTheirEvents) {
    toolbar.UserClick("ID_Copy");
    toolbar.UserClick("ID_mnuView");  // opening a menu
    toolbar.UserDropDown("ID_CompPattern", 120, 48);
    toolbar.UserChooseItem("ID_Zoom", 2);
    toolbar.UserEditText("ID_DispString", "abc");
    toolbar.UserEditText("ID_DispString", "abc");  // no change, no event
    toolbar.UserEditText("ID_Size", "20");
    toolbar.UserKeyDown("ID_DispString", 65, 1);
    toolbar.UserLeaveTool("ID_DispString");
    toolbar.UserSetBarVisible("標準", false);
    toolbar.UserSetBarVisible("標準", false);  // no change, no event
    ToolBarPlacement floating;
    floating.DockingState = DockingState::Floating;
    floating.FloatingLeft = 300;
    toolbar.UserPlaceBar("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字", floating);
    EXPECT_EQ(log.events, QStringList({"click ID_Copy", "click ID_mnuView",
                                       "dropdown ID_CompPattern 120 48", "closeup ID_Zoom 50%",
                                       "change ID_DispString abc", "change ID_Size 20",
                                       "keydown ID_DispString 65 1", "lostfocus ID_DispString",
                                       "modified 0", "modified 3"}));
    EXPECT_EQ(T("ID_DispString").Edit().Text(), "abc");
    const ToolBar& bar = toolbar.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字");
    EXPECT_EQ(bar.DockingState(), DockingState::Floating);
    EXPECT_EQ(bar.FloatingLeft(), 300);
}

TEST_F(ToolbarModelTest, ADisabledToolTakesNoClickButStillReportsItsFocusLoss) {
    T("ID_NewStr").SetEnabled(false);
    T("ID_Zoom").SetEnabled(false);
    toolbar.UserClick("ID_NewStr");
    toolbar.UserChooseItem("ID_Zoom", 0);
    toolbar.UserKeyDown("ID_Zoom", 40, 0);
    toolbar.UserEditText("ID_Zoom", "50");
    EXPECT_EQ(State("ID_NewStr"), 0);
    EXPECT_EQ(T("ID_Zoom").ComboBox().ListIndex(), -1);
    toolbar.UserLeaveTool("ID_Zoom");
    EXPECT_EQ(log.events, QStringList({"lostfocus ID_Zoom"}));
}

// The arrow keys in a combo box: the program's handler steps the list index
// ahead and back again, then the box's own handling moves it one step.
TEST_F(ToolbarModelTest, ArrowKeysInAComboEndOneStepAlongTheList) {
    QStringList applied;
    toolbar.events.ToolKeyDown = [&](Tool& tool, std::int16_t key, std::int16_t) {
        ToolComboBox& combo = tool.ComboBox();
        const std::int16_t count = combo.ListCount();
        std::int16_t i = combo.ListIndex();
        if (key == 40) i = i == -1 ? 0 : (i < count - 1 ? i + 1 : i);
        if (key == 38) i = i == -1 ? 0 : (i >= 1 ? i - 1 : i);
        combo.SetListIndex(i);
        applied << combo.Text();
        if (count >= 2) combo.SetListIndex(static_cast<std::int16_t>(key == 40 ? i - 1 : i + 1));
    };
    struct Case {
        std::int16_t start;
        std::int16_t key;
        QString applied;
        std::int16_t end;
    };
    const Case cases[] = {
        {1, 40, "50%", 2},   // Down on "75%"
        {5, 40, "5%", 5},    // Down on the last entry
        {0, 38, "100%", 0},  // Up on the first entry
        {-1, 40, "100%", 0},
        {-1, 38, "100%", 0},
    };
    ToolComboBox& zoom = T("ID_Zoom").ComboBox();
    for (const Case& c : cases) {
        zoom.SetListIndex(c.start);
        applied.clear();
        toolbar.UserKeyDown("ID_Zoom", c.key, 0);
        EXPECT_EQ(applied, QStringList{c.applied}) << c.start << " " << c.key;
        EXPECT_EQ(zoom.ListIndex(), c.end) << c.start << " " << c.key;
    }
}

TEST_F(ToolbarModelTest, PopupMenuAsksTheViewForAMenuTool) {
    QString shown;
    toolbar.popupRequested = [&](Tool& menu, float x, float y) {
        shown = QStringLiteral("%1 %2 %3").arg(menu.ID()).arg(x).arg(y);
        toolbar.UserClick("ID_CompOr");  // the user chooses an item
    };
    toolbar.PopupMenu("id_mnucomppattern", 10, 20);
    EXPECT_EQ(shown, "ID_mnuCompPattern 10 20");
    EXPECT_EQ(State("ID_CompOr"), 1);
    EXPECT_EQ(log.events, QStringList({"click ID_CompOr"}));
    EXPECT_THROW(toolbar.PopupMenu("ID_Copy", 0, 0), RuntimeError);
    EXPECT_THROW(toolbar.PopupMenu("ID_mnuNone", 0, 0), RuntimeError);
}

TEST_F(ToolbarModelTest, LayoutFileKeepsToolsAndBars) {
    TestContext t;
    T("ID_Statusbar").SetState(1);
    T("ID_Zoom").ComboBox().SetListIndex(1);
    T("ID_Copy").SetEnabled(false);
    ToolBarPlacement floating{DockingState::Floating, 0, 400, 300, 220, 40};
    toolbar.UserPlaceBar("標準", floating);
    toolbar.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字").SetVisible(false);
    int saves = 0;
    toolbar.aboutToSave = [&] {
        ++saves;
        toolbar.ViewState = QByteArray("\x01\x02view", 6);
    };
    const QString path = t.Path("Velmora.atb");
    toolbar.SaveLayout(path);
    EXPECT_EQ(saves, 1);

    ToolbarModel loaded;
    loaded.LoadLayout(path);
    EXPECT_EQ(loaded.Tools().Count(), toolbar.Tools().Count());
    EXPECT_EQ(loaded.Tools().Item("ID_Statusbar").State(), 1);
    EXPECT_EQ(loaded.Tools().Item("ID_Zoom").ComboBox().Text(), "75%");
    EXPECT_EQ(loaded.Tools().Item("ID_Zoom").ComboBox().ListIndex(), 1);
    EXPECT_FALSE(loaded.Tools().Item("ID_Copy").Enabled());
    EXPECT_EQ(loaded.Tools().Item("ID_mnuArrange").Menu().Entries(),
              toolbar.Tools().Item("ID_mnuArrange").Menu().Entries());
    EXPECT_EQ(loaded.Tools().Item("ID_CompOr").Group(), "合成ﾊﾟﾀｰﾝ");
    const ToolBar& standard = loaded.ToolBars().Item("標準");
    EXPECT_EQ(standard.DockingState(), DockingState::Floating);
    EXPECT_EQ(standard.FloatingWidth(), 220);
    EXPECT_EQ(standard.Entries(), toolbar.ToolBars().Item("標準").Entries());
    EXPECT_FALSE(loaded.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字").Visible());
    EXPECT_TRUE(loaded.ToolBars().Item("MenuBar").IsMenuBar());
    EXPECT_EQ(loaded.ViewState, QByteArray("\x01\x02view", 6));
}

// Loaded into a control that holds the tools already (the editor at start,
// after its lists were filled), the file gives the arrangement and the tools
// keep what the program put into them.
TEST_F(ToolbarModelTest, ALoadKeepsWhatTheProgramPutIntoTheToolsItHolds) {
    TestContext t;
    T("ID_Font").ComboBox().ReplaceList({"Old Font A", "Old Font B"}, 1);
    T("ID_Copy").SetEnabled(false);
    T("ID_Statusbar").SetState(1);
    toolbar.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字").SetVisible(false);
    const QString path = t.Path("Velmora.atb");
    toolbar.SaveLayout(path);

    ToolbarModel started;
    started.SetLayout(DesignToolbarLayout());
    started.Tools().Item("ID_Font").ComboBox().ReplaceList({"New Font"}, 0);
    started.LoadLayout(path);
    const Tool& font = started.Tools().Item("ID_Font");
    EXPECT_EQ(font.ComboBox().Items(), QStringList{"New Font"});
    EXPECT_EQ(font.ComboBox().ListIndex(), 0);
    EXPECT_TRUE(started.Tools().Item("ID_Copy").Enabled());
    EXPECT_EQ(started.Tools().Item("ID_Statusbar").State(), 0);
    // The arrangement comes from the file.
    EXPECT_FALSE(started.ToolBars().Item("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字").Visible());
    EXPECT_EQ(started.Tools().Count(), toolbar.Tools().Count());
    EXPECT_EQ(started.Tools().Item("ID_mnuArrange").Menu().Entries(),
              toolbar.Tools().Item("ID_mnuArrange").Menu().Entries());
}

// The layout file is replaced whole through one temporary file of a fixed
// name beside it: a writer killed at any moment leaves at most that file,
// which the next write replaces, and never one of a name of its own.
TEST_F(ToolbarModelTest, AWriterKilledWhileSavingLeavesNoStrayFile) {
    TestContext t;
    const QString path = t.Path("Velmora.atb");
    toolbar.SaveLayout(path);
    // What a writer killed before its rename left; the file is replaced.
    t.WriteBytes(".Velmora.atb.tmp", "{\"format\": \"velmora-too");
    const std::optional<QStringList> made = FilesMadeDuring(t.dir.path(), [&] { toolbar.SaveLayout(path); });
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, QStringList({".Velmora.atb.tmp", "Velmora.atb"}));

    // Writers killed at twenty moments of their writes.
    for (int kill = 0; kill < 20; ++kill) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (;;) toolbar.SaveLayout(path);
        }
        usleep(static_cast<useconds_t>(3000 + kill * 700));
        ::kill(writer, SIGKILL);
        ASSERT_EQ(waitpid(writer, nullptr, 0), writer);
    }
    toolbar.SaveLayout(path);
    EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({"Velmora.atb"}));
    ToolbarModel loaded;
    loaded.LoadLayout(path);
    EXPECT_EQ(loaded.Tools().Count(), toolbar.Tools().Count());
}

TEST_F(ToolbarModelTest, ABadLayoutFileIsRefusedAndChangesNothing) {
    TestContext t;
    const std::int16_t count = toolbar.Tools().Count();
    const QString good = t.Path("good.atb");
    toolbar.SaveLayout(good);
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray json = f.readAll();

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray unknownEntry = json;
    unknownEntry.replace("\"id\": \"ID_ArrangeTop\"", "\"id\": \"ID_Gone\"");
    QByteArray badKind = json;
    badKind.replace("\"stateButton\"", "\"lever\"");
    QByteArray duplicate = json;
    duplicate.replace("\"ID_Copy\"", "\"ID_NEW\"");
    // Our own format in another version, and one that names none.
    static const QRegularExpression version(QStringLiteral("\"version\": *[0-9]+"));
    const QString text = QString::fromUtf8(json);
    ASSERT_TRUE(text.contains(version));
    const QByteArray otherVersion = QString(text).replace(version, QStringLiteral("\"version\": 99")).toUtf8();
    const QByteArray noVersion = QString(text).replace(version, QStringLiteral("\"revision\": 1")).toUtf8();
    const Case cases[] = {
        {"not JSON", "[tools"},
        {"another document", "{\"format\":\"other\",\"version\":1,\"tools\":[],\"bars\":[]}"},
        {"truncated", json.left(json.size() / 2)},
        {"entry naming no tool", unknownEntry},
        {"unknown kind", badKind},
        {"duplicate ID", duplicate},
        {"another version", otherVersion},
        {"no version", noVersion},
    };
    for (const Case& c : cases) {
        const QString path = t.WriteBytes("bad.atb", c.bytes);
        try {
            toolbar.LoadLayout(path);
            ADD_FAILURE() << c.name << " was loaded";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, 321) << c.name;
        }
        EXPECT_EQ(toolbar.Tools().Count(), count) << c.name;
        EXPECT_EQ(T("ID_Copy").Caption(), "ｺﾋﾟｰ(&C)") << c.name;
    }
    EXPECT_THROW(toolbar.LoadLayout(t.Path("missing.atb")), RuntimeError);
}

// The view's notices of changed tools, by tool ID.
struct ChangeLog {
    explicit ChangeLog(ToolbarModel& toolbar) : toolbar_(toolbar) {
        toolbar_.changed = [this](const ToolbarChange& c) {
            if (c.what == ToolbarChange::What::Tool) ids << c.name;
        };
    }
    ~ChangeLog() { toolbar_.changed = nullptr; }
    QStringList ids;

private:
    ToolbarModel& toolbar_;
};

// The view hears of a tool only when one of its members changes: a write of
// the value the tool holds tells it nothing, a different value tells it once.
TEST_F(ToolbarModelTest, OnlyAChangedMemberIsShownAgain) {
    T("ID_Zoom").ComboBox().SetListIndex(2);
    T("ID_DispString").Edit().SetText("abc");
    T("ID_Copy").SetEnabled(false);
    T("ID_Ruler").SetState(1);
    T("ID_CompPattern").SetPicture("velmora-mixed");
    T("ID_CompPattern").SetCaption("合成");
    T("ID_FieldName").ComboBox().ReplaceList({"a", "b"}, 0);

    struct Write {
        const char* name;
        const char* id;
        std::function<void(Tool&)> write;
        bool changes;
    };
    const Write writes[] = {
        {"same enabled", "ID_Copy", [](Tool& t) { t.SetEnabled(false); }, false},
        {"other enabled", "ID_Copy", [](Tool& t) { t.SetEnabled(true); }, true},
        {"same state", "ID_Ruler", [](Tool& t) { t.SetState(1); }, false},
        {"other state", "ID_Ruler", [](Tool& t) { t.SetState(0); }, true},
        {"same picture", "ID_CompPattern", [](Tool& t) { t.SetPicture("velmora-mixed"); }, false},
        {"other picture", "ID_CompPattern", [](Tool& t) { t.SetPicture("edit-copy"); }, true},
        {"same caption", "ID_CompPattern", [](Tool& t) { t.SetCaption("合成"); }, false},
        {"other caption", "ID_CompPattern", [](Tool& t) { t.SetCaption("合成2"); }, true},
        {"same edit text", "ID_DispString", [](Tool& t) { t.Edit().SetText("abc"); }, false},
        {"other edit text", "ID_DispString", [](Tool& t) { t.Edit().SetText("abd"); }, true},
        {"same combo text", "ID_Zoom", [](Tool& t) { t.ComboBox().SetText("50%"); }, false},
        {"same list index", "ID_Zoom", [](Tool& t) { t.ComboBox().SetListIndex(2); }, false},
        {"other list index", "ID_Zoom", [](Tool& t) { t.ComboBox().SetListIndex(1); }, true},
        {"other combo text", "ID_Zoom", [](Tool& t) { t.ComboBox().SetText("60"); }, true},
        {"same list", "ID_FieldName", [](Tool& t) { t.ComboBox().ReplaceList({"a", "b"}, 0); }, false},
        {"other entry chosen", "ID_FieldName", [](Tool& t) { t.ComboBox().ReplaceList({"a", "b"}, 1); }, true},
        {"other list", "ID_FieldName", [](Tool& t) { t.ComboBox().ReplaceList({"a", "c"}, 1); }, true},
        {"list emptied", "ID_FieldName", [](Tool& t) { t.ComboBox().Clear(); }, true},
        {"empty list emptied", "ID_FieldName", [](Tool& t) { t.ComboBox().Clear(); }, false},
        {"entry added", "ID_FieldName", [](Tool& t) { t.ComboBox().AddItem("a"); }, true},
    };
    for (const Write& w : writes) {
        ChangeLog changes(toolbar);
        w.write(T(w.id));
        EXPECT_EQ(changes.ids, w.changes ? QStringList{w.id} : QStringList{}) << w.name;
    }
    EXPECT_EQ(T("ID_Zoom").ComboBox().Text(), "60");
    EXPECT_TRUE(T("ID_Copy").Enabled());
    EXPECT_EQ(State("ID_Ruler"), 0);

    // A member of an exclusive group put down releases the member that was
    // down: both are shown again, the others are not.
    T("ID_NewStr").SetState(1);
    ChangeLog changes(toolbar);
    T("ID_NewLin").SetState(1);
    EXPECT_EQ(changes.ids, QStringList({"ID_NewStr", "ID_NewLin"}));
}

TEST_F(ToolbarModelTest, AWholeListIsWhatClearAddItemAndSetListIndexGive) {
    ToolComboBox& names = T("ID_FieldName").ComboBox();
    ToolComboBox& zoom = T("ID_Zoom").ComboBox();
    for (const std::int16_t index : {-1, 0, 2}) {
        names.ReplaceList({"x", "y", "z"}, index);
        zoom.Clear();
        for (const char* item : {"x", "y", "z"}) zoom.AddItem(item);
        zoom.SetListIndex(index);
        EXPECT_EQ(names.Items(), zoom.Items()) << index;
        EXPECT_EQ(names.ListIndex(), zoom.ListIndex()) << index;
        EXPECT_EQ(names.Text(), zoom.Text()) << index;
    }
    // A position outside the list, or a list longer than 16 bits count, is
    // refused and changes nothing.
    EXPECT_THROW(names.ReplaceList({"a"}, 1), RuntimeError);
    EXPECT_THROW(names.ReplaceList({"a"}, -2), RuntimeError);
    QStringList tooLong;
    for (int i = 0; i < 32768; ++i) tooLong << "n";
    EXPECT_THROW(names.ReplaceList(tooLong, 0), RuntimeError);
    EXPECT_EQ(names.Items(), QStringList({"x", "y", "z"}));
    EXPECT_EQ(names.Text(), "z");
    tooLong.removeLast();
    names.ReplaceList(tooLong, 0);
    EXPECT_EQ(names.ListCount(), 32767);
    EXPECT_THROW(names.AddItem("one more"), RuntimeError);
}

// A caption without its access keys: "(&X)" goes whole, any other "&" alone.
TEST(PlainCaption, DropsAccessKeys) {
    const struct {
        QString caption;
        QString plain;
    } cases[] = {
        {"ﾌｧｲﾙ(&F)", "ﾌｧｲﾙ"},
        {"名前を付けて保存(&A)...", "名前を付けて保存..."},
        {"&Save", "Save"},
        {"Save && Quit", "Save  Quit"},
        {"A(&B)C(&D)", "AC"},
        {"((&x)", "("},
        {"(&)", "()"},                 // no key: only the "&" goes
        {"(&xy)", "(xy)"},             // two characters: no key in brackets
        {"(&", "("},
        {"(&\U0001F600)end", "end"},  // a key outside the basic plane is one character
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainCaption(c.caption), c.plain) << c.caption.toStdString();
}

}  // namespace
