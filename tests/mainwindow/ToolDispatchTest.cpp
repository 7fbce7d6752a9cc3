#include "mainwindow/ToolDispatch.h"

#include "common/ToolCatalogue.h"
#include "common/ToolIds.h"
#include "context/ToolValues.h"
#include "editor/BaseImage.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/RecordingRefresh.h"
#include "mainwindow/GroupCommands.h"
#include "mainwindow/MainWindowStartup.h"
#include "properties/ApplyCommands.h"
#include "properties/ToolTesting.h"
#include "properties/ZoomTool.h"

#include <QApplication>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

namespace {

namespace Id = ToolId;

bool Listed(std::span<const QString* const> ids, const QString& id) {
    for (const QString* listed : ids) {
        if (*listed == id) return true;
    }
    return false;
}

const ToolValueRoute* MainWindowValueRoute(const QString& id) {
    for (const ToolValueRoute& route : MainWindowValueRoutes()) {
        if (*route.id == id) return &route;
    }
    return nullptr;
}

// Every tool of the catalogue has exactly one way to be clicked: a command
// of the main window, its property tool's apply command (a toggle, or an
// item of a drop-down menu), or only the default-property step; and every
// combo and edit box also has its value route.
TEST(ToolDispatchTable, EveryToolOfTheCatalogueHasOneRoute) {
    QSet<QString> seen;
    for (const CatalogueTool& tool : CatalogueTools()) {
        const QString& id = *tool.id;
        seen.insert(id);
        const bool command = FindToolClickRoute(id) != nullptr;
        const bool applies = FindApplyCommand(id, ApplyEvent::Click) || FindApplyCommand(id, ApplyEvent::ItemClick);
        const bool defaultsOnly = Listed(DefaultsOnlyTools(), id);
        EXPECT_EQ(int(command) + int(applies) + int(defaultsOnly), 1) << qPrintable(id);
        if (tool.kind == ToolKind::ComboBox || tool.kind == ToolKind::Edit) {
            const bool valued = MainWindowValueRoute(id) || FindApplyCommand(id, ApplyEvent::CloseUp) ||
                                FindApplyCommand(id, ApplyEvent::FocusLoss);
            // The field-type box only shows the kind.
            EXPECT_EQ(valued, id != Id::FieldType) << qPrintable(id);
        }
    }
    EXPECT_EQ(seen.size(), 174);
    for (const ToolClickRoute& route : ToolClickRoutes()) EXPECT_TRUE(seen.contains(*route.id)) << qPrintable(*route.id);
    for (const QString* id : DefaultsOnlyTools()) EXPECT_TRUE(seen.contains(*id)) << qPrintable(*id);
}

TEST(ToolDispatchTable, TheMainWindowsCommandsByTool) {
    const std::map<std::string, std::string> expected = {
        {"ID_New", "mnuFileNew_Click"},
        {"ID_Open", "mnuFileOpen_Click"},
        {"ID_LoadBaseImg", "mnuFileGetBaseImg_Click"},
        {"ID_Save", "mnuFileSave_Click"},
        {"ID_SaveAs", "mnuFileSaveAs_Click"},
        {"ID_Preview", "mnuFilePreview_Click"},
        {"ID_Exit", "mnuFileExit_Click"},
        {"ID_Print", "mnuFilePrint_Click"},
        {"ID_Undo", "mnuEditUndo_Click"},
        {"ID_Copy", "mnuEditCopy_Click"},
        {"ID_Paste", "mnuEditPaste_Click"},
        {"ID_Cut", "mnuEditCut_Click"},
        {"ID_DeleteField", "mnuFieldDelete_Click"},
        {"ID_NewStr", "mnuFieldNewStr_Click"},
        {"ID_NewImg", "mnuFieldNewImg_Click"},
        {"ID_NewLin", "mnuFieldNewLin_Click"},
        {"ID_NewSqr", "mnuFieldNewSqr_Click"},
        {"ID_NewCrc", "mnuFieldNewCrc_Click"},
        {"ID_NewStp", "mnuFieldNewStp_Click"},
        {"ID_NewVagueArea", "VagueEditMode"},
        {"ID_DeleteVagueArea", "DelteVagueArea"},
        {"ID_NewGuidelineH", "MakeNewGuideline"},
        {"ID_NewGuidelineV", "MakeNewGuideline"},
        {"ID_ForeFront", "mnuFieldOrderMoveTop_Click"},
        {"ID_MaximumBack", "mnuFieldOrderMoveBottom_Click"},
        {"ID_Front", "mnuFieldOrderMoveFront_Click"},
        {"ID_Back", "mnuFieldOrderMoveBack_Click"},
        {"ID_GroupOn", "mnuFieldGroupGroup_Click"},
        {"ID_GroupOff", "mnuFieldGroupCancel_Click"},
        {"ID_ArrangeLeft", "mnuFieldArrangeLeft_Click"},
        {"ID_ArrangeRight", "mnuFieldArrangeRight_Click"},
        {"ID_ArrangeTop", "mnuFieldArrangeTop_Click"},
        {"ID_ArrangeBottom", "mnuFieldArrangeBottom_Click"},
        {"ID_ArrangeLREqual", "mnuFieldArrangeEvenH_Click"},
        {"ID_ArrangeTBEqual", "mnuFieldArrangeEvenV_Click"},
        {"ID_Ruler", "mnuViewRuler_Click"},
        {"ID_Statusbar", "mnuViewStatusBar_Click"},
        {"ID_Thumbnail", "mnuViewThumbnail_Click"},
        {"ID_Refresh", "mnuViewRefresh_Click"},
        {"ID_MagGlass", "mnuViewMagGlass_Click"},
        {"ID_ZoomIn", "CtlCboZoom"},
        {"ID_ZoomOut", "CtlCboZoom"},
        {"ID_Standard", "ShowToolBar"},
        {"ID_CommonProp", "ShowToolBar"},
        {"ID_StringProp", "ShowToolBar"},
        {"ID_ImageProp", "ShowToolBar"},
        {"ID_FigureProp", "ShowToolBar"},
        {"ID_StampProp", "ShowToolBar"},
        {"ID_ColorModeM", "CtlOptColorMode"},
        {"ID_ColorModeC", "CtlOptColorMode"},
        {"ID_ScalingNormal", "CtlOptScale"},
        {"ID_ScalingHigh", "CtlOptScale"},
        {"ID_Refer", "cmdRefer_Click"},
        {"ID_Help", "mnuHelpContents_Click"},
        {"ID_Version", "mnuHelpAbout_Click"},
        {"ID_Env", "mnuEnv_Click"},
    };
    std::size_t menus = 0;
    for (const ToolClickRoute& route : ToolClickRoutes()) {
        if (std::string(route.command) == "menu") {
            EXPECT_EQ(FindCatalogueTool(*route.id)->kind, ToolKind::Menu) << qPrintable(*route.id);
            ++menus;
            continue;
        }
        const auto it = expected.find(route.id->toStdString());
        ASSERT_NE(it, expected.end()) << qPrintable(*route.id);
        EXPECT_EQ(route.command, it->second) << qPrintable(*route.id);
    }
    EXPECT_EQ(menus, 20u);
    EXPECT_EQ(ToolClickRoutes().size(), expected.size() + 20);
}

// The dispatch on a layout: an A4 page at 200 dpi shown on the work area,
// the handlers connected to the toolbar, the toolbar idle.
class ToolDispatch : public PropertyToolFixture {
protected:
    ToolDispatch() {
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
        const QString page = t.WriteBytes(QStringLiteral("page.tif"), "page");
        codec.files.insert(page, ImageFileInfo{1654, 2339, 1, 200, 200});
        EXPECT_TRUE(ShowBaseImage(t.ctx, page, true));
        SetUpWorkArea(t);
        ConnectToolbarEvents(t.ctx);
        t.ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
        a = Add(FieldKindCode::String, 20, 30, 60, 12);
        b = Add(FieldKindCode::String, 20, 60, 60, 12);
        Select({a, b});
        EXPECT_TRUE(CtlMenuBar(t.ctx));
    }
    ~ToolDispatch() override { t.ctx.frmMain.SSActiveToolBars1.events = ToolbarEvents{}; }

    ToolbarModel& Bars() { return t.ctx.frmMain.SSActiveToolBars1; }
    const DefProp& Defaults() { return t.ctx.layoutFile.DefPropTable[FieldKindCode::String]; }
    std::int16_t UndoLevel() { return t.ctx.fields.undo.UndoLevel; }

    FakeImageCodec codec;
    std::int16_t a = 0;
    std::int16_t b = 0;
};

TEST_F(ToolDispatch, AToggleRunsItsCommandThenMakesTheSelectionTheDefaults) {
    ASSERT_FALSE(Defaults().FontBold);
    Bars().UserClick(Id::Bold);
    EXPECT_TRUE(E(a).FontBold);
    EXPECT_TRUE(E(b).FontBold);
    EXPECT_EQ(UndoLevel(), 0);
    EXPECT_TRUE(Defaults().FontBold);
    EXPECT_EQ(T(Id::Bold).State(), 1);
    EXPECT_TRUE(T(Id::Undo).Enabled());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ToolDispatch, AMenuItemTellsItsCommandWhichItemItWas) {
    Bars().UserClick(Id::StrRed);
    EXPECT_EQ(t.ctx.properties.CurStrColorItem, Id::StrRed);
    EXPECT_EQ(E(a).ForeColor, 255);
    EXPECT_EQ(E(b).ForeColor, 255);
    EXPECT_EQ(Defaults().ForeColor, 255);
}

TEST_F(ToolDispatch, NothingHappensWhileTheProgramWritesToolsOrAPdfIsConverted) {
    for (const int guard : {0, 1}) {
        if (guard == 0) t.ctx.properties.ToolUpdateState = ToolUpdateCode::ProgramWrites;
        if (guard == 1) t.ctx.editor.reentry.PdfConverting = true;
        t.ctx.frmMain.MenuHeaderOpen = true;
        Bars().UserClick(Id::Italic);
        EXPECT_FALSE(E(a).FontItalic) << guard;
        EXPECT_FALSE(Defaults().FontItalic) << guard;
        EXPECT_TRUE(t.ctx.frmMain.MenuHeaderOpen) << guard;
        t.ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
        t.ctx.editor.reentry.PdfConverting = false;
        T(Id::Italic).SetState(0);
    }
}

TEST_F(ToolDispatch, AMenuOpensWithoutTheDefaultsAndTheNextCommandClosesIt) {
    E(a).FontBold = E(b).FontBold = true;  // the selection differs from the defaults
    Bars().UserClick(Id::mnuFile);
    EXPECT_TRUE(t.ctx.frmMain.ToolMenuOpen);
    EXPECT_TRUE(t.ctx.frmMain.MenuHeaderOpen);
    EXPECT_FALSE(Defaults().FontBold);
    Bars().UserClick(Id::DefToolBar);  // no command of its own: only the defaults
    EXPECT_FALSE(t.ctx.frmMain.ToolMenuOpen);
    EXPECT_FALSE(t.ctx.frmMain.MenuHeaderOpen);
    EXPECT_TRUE(Defaults().FontBold);
}

TEST_F(ToolDispatch, CutAndDeleteAndAReleasedCreationToolSkipTheDefaults) {
    E(a).FontBold = E(b).FontBold = true;
    // Pressed: drawing starts, the vague area's drawing ends, defaults taken.
    t.ctx.editor.mouse.VagueEditMode = VagueEditMode::NewArea;
    Bars().UserClick(Id::NewStr);
    EXPECT_EQ(t.ctx.editor.mouse.EditMode, EditMode::NewString);
    EXPECT_EQ(t.ctx.editor.mouse.VagueEditMode, VagueEditMode::Idle);
    EXPECT_TRUE(Defaults().FontBold);
    // Clicked again, it is released: drawing ends and nothing else.
    E(a).FontBold = E(b).FontBold = false;
    t.ctx.frmMain.MenuHeaderOpen = true;
    Bars().UserClick(Id::NewStr);
    EXPECT_EQ(T(Id::NewStr).State(), 0);
    EXPECT_EQ(t.ctx.editor.mouse.EditMode, EditMode::Idle);
    EXPECT_TRUE(Defaults().FontBold);
    EXPECT_TRUE(t.ctx.frmMain.MenuHeaderOpen);
    // Cut and Delete take the selection away: the defaults stay as they
    // were, not those of the fields that went.
    for (const QString& id : {Id::Cut, Id::DeleteField}) {
        const std::int16_t c = Add(FieldKindCode::String, 20, 90, 60, 12);
        Select({c});
        E(c).FontBold = false;
        T(id).SetEnabled(true);
        Bars().UserClick(id);
        EXPECT_FALSE(t.ctx.fields.FieldTable[c].Used()) << qPrintable(id);
        EXPECT_TRUE(Defaults().FontBold) << qPrintable(id);
    }
}

TEST_F(ToolDispatch, TheVagueAreaToolSetsTheDrawingModes) {
    t.ctx.editor.mouse.EditMode = EditMode::NewCircle;
    Bars().UserClick(Id::NewVagueArea);
    EXPECT_EQ(t.ctx.editor.mouse.VagueEditMode, VagueEditMode::NewArea);
    EXPECT_EQ(t.ctx.editor.mouse.EditMode, EditMode::Idle);
    Bars().UserClick(Id::NewVagueArea);  // clicked again: released
    EXPECT_EQ(T(Id::NewVagueArea).State(), 0);
    EXPECT_EQ(t.ctx.editor.mouse.VagueEditMode, VagueEditMode::Idle);
}

TEST_F(ToolDispatch, AFailedCommandEndsWithTheRestartWarningAndNoDefaults) {
    RecordingRefresh* refresh = RecordingRefresh::Install(t.ctx);
    refresh->failing = QStringLiteral("CtlMenuBar");
    t.ctx.frmMain.MenuHeaderOpen = true;
    Bars().UserClick(Id::Bold);
    EXPECT_TRUE(E(a).FontBold);  // the command got that far
    EXPECT_TRUE(t.ctx.frmMain.MenuHeaderOpen);  // no default-property step
    ASSERT_EQ(t.boxes->calls.size(), 1u);
    EXPECT_TRUE(t.boxes->calls[0].text.contains(QStringLiteral("起動し直して")));
    EXPECT_FALSE(t.ctx.editor.reentry.IsBusy);
}

TEST_F(ToolDispatch, TheToolbarTogglesShowTheirBarsAndMarkTheLayoutOnlyOverAnImage) {
    ASSERT_TRUE(Bars().ToolBars().Item(ToolBarName::StampProp).Visible());
    Bars().UserClick(Id::StampProp);  // up: the bar goes
    EXPECT_FALSE(Bars().ToolBars().Item(ToolBarName::StampProp).Visible());
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    t.ctx.editor.LayoutModified = false;
    t.ctx.frmMain.ledWorkArea.SetBitmap(0);
    Bars().UserClick(Id::StampProp);
    EXPECT_TRUE(Bars().ToolBars().Item(ToolBarName::StampProp).Visible());
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
}

TEST_F(ToolDispatch, TheSettingsToolIsReleasedAfterItsDialog) {
    // The dialog is modal: it is closed as soon as it shows, and the click
    // returns only then.
    bool dialogShown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogShown = true;
            dialog->close();
        }
    });
    closer.start(20);
    T(Id::Env).SetState(1);
    Bars().UserClick(Id::Env);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(T(Id::Env).State(), 0);
}

TEST_F(ToolDispatch, ZoomStepsNeedABaseImage) {
    Bars().UserClick(Id::ZoomOut);
    EXPECT_EQ(Text(Id::Zoom), "50%");
    t.ctx.frmMain.ledWorkArea.SetBitmap(0);
    ASSERT_TRUE(CtlMenuBar(t.ctx));
    EXPECT_FALSE(T(Id::ZoomIn).Enabled());
    // A click that reaches the handler anyway changes nothing and divides by nothing.
    SSActiveToolBars1_ToolClick(t.ctx, T(Id::ZoomIn));
    EXPECT_EQ(Text(Id::Zoom), "");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ToolDispatch, GroupingClearsTheSnapStateAndTheGuidelineLinksTogether) {
    E(a).AbsorbState = 4;
    FieldSlotAt(t.ctx, a).HGuideNo = 2;
    FieldSlotAt(t.ctx, b).GroupNo = 3;
    t.ctx.editor.LayoutModified = false;
    Bars().UserClick(Id::GroupOn);
    EXPECT_EQ(FieldSlotAt(t.ctx, a).GroupNo, 4);
    EXPECT_EQ(FieldSlotAt(t.ctx, b).GroupNo, 4);
    EXPECT_EQ(E(a).AbsorbState, 0);
    EXPECT_EQ(FieldSlotAt(t.ctx, a).HGuideNo, -1);
    EXPECT_EQ(UndoLevel(), 0);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    EXPECT_TRUE(T(Id::GroupOff).Enabled());

    Bars().UserClick(Id::GroupOff);
    EXPECT_EQ(FieldSlotAt(t.ctx, a).GroupNo, 0);
    EXPECT_EQ(FieldSlotAt(t.ctx, b).GroupNo, 0);
    EXPECT_EQ(t.ctx.fields.LastGroupNo, 0);
    EXPECT_EQ(UndoLevel(), 1);
    EXPECT_FALSE(T(Id::GroupOff).Enabled());
}

TEST_F(ToolDispatch, GroupingNothingChangesNothing) {
    Select({});
    t.ctx.editor.LayoutModified = false;
    mnuFieldGroupGroup_Click(t.ctx);
    EXPECT_EQ(UndoLevel(), -1);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
}

TEST_F(ToolDispatch, TheMagnifierReleasesTheNewFieldToolsAndSetsItsMode) {
    Bars().UserClick(Id::NewStr);
    ASSERT_EQ(T(Id::NewStr).State(), 1);
    Bars().UserClick(Id::MagGlass);
    EXPECT_EQ(T(Id::NewStr).State(), 0);
    EXPECT_EQ(t.ctx.editor.mouse.EditMode, EditMode::Magnifier);
    EXPECT_FALSE(T(Id::NewStr).Enabled());
    Bars().UserClick(Id::MagGlass);
    EXPECT_EQ(t.ctx.editor.mouse.EditMode, EditMode::Idle);
    EXPECT_TRUE(T(Id::NewStr).Enabled());
}

// The value events, on the headless toolbar.
TEST_F(ToolDispatch, ATypedValueAppliesOnceWhenTheBoxIsLeft) {
    Bars().UserEditText(Id::Size, QStringLiteral("20"));
    Bars().UserKeyDown(Id::Size, 13, 0);  // Enter only marks the edit
    EXPECT_NE(E(a).DispFontSize, 20.0f);
    EXPECT_TRUE(t.ctx.frmMain.ToolEditPending);
    Bars().UserLeaveTool(Id::Size);
    EXPECT_EQ(E(a).DispFontSize, 20.0f);
    EXPECT_EQ(E(b).DispFontSize, 20.0f);
    EXPECT_EQ(Defaults().DispFontSize, 20.0f);
    EXPECT_EQ(UndoLevel(), 0);
    // Leaving again without a key applies nothing.
    Bars().UserLeaveTool(Id::Size);
    EXPECT_EQ(UndoLevel(), 0);
}

TEST_F(ToolDispatch, ACloseUpAppliesAtOnceAndTheFollowingFocusLossNothing) {
    Bars().UserKeyDown(Id::Size, 'A', 0);
    const std::int16_t index = static_cast<std::int16_t>(T(Id::Size).ComboBox().Items().indexOf("12pt"));
    Bars().UserChooseItem(Id::Size, index);
    EXPECT_EQ(E(a).DispFontSize, 12.0f);
    EXPECT_EQ(UndoLevel(), 0);
    EXPECT_TRUE(t.ctx.frmMain.ComboClosedUp);
    Bars().UserLeaveTool(Id::Size);
    EXPECT_EQ(UndoLevel(), 0);
    EXPECT_FALSE(t.ctx.frmMain.ComboClosedUp);
    EXPECT_FALSE(t.ctx.frmMain.ToolEditPending);
}

TEST_F(ToolDispatch, AProgramWriteIsNeverApplied) {
    // The program's own text in a box, then a focus loss: no edit was pending.
    T(Id::Size).ComboBox().SetText(QStringLiteral("48pt"));
    Bars().UserLeaveTool(Id::Size);
    EXPECT_NE(E(a).DispFontSize, 48.0f);
    // A pending edit that is left while the program writes tools.
    Bars().UserKeyDown(Id::Size, 'A', 0);
    t.ctx.properties.ToolUpdateState = ToolUpdateCode::ProgramWrites;
    Bars().UserLeaveTool(Id::Size);
    Bars().UserChooseItem(Id::Size, 0);
    t.ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
    EXPECT_NE(E(a).DispFontSize, 8.0f);
    EXPECT_EQ(UndoLevel(), -1);
    EXPECT_FALSE(t.ctx.frmMain.ToolEditPending);
}

TEST_F(ToolDispatch, WhileAPdfIsConvertedTheValueEventsTouchNotEvenTheFlags) {
    t.ctx.editor.reentry.PdfConverting = true;
    Bars().UserKeyDown(Id::Size, 'A', 0);
    Bars().UserChooseItem(Id::Size, 0);
    Bars().UserLeaveTool(Id::Size);
    EXPECT_FALSE(t.ctx.frmMain.ToolEditPending);
    EXPECT_FALSE(t.ctx.frmMain.ComboClosedUp);
    EXPECT_EQ(UndoLevel(), -1);
}

// Typed into the stamp font box and left, a font name (in the list or not)
// is not applied, nor kept in the box: the box shows the stamp's font again.
TEST_F(ToolDispatch, TheStampFontAppliesOnlyFromItsList) {
    const std::int16_t s = Add(FieldKindCode::Stamp, 100, 100, 30, 30);
    Select({s});
    const QString before = E(s).FontName;
    ASSERT_EQ(Text(Id::StampFont), before);
    const QStringList typed = {QStringLiteral("ＭＳ 明朝"), T(Id::StampFont).ComboBox().Items().value(0), QString()};
    for (const QString& text : typed) {
        Bars().UserKeyDown(Id::StampFont, 'A', 0);
        Bars().UserEditText(Id::StampFont, text);
        Bars().UserLeaveTool(Id::StampFont);
        EXPECT_EQ(E(s).FontName, before) << qPrintable(text);
        EXPECT_EQ(Text(Id::StampFont), before) << qPrintable(text);
    }
    EXPECT_EQ(UndoLevel(), -1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ToolDispatch, TheArrowKeysOfTheZoomApplyTheNextItemAtOnce) {
    struct Case {
        const char* from;
        std::int16_t key;
        const char* to;
    } cases[] = {{"75%", 40, "50%"}, {"5%", 40, "5%"}, {"100%", 38, "100%"}, {"50%", 38, "75%"}};
    for (const Case& c : cases) {
        ToolComboBox& zoom = T(Id::Zoom).ComboBox();
        zoom.SetText(QString::fromUtf8(c.from));
        ASSERT_TRUE(CtlCboZoom(t.ctx, false));
        Bars().UserKeyDown(Id::Zoom, c.key, 0);
        EXPECT_EQ(zoom.Text(), QString::fromUtf8(c.to)) << c.from;
        EXPECT_EQ(ZoomToolPercent(t.ctx), QString::fromUtf8(c.to).chopped(1).toDouble()) << c.from;
        EXPECT_EQ(PropToolNumber(Entry(PropCacheEntry::Zoom)), QString::fromUtf8(c.to).chopped(1).toDouble())
            << c.from;
    }
    EXPECT_TRUE(Messages().empty());
}

// Enter in the zoom box applies the zoom typed, in the list or not, and
// marks the layout modified; the box's later loss of focus changes nothing
// more. Enter in any other box only marks the edit.
TEST_F(ToolDispatch, EnterInTheZoomBoxAppliesTheTypedZoom) {
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {{"37", "37%"}, {"75", "75%"}, {"60%", "60%"}};
    ToolComboBox& zoom = T(Id::Zoom).ComboBox();
    zoom.SetText(QStringLiteral("50%"));
    ASSERT_TRUE(CtlCboZoom(t.ctx, false));
    for (const Case& c : cases) {
        t.ctx.editor.LayoutModified = false;
        Bars().UserEditText(Id::Zoom, QString::fromUtf8(c.typed));
        Bars().UserKeyDown(Id::Zoom, 13, 0);
        EXPECT_EQ(zoom.Text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(PropToolNumber(Entry(PropCacheEntry::Zoom)), QString::fromUtf8(c.shown).chopped(1).toDouble())
            << c.typed;
        EXPECT_TRUE(t.ctx.editor.LayoutModified) << c.typed;
        t.ctx.editor.LayoutModified = false;
        Bars().UserLeaveTool(Id::Zoom);
        EXPECT_FALSE(t.ctx.editor.LayoutModified) << c.typed;
    }

    const QString x = Text(Id::PosX);
    Bars().UserEditText(Id::PosX, QStringLiteral("12"));
    Bars().UserKeyDown(Id::PosX, 13, 0);
    EXPECT_EQ(Text(Id::PosX), QStringLiteral("12"));
    EXPECT_TRUE(t.ctx.frmMain.ToolEditPending);
    EXPECT_EQ(UndoLevel(), -1);
    EXPECT_TRUE(Messages().empty());
}

// A message put up while the zoom box holds a typed zoom: disabling the
// window for it takes the focus from the box (the window's widget does so).
// That loss of focus is not the user leaving the box and applies nothing:
// the zoom refused by Enter, or by the zoom-in tool over an emptied box,
// shows its one message 1203, the box shows the zoom last applied, and the
// window is enabled after the message.
TEST_F(ToolDispatch, TheFocusTheBoxLosesToAMessageAppliesNothing) {
    struct Case {
        const char* typed;
        std::int16_t key;
        const QString* click;  // a tool clicked after the key; none: only the key
    } cases[] = {{"0", 13, nullptr}, {"101", 13, nullptr}, {"", 8, &Id::ZoomIn}};
    ToolComboBox& zoom = T(Id::Zoom).ComboBox();
    zoom.SetText(QStringLiteral("50%"));
    ASSERT_TRUE(CtlCboZoom(t.ctx, false));
    t.ctx.frmMain.window.enabledChanged = [this](bool enabled) {
        if (!enabled) Bars().UserLeaveTool(Id::Zoom);
    };
    for (const Case& c : cases) {
        t.messages->calls.clear();
        Bars().UserEditText(Id::Zoom, QString::fromUtf8(c.typed));
        Bars().UserKeyDown(Id::Zoom, c.key, 0);
        if (c.click != nullptr) Bars().UserClick(*c.click);
        EXPECT_EQ(Messages(), std::vector<std::int32_t>{1203}) << c.typed;
        EXPECT_EQ(zoom.Text(), QStringLiteral("50%")) << c.typed;
        EXPECT_EQ(PropToolNumber(Entry(PropCacheEntry::Zoom)), 50.0) << c.typed;
        EXPECT_TRUE(t.ctx.frmMain.window.Enabled()) << c.typed;
    }
    t.ctx.frmMain.window.enabledChanged = nullptr;
}

// A value pending in a box when a command that saves, closes or replaces
// the layout starts, while moving the focus reaches no box (the window is
// not the active one; here the window takes no focus at all): the command
// applies the value first and goes on to its prompt or its dialog (both
// cancelled), or, the value refused, gives only the value's message and does
// not go on. The value was typed (a key went down in the box) or came
// without a key (a paste, a drop, an undo); a text cut to its length is
// taken with its message, and the command goes on. Ctrl+S does what File >
// Save does, also on a layout unchanged until the value is applied.
TEST_F(ToolDispatch, APendingValueIsAppliedByEveryCommandThoughTheFocusStepReachesNoBox) {
    struct Way {
        const char* name;
        std::function<void(EditorContext&)> run;
        bool prompts;  // asks to save first (message 1101); otherwise the Save As dialog
        bool onUnchanged;  // runs on a layout not changed before the value
    };
    const Way ways[] = {
        {"SaveTool", [](EditorContext& ctx) { ctx.frmMain.SSActiveToolBars1.UserClick(Id::Save); }, false, false},
        {"SaveAsTool", [](EditorContext& ctx) { ctx.frmMain.SSActiveToolBars1.UserClick(Id::SaveAs); }, false, false},
        {"CtrlS", SaveShortcut_Activated, false, true},
        {"NewTool", [](EditorContext& ctx) { ctx.frmMain.SSActiveToolBars1.UserClick(Id::New); }, true, true},
        {"OpenTool", [](EditorContext& ctx) { ctx.frmMain.SSActiveToolBars1.UserClick(Id::Open); }, true, true},
        {"Close",
         [](EditorContext& ctx) {
             bool cancel = false;
             FormQueryUnload(ctx, ClosingWindow{}, cancel);
             EXPECT_TRUE(cancel);
         },
         true, true},
    };
    enum class Outcome { Taken, Refused };
    // Each row takes another value than the row before, so that a value
    // not applied shows.
    struct Value {
        const char* name;
        const QString* box;
        std::function<QString(int row)> text;
        std::function<QString()> read;  // the first field's value
        qsizetype kept;                 // how much of the text is taken; -1: all
        Outcome outcome;
        std::vector<std::int32_t> messages;  // the value's own
    };
    const auto size = [this] { return QString::number(E(a).DispFontSize); };
    const Value values[] = {
        {"a size", &Id::Size, [](int row) { return QString::number(10 + row % 2); }, size, -1, Outcome::Taken, {}},
        {"a size out of range", &Id::Size, [](int) { return QStringLiteral("9999"); }, size, -1, Outcome::Refused,
         {1203}},
        {"a text cut to 128 characters", &Id::DispString,
         [](int row) { return QString::number(row).leftJustified(129, u'a'); }, [this] { return E(a).DispString; },
         128, Outcome::Taken, {1203}},
        {"a width past the string field's limit", &Id::Width, [](int) { return QStringLiteral("700"); },
         [this] { return QString::number(Place(a).w); }, -1, Outcome::Refused, {1208}},
    };
    int row = 0;
    ASSERT_FALSE(t.ctx.frmMain.window.focusRequested);
    for (const Value& value : values) {
        for (const Way& way : ways) {
            for (const bool changed : {true, false}) {
                if (!changed && !way.onUnchanged) continue;
                for (const bool key : {true, false}) {
                    SCOPED_TRACE(std::string(way.name) + ", " + value.name + (changed ? ", changed" : ", unchanged") +
                                 (key ? ", typed" : ", without a key"));
                    ASSERT_NO_FATAL_FAILURE(Select({a, b}));
                    t.ctx.frmMain.ToolEditPending = false;  // whatever a failed row left
                    t.ctx.editor.LayoutModified = changed;
                    ASSERT_TRUE(CtlMenuBar(t.ctx));
                    const QString before = value.read();
                    const QString typed = value.text(++row);
                    t.messages->calls.clear();
                    t.messages->answers = {std::optional<std::int32_t>(MsgButton::Cancel)};
                    t.fileDialog->saveRequests.clear();
                    t.fileDialog->answers.clear();
                    t.fileDialog->Cancel();
                    ASSERT_NO_FATAL_FAILURE(Type(*value.box, typed));
                    if (key) Bars().UserKeyDown(*value.box, '0', 0);
                    EXPECT_TRUE(t.ctx.frmMain.ToolEditPending) << "the edit is not marked";
                    way.run(t.ctx);
                    const bool goesOn = value.outcome == Outcome::Taken;
                    EXPECT_EQ(value.read(), goesOn ? typed.left(value.kept < 0 ? typed.size() : value.kept) : before);
                    EXPECT_FALSE(t.ctx.frmMain.ToolEditPending);
                    std::vector<std::int32_t> expected = value.messages;
                    if (goesOn && way.prompts) expected.push_back(1101);
                    EXPECT_EQ(Messages(), expected);
                    EXPECT_EQ(t.fileDialog->saveRequests.size(), goesOn && !way.prompts ? 1u : 0u);
                }
            }
        }
    }
    t.messages->answers.clear();
    t.fileDialog->answers.clear();
}

// A message that a command's first step brings up, and that tells of
// something other than the value pending in a box, does not stop the
// command: the value is applied and the save goes on to its dialog.
TEST_F(ToolDispatch, AMessageMeanwhileThatIsNotTheValuesOwnDoesNotStopTheCommand) {
    t.ctx.editor.LayoutModified = true;
    ASSERT_TRUE(CtlMenuBar(t.ctx));
    t.ctx.frmMain.window.focusRequested = [this] { ShowMainMessage(t.ctx, MessageNo::BaseImageMissing); };
    t.fileDialog->Cancel();
    ASSERT_NO_FATAL_FAILURE(Type(Id::Size, QStringLiteral("20")));
    Bars().UserKeyDown(Id::Size, '0', 0);
    Bars().UserClick(Id::Save);
    t.ctx.frmMain.window.focusRequested = nullptr;
    EXPECT_EQ(E(a).DispFontSize, 20.0f);
    EXPECT_EQ(Messages(), std::vector<std::int32_t>{MessageNo::BaseImageMissing});
    EXPECT_EQ(t.fileDialog->saveRequests.size(), 1u);
    t.fileDialog->answers.clear();
}

// Ctrl+S with nothing pending on an unchanged layout does what File > Save
// does there: nothing (Save is disabled).
TEST_F(ToolDispatch, CtrlSOnAnUnchangedLayoutWithNothingPendingSavesNothing) {
    t.ctx.editor.LayoutModified = false;
    ASSERT_TRUE(CtlMenuBar(t.ctx));
    t.fileDialog->Cancel();
    SaveShortcut_Activated(t.ctx);
    EXPECT_TRUE(t.fileDialog->saveRequests.empty());
    EXPECT_TRUE(Messages().empty());
    t.fileDialog->answers.clear();
}

TEST_F(ToolDispatch, AnArrowKeyInAnEditBoxOnlyMarksTheEdit) {
    const QString x = Text(Id::PosX);
    Bars().UserKeyDown(Id::PosX, 40, 0);
    EXPECT_TRUE(t.ctx.frmMain.ToolEditPending);
    EXPECT_EQ(Text(Id::PosX), x);
}

TEST_F(ToolDispatch, TheDropDownArrowPopsUpItsMenu) {
    QString shown;
    bool openMeanwhile = false;
    Bars().popupRequested = [&](Tool& menu, float, float) {
        shown = menu.ID();
        openMeanwhile = t.ctx.frmMain.ToolMenuOpen;
    };
    ShowToolDropDownMenu(t.ctx, T(Id::StrColor), 10, 20);
    EXPECT_EQ(shown, Id::mnuStrColor);
    EXPECT_TRUE(openMeanwhile);
    EXPECT_FALSE(t.ctx.frmMain.ToolMenuOpen);
    shown.clear();
    t.ctx.properties.ToolUpdateState = ToolUpdateCode::ProgramWrites;
    ShowToolDropDownMenu(t.ctx, T(Id::StampStrColor), 10, 20);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ToolDispatch, TheReferButtonAppliesTheChosenPicture) {
    const std::int16_t i = Add(FieldKindCode::Image, 100, 100, 30, 30);
    Select({i});
    const QString picture = t.WriteBytes(QStringLiteral("pic.tif"), "pic");
    codec.files.insert(picture, ImageFileInfo{100, 100, 1, 200, 200});
    t.fileDialog->Cancel();
    const QString before = E(i).DispImage;
    Bars().UserClick(Id::Refer);
    EXPECT_EQ(E(i).DispImage, before);
    t.fileDialog->Choose(picture);
    Bars().UserClick(Id::Refer);
    EXPECT_EQ(Text(Id::DispImg), picture);
    EXPECT_NE(E(i).DispImage, before);
}

// The picture chooser reports its own failure: one restart warning, and the
// click goes on to make the selection the defaults, as after every command.
TEST_F(ToolDispatch, AFailedPictureDialogWarnsOnceAndTheDefaultsStepFollows) {
    const std::int16_t i = Add(FieldKindCode::Image, 100, 100, 30, 30);
    Select({i});
    t.ctx.layoutFile.DefPropTable[FieldKindCode::Image].CompPattern = 99;
    t.ctx.frmMain.MenuHeaderOpen = true;
    t.fileDialog->Fail();
    Bars().UserClick(Id::Refer);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    ASSERT_EQ(t.boxes->calls.size(), 1u) << "one restart warning";
    EXPECT_TRUE(t.boxes->calls[0].text.contains(QStringLiteral("起動し直して")));
    EXPECT_FALSE(t.ctx.frmMain.MenuHeaderOpen);
    EXPECT_EQ(t.ctx.layoutFile.DefPropTable[FieldKindCode::Image].CompPattern, E(i).CompPattern);
}

TEST_F(ToolDispatch, TheBarsChangingRefreshTheMenus) {
    t.ctx.editor.LayoutModified = true;
    Bars().UserSetBarVisible(ToolBarName::StampProp, false);
    EXPECT_EQ(T(Id::StampProp).State(), 0);
    EXPECT_TRUE(T(Id::Save).Enabled());
}

}  // namespace
