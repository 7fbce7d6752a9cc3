/*
 * Checks which toolbar tools are enabled or pressed in a given editor state, first through the
 * rule function alone and then on a live session. The MenuRules tests fill a MenuState, pass it to
 * MenuToolStates and fold the returned writes into one final value per tool. The MenuBarRefresh
 * tests start from a fixture with a base image on show, change the session, run the refresh or a
 * related call and read the real tools back. The refresh needs its inputs (selection, zoom, flags)
 * in place before it is called, so the order of the steps in those tests matters.
 */
#include "common/ToolIds.h"
#include "context/ToolValues.h"
#include "editor/BaseImage.h"
#include "editor/MenuRefresh.h"
#include "editor/MenuRules.h"
#include "editor/NewFieldTools.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/WorkAreaSetup.h"
#include "overlays/Guidelines.h"
#include "fields/FieldTable.h"
#include "properties/PropToolCache.h"
#include "properties/PropertyState.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// The final Enabled and State a list of writes leaves on each tool.
struct Final {
    // Empty means that no write touched Enabled, which is a different outcome from a write of
    // false; the table rows rely on the distinction.
    std::optional<bool> enabled;
    std::optional<std::int16_t> state;
};
// Replays the writes in list order, so the last value written to a property wins. Enabled and
// State are folded separately: a write of enabled=false followed by one carrying only state=0 ends
// as false and 0. A tool without writes gets no entry at all.
std::map<QString, Final> Finals(const std::vector<ToolWrite>& writes) {
    std::map<QString, Final> out;
    for (const ToolWrite& w : writes) {
        // The first write for a tool creates its entry with both properties empty.
        Final& f = out[w.id];
        if (w.enabled) f.enabled = w.enabled;
        if (w.state) f.state = w.state;
    }
    return out;
}

// A shown base image at 50 %, nothing selected or edited.
MenuState WithImage() {
    // Fields not set here keep MenuState's defaults, and the kAsIs rows depend on them: no
    // selection, nothing copied, no unsaved changes. The default undo level has to stand for an
    // empty store, because level 0 already enables Undo.
    MenuState s;
    s.image = true;
    // Lies between the two ends of the zoom rules, so both zoom tools start enabled: "100%"
    // switches ZoomIn off and "1%" switches ZoomOut off, while "150%" gets ZoomIn no write.
    s.zoomText = QStringLiteral("50%");
    return s;
}

using Setup = std::function<void(MenuState&)>;

// One expectation for one tool in one state. A condition shared by several tools is repeated in a
// row for each tool tested, so a failure points to a single tool.
struct Row {
    // Used only in the failure message, so it need not be unique; several rows share the same
    // text.
    const char* what;
    Setup setup;
    // Spelled out instead of taken from ToolId, so the table also pins the ID strings: a row
    // expecting true or false fails if the tool is written under another string.
    const char* id;
    std::optional<bool> enabled;  // nothing: the rule leaves it as it was
};

// This and kAsIs must stay above kRows. Objects at namespace scope in one file are initialised in
// the order of their definitions, and the rows copy these functions.
const Setup kNoImage = [](MenuState& s) { s.image = false; };
const Setup kAsIs = [](MenuState&) {};

// Each rule of the enabling table, on both sides of its condition.
const Row kRows[] = {
    // Save and Save As: an image and unsaved changes.
    {"image, unchanged", kAsIs, "ID_Save", false},
    {"image, changed", [](MenuState& s) { s.layoutModified = true; }, "ID_Save", true},
    {"no image, changed", [](MenuState& s) { s.image = false, s.layoutModified = true; }, "ID_Save", false},
    {"image, unchanged", kAsIs, "ID_SaveAs", false},
    {"image, changed", [](MenuState& s) { s.layoutModified = true; }, "ID_SaveAs", true},
    // Undo: something on the undo store.
    {"empty undo store", kAsIs, "ID_Undo", false},
    {"undo level 0", [](MenuState& s) { s.undoLevel = 0; }, "ID_Undo", true},
    {"undo level 9, no image", [](MenuState& s) { s.undoLevel = 9, s.image = false; }, "ID_Undo", false},
    // Cut, copy, order: one selected field.
    {"nothing selected", kAsIs, "ID_Cut", false},
    {"one field", [](MenuState& s) { s.selectedFields = 1; }, "ID_Cut", true},
    {"only guidelines", [](MenuState& s) { s.selectedGuidelines = 2; }, "ID_Cut", false},
    {"one field", [](MenuState& s) { s.selectedFields = 1; }, "ID_Copy", true},
    {"only guidelines", [](MenuState& s) { s.selectedGuidelines = 1; }, "ID_Copy", false},
    {"one field", [](MenuState& s) { s.selectedFields = 1; }, "ID_mnuOrder", true},
    {"only guidelines", [](MenuState& s) { s.selectedGuidelines = 1; }, "ID_mnuOrder", false},
    {"one field, no image", [](MenuState& s) { s.selectedFields = 1, s.image = false; }, "ID_mnuOrder", false},
    // Delete: fields or guidelines.
    {"nothing selected", kAsIs, "ID_DeleteField", false},
    {"one field", [](MenuState& s) { s.selectedFields = 1; }, "ID_DeleteField", true},
    {"only guidelines", [](MenuState& s) { s.selectedGuidelines = 1; }, "ID_DeleteField", true},
    // Group, group and arrange menus: two fields.
    {"one field", [](MenuState& s) { s.selectedFields = 1; }, "ID_GroupOn", false},
    {"two fields", [](MenuState& s) { s.selectedFields = 2; }, "ID_GroupOn", true},
    {"one field", [](MenuState& s) { s.selectedFields = 1; }, "ID_mnuGroup", false},
    {"two fields", [](MenuState& s) { s.selectedFields = 2; }, "ID_mnuGroup", true},
    {"one field", [](MenuState& s) { s.selectedFields = 1; }, "ID_mnuArrange", false},
    {"two fields", [](MenuState& s) { s.selectedFields = 2; }, "ID_mnuArrange", true},
    // Ungroup: a selected field in a group.
    {"one ungrouped field", [](MenuState& s) { s.selectedFields = 1; }, "ID_GroupOff", false},
    {"one grouped field", [](MenuState& s) { s.selectedFields = 1, s.anySelectedGrouped = true; }, "ID_GroupOff",
     true},
    {"grouped, no image",
     [](MenuState& s) { s.selectedFields = 1, s.anySelectedGrouped = true, s.image = false; }, "ID_GroupOff", false},
    // Paste: room for a field and something copied.
    {"nothing copied", kAsIs, "ID_Paste", false},
    {"copied", [](MenuState& s) { s.copyCount = 3; }, "ID_Paste", true},
    {"copied, 300 fields", [](MenuState& s) { s.copyCount = 3, s.fieldCount = 300; }, "ID_Paste", false},
    {"copied, 299 fields", [](MenuState& s) { s.copyCount = 3, s.fieldCount = 299; }, "ID_Paste", true},
    // New-field tools: an image, no magnifier, room for a field.
    {"image", kAsIs, "ID_NewStr", true},
    {"no image", kNoImage, "ID_NewStr", false},
    {"magnifier on", [](MenuState& s) { s.magnifierOn = true; }, "ID_NewImg", false},
    {"300 fields", [](MenuState& s) { s.fieldCount = 300; }, "ID_NewStp", false},
    {"300 fields", [](MenuState& s) { s.fieldCount = 300; }, "ID_NewCrc", false},
    {"magnifier on", [](MenuState& s) { s.magnifierOn = true; }, "ID_NewLin", false},
    // Figures on a converted PDF page under PDF modes 3 and 4.
    {"PDF page, mode 3", [](MenuState& s) { s.pdfMode = 3, s.baseImageIsPdf = true; }, "ID_NewLin", false},
    {"PDF page, mode 4", [](MenuState& s) { s.pdfMode = 4, s.baseImageIsPdf = true; }, "ID_NewSqr", false},
    {"PDF page, mode 4", [](MenuState& s) { s.pdfMode = 4, s.baseImageIsPdf = true; }, "ID_NewCrc", false},
    {"PDF page, mode 4", [](MenuState& s) { s.pdfMode = 4, s.baseImageIsPdf = true; }, "ID_NewStr", true},
    {"PDF page, mode 2", [](MenuState& s) { s.pdfMode = 2, s.baseImageIsPdf = true; }, "ID_NewLin", true},
    {"TIFF page, mode 3", [](MenuState& s) { s.pdfMode = 3; }, "ID_NewSqr", true},
    // The tools that need only a base image.
    {"image", kAsIs, "ID_Zoom", true},
    {"no image", kNoImage, "ID_Zoom", false},
    {"no image", kNoImage, "ID_mnuColorMode", false},
    {"image", kAsIs, "ID_ColorModeC", true},
    {"no image", kNoImage, "ID_Preview", false},
    {"image", kAsIs, "ID_Print", true},
    {"no image", kNoImage, "ID_Statusbar", false},
    {"image", kAsIs, "ID_MagGlass", true},
    {"no image", kNoImage, "ID_NewGuidelineH", false},
    {"image", kAsIs, "ID_ScalingHigh", true},
    // Zoom in and out from the zoom shown.
    {"50%", kAsIs, "ID_ZoomIn", true},
    {"50%", kAsIs, "ID_ZoomOut", true},
    {"100%", [](MenuState& s) { s.zoomText = "100%"; }, "ID_ZoomIn", false},
    {"100%", [](MenuState& s) { s.zoomText = "100%"; }, "ID_ZoomOut", true},
    {"1%", [](MenuState& s) { s.zoomText = "1%"; }, "ID_ZoomIn", true},
    {"1%", [](MenuState& s) { s.zoomText = "1%"; }, "ID_ZoomOut", false},
    {"empty", [](MenuState& s) { s.zoomText = ""; }, "ID_ZoomIn", false},
    {"no image", kNoImage, "ID_ZoomOut", false},
    {"150% leaves it", [](MenuState& s) { s.zoomText = "150%"; }, "ID_ZoomIn", std::nullopt},
    {"not a number leaves it", [](MenuState& s) { s.zoomText = "ab%"; }, "ID_ZoomOut", std::nullopt},
    // The vague area.
    {"none yet", kAsIs, "ID_NewVagueArea", true},
    {"none yet", kAsIs, "ID_DeleteVagueArea", false},
    {"one exists", [](MenuState& s) { s.vagueAreaExists = true; }, "ID_NewVagueArea", false},
    {"one exists", [](MenuState& s) { s.vagueAreaExists = true; }, "ID_DeleteVagueArea", true},
    {"no image", kNoImage, "ID_NewVagueArea", false},
};

// Rows come in pairs around a limit where there is one. With three copied fields, Paste is on at
// 299 fields and off at 300, so the last free place still counts as room.
TEST(MenuRules, EveryRuleOnBothSidesOfItsCondition) {
    for (const Row& row : kRows) {
        // A fresh state for each row keeps one row's setup from reaching the next.
        MenuState s = WithImage();
        row.setup(s);
        const std::map<QString, Final> finals = Finals(MenuToolStates(s));
        const auto it = finals.find(QString::fromLatin1(row.id));
        // A tool with no entry and a tool with only a State write both give an empty value here.
        // Empty does not equal false, so a row expecting a disabled tool cannot pass merely
        // because nothing was written.
        const std::optional<bool> got = it == finals.end() ? std::nullopt : it->second.enabled;
        EXPECT_EQ(got, row.enabled) << row.id << ": " << row.what;
    }
}

// Stricter than an empty Enabled in the table: these tools may not appear in the list at all, not
// even with a State write.
TEST(MenuRules, TheToolsNoRuleNamesAreNeverWritten) {
    MenuState s = WithImage();
    const std::map<QString, Final> finals = Finals(MenuToolStates(s));
    for (const QString& id : {ToolId::New, ToolId::Open, ToolId::LoadBaseImg, ToolId::Exit, ToolId::Env,
                              ToolId::Help, ToolId::Version, ToolId::DefToolBar, ToolId::mnuFile, ToolId::mnuPopup,
                              ToolId::ForeFront, ToolId::ArrangeLeft, ToolId::Bold, ToolId::PosX}) {
        EXPECT_EQ(finals.count(id), 0u) << qPrintable(id);
    }
}

// The one case without a State write is drawing a new area while none exists yet. Once an area
// exists the tool is raised, even if the mode still says NewArea.
TEST(MenuRules, TheVagueAreaToolIsReleasedUnlessANewAreaIsBeingDrawn) {
    struct Case {
        bool exists;
        VagueEditMode mode;
        // Empty means the tool keeps the state it has, so it can stay pressed while the area is
        // being drawn.
        std::optional<std::int16_t> state;
    } cases[] = {
        {false, VagueEditMode::Idle, 0},
        {false, VagueEditMode::NewArea, std::nullopt},
        {true, VagueEditMode::NewArea, 0},
        {true, VagueEditMode::Move, 0},
    };
    for (const Case& c : cases) {
        MenuState s = WithImage();
        s.vagueAreaExists = c.exists;
        s.vagueEditMode = c.mode;
        // Indexing the map yields an empty Final for a tool that was never written, so the
        // expected empty state also covers a missing entry.
        EXPECT_EQ(Finals(MenuToolStates(s))[ToolId::NewVagueArea].state, c.state)
            << c.exists << " " << static_cast<int>(c.mode);
    }
}

TEST(MenuRules, TheToolbarChecksFollowTheBarsWithOrWithoutAnImage) {
    for (const bool image : {true, false}) {
        MenuState s = WithImage();
        s.image = image;
        // Positions carry the meaning here, so the mixed values show up a check mark taken from a
        // neighbouring bar: stamp is on beside figure off, and string is on beside common off.
        s.toolbarVisible = {true, false, false, true, false, true};  // stamp, figure, image, string, common, standard
        std::map<QString, Final> finals = Finals(MenuToolStates(s));
        EXPECT_EQ(finals[ToolId::StampProp].state, 1);
        EXPECT_EQ(finals[ToolId::FigureProp].state, 0);
        EXPECT_EQ(finals[ToolId::ImageProp].state, 0);
        EXPECT_EQ(finals[ToolId::StringProp].state, 1);
        EXPECT_EQ(finals[ToolId::CommonProp].state, 0);
        EXPECT_EQ(finals[ToolId::Standard].state, 1);
        // Tests that the optional is empty, not that it holds false: the bar's tool gets a check
        // mark but no Enabled write.
        EXPECT_FALSE(finals[ToolId::Standard].enabled);
    }
}

// CtlMenuBar on a real session, over an A4 page at 200 dpi.
class MenuBarRefresh : public ::testing::Test {
protected:
    // The codec must be set before the page is shown. The file holds only the text "page"; its
    // size and resolution come from the entry registered under its path. 1654 pixels at 200 dpi
    // are 8.27 inches, or 210 mm. The checks are EXPECT because gtest's ASSERT macros cannot be
    // used in a constructor.
    MenuBarRefresh() {
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
        const QString page = t.WriteBytes(QStringLiteral("page.tif"), "page");
        codec.files.insert(page, ImageFileInfo{1654, 2339, 1, 200, 200});
        EXPECT_TRUE(ShowBaseImage(t.ctx, page, true));
        SetUpWorkArea(t);
        EXPECT_NE(t.ctx.frmMain.ledWorkArea.Bitmap(), 0);
    }
    // Looks the tool up by reference, so a read after a refresh shows the value the refresh left.
    Tool& T(const QString& id) { return t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id); }
    // Declared before the context so that it is destroyed after it: members go in reverse order,
    // and the work area was given a pointer to this codec.
    FakeImageCodec codec;
    TestContext t;
};

// Goes through the same thresholds as the table, but lets CtlMenuBar gather the counts from the
// layout itself. It refreshes after each stage because the tools change only then.
TEST_F(MenuBarRefresh, ReadsTheSelectionGroupsAndGuidelinesOfTheLayout) {
    const std::int16_t a = AddField(t, FieldKindCode::String, 20, 30, 40, 10);
    const std::int16_t b = AddField(t, FieldKindCode::Image, 80, 30, 40, 10);
    std::int16_t g = AddGuideline(t, 0, 50);
    ASSERT_TRUE(CtlMenuBar(t.ctx));
    EXPECT_FALSE(T(ToolId::DeleteField).Enabled());

    // A guideline alone is enough for Delete but not for Cut, which needs a field.
    ASSERT_TRUE(SelectGuideline(t.ctx, true, g));
    ASSERT_TRUE(CtlMenuBar(t.ctx));
    EXPECT_TRUE(T(ToolId::DeleteField).Enabled());
    EXPECT_FALSE(T(ToolId::Cut).Enabled());

    ASSERT_TRUE(ChangeSelectMode(t.ctx, a, true));
    ASSERT_TRUE(ChangeSelectMode(t.ctx, b, true));
    // Only one of the two selected fields is put in a group, which is enough to enable GroupOff.
    // The number is set directly in the slot, so the refresh has to read it from there.
    FieldSlotAt(t.ctx, b).GroupNo = 4;
    ASSERT_TRUE(CtlMenuBar(t.ctx));
    EXPECT_TRUE(T(ToolId::GroupOn).Enabled());
    EXPECT_TRUE(T(ToolId::GroupOff).Enabled());
    EXPECT_TRUE(T(ToolId::mnuArrange).Enabled());
    EXPECT_TRUE(T(ToolId::Cut).Enabled());
}

TEST_F(MenuBarRefresh, WithoutAnImageTheZoomIsEmptiedAndForgottenAndItsToolsDisabled) {
    // Filled beforehand so that the empty entry expected below has to come from the refresh.
    PropToolCacheAt(t.ctx, PropCacheEntry::Zoom) = PropToolValue{75.0};
    t.ctx.frmMain.ledWorkArea.SetBitmap(0);
    int events = 0;
    // Counts the combo box's close-up events. Emptying the zoom text from code must not look like
    // a zoom picked by the user, so the count has to stay 0.
    t.ctx.frmMain.SSActiveToolBars1.events.ComboCloseUp = [&](Tool&) { ++events; };
    ASSERT_TRUE(CtlMenuBar(t.ctx));
    EXPECT_EQ(T(ToolId::Zoom).ComboBox().Text(), "");
    EXPECT_FALSE(PropToolCacheAt(t.ctx, PropCacheEntry::Zoom));
    EXPECT_FALSE(T(ToolId::Zoom).Enabled());
    EXPECT_FALSE(T(ToolId::ZoomIn).Enabled());
    EXPECT_FALSE(T(ToolId::ZoomOut).Enabled());
    // The update state has to be back at Idle once the refresh has returned.
    EXPECT_EQ(t.ctx.properties.ToolUpdateState, ToolUpdateCode::Idle);
    EXPECT_EQ(events, 0);
}

// The text must be restored before the rules look at it: the table disables ZoomIn for an empty
// text, yet here both zoom tools end up enabled. The cached number 75.0 is shown as "75%".
TEST_F(MenuBarRefresh, AnEmptyZoomShowsTheZoomLastApplied) {
    PropToolCacheAt(t.ctx, PropCacheEntry::Zoom) = PropToolValue{75.0};
    T(ToolId::Zoom).ComboBox().SetText(QString());
    ASSERT_TRUE(CtlMenuBar(t.ctx));
    EXPECT_EQ(T(ToolId::Zoom).ComboBox().Text(), "75%");
    EXPECT_TRUE(T(ToolId::ZoomIn).Enabled());
    EXPECT_TRUE(T(ToolId::ZoomOut).Enabled());
}

TEST_F(MenuBarRefresh, ACallWhileARefreshRunsChangesNothing) {
    // Enabled by hand so that a refresh applying the rule for an unchanged layout would be
    // noticed.
    T(ToolId::Save).SetEnabled(true);
    t.ctx.editor.reentry.MenuUpdateBusy = true;
    ASSERT_TRUE(CtlMenuBar(t.ctx));
    EXPECT_TRUE(T(ToolId::Save).Enabled());
    // The inner call reports success but leaves the flag set, since the flag belongs to the
    // refresh already running and is that one's to clear.
    EXPECT_TRUE(t.ctx.editor.reentry.MenuUpdateBusy);
}

TEST_F(MenuBarRefresh, AFailedRefreshLeavesNeitherTheFlagNorTheRepaintingStuck) {
    // Makes slot 3 a selected field in a group by hand, so that GroupOff can show at the end that
    // the second refresh really ran.
    t.ctx.fields.FieldTable[3].Order = 0;
    t.ctx.fields.FieldTable[3].Selected = true;
    t.ctx.fields.FieldTable[3].GroupNo = 1;
    t.ctx.overlays.GuidelineLimit = 99;  // past the guideline table: the listing fails
    EXPECT_FALSE(CtlMenuBar(t.ctx));
    // A flag left set would turn every later refresh into a call that succeeds and does nothing,
    // as in the test above.
    EXPECT_FALSE(t.ctx.editor.reentry.MenuUpdateBusy);
    EXPECT_TRUE(t.ctx.frmMain.SSActiveToolBars1.RedrawTools());
    t.ctx.overlays.GuidelineLimit = 10;
    // Succeeds with the limit back in range, and GroupOff shows that the tools were really written
    // rather than the call being skipped.
    EXPECT_TRUE(CtlMenuBar(t.ctx));
    EXPECT_TRUE(T(ToolId::GroupOff).Enabled());
}

TEST_F(MenuBarRefresh, TheBarsRepaintOnceAtTheEnd) {
    ToolbarModel& bars = t.ctx.frmMain.SSActiveToolBars1;
    int whileRedrawing = 0;
    // Counts tool changes that arrive while redrawing is switched on. A count of 0 means the tool
    // writes reported here were made with redrawing off, which is switched on again by the end.
    bars.changed = [&](const ToolbarChange& change) {
        if (change.what == ToolbarChange::What::Tool && bars.RedrawTools()) ++whileRedrawing;
    };
    // Gives the refresh something to write: unsaved changes turn Save on, and the last check
    // confirms it, so the zero count is not just the result of an idle refresh.
    t.ctx.editor.LayoutModified = true;
    ASSERT_TRUE(CtlMenuBar(t.ctx));
    EXPECT_EQ(whileRedrawing, 0);
    EXPECT_TRUE(bars.RedrawTools());
    EXPECT_TRUE(T(ToolId::Save).Enabled());
}

// The floating toolbars around the preview and print engines.
TEST_F(MenuBarRefresh, OnlyTheFloatingBarsHiddenForPrintingAreShownAgain) {
    ToolBarCollection bars = t.ctx.frmMain.SSActiveToolBars1.ToolBars();
    // Floats a bar and then sets its visibility, giving one open and one closed floating bar to
    // tell apart.
    auto floatBar = [&](const QString& name, bool visible) {
        ToolBarPlacement p;
        p.DockingState = DockingState::Floating;
        bars.Item(name).SetPlacement(p);
        bars.Item(name).SetVisible(visible);
    };
    floatBar(ToolBarName::StampProp, true);
    floatBar(ToolBarName::FigureProp, false);  // floating but closed by the user
    bars.Item(ToolBarName::Standard).SetVisible(true);  // docked
    {
        // Hides the floating bars when constructed and shows them again when destroyed, so the
        // closing brace of this block is what brings them back.
        FloatingToolBarsHidden hidden(t.ctx);
        EXPECT_FALSE(bars.Item(ToolBarName::StampProp).Visible());
        EXPECT_FALSE(bars.Item(ToolBarName::FigureProp).Visible());
        EXPECT_TRUE(bars.Item(ToolBarName::Standard).Visible());
    }
    EXPECT_TRUE(bars.Item(ToolBarName::StampProp).Visible());
    // Shows that the bars to restore are those that were visible before, not every floating one.
    EXPECT_FALSE(bars.Item(ToolBarName::FigureProp).Visible());
    EXPECT_TRUE(bars.Item(ToolBarName::Standard).Visible());
    // A second show remembers nothing.
    bars.Item(ToolBarName::StampProp).SetVisible(false);
    // No hide came before this call, and the earlier restore has used up the remembered bars, so
    // the stamp bar hidden by hand stays hidden.
    SetToolBarsEnabled(t.ctx, true);
    EXPECT_FALSE(bars.Item(ToolBarName::StampProp).Visible());
}

// The new-field tools and the work area's mode.
TEST_F(MenuBarRefresh, TheNewFieldToolsSetTheEditMode) {
    struct Case {
        // Tools pressed before the call; an empty list stands for a tool the user has just raised
        // again.
        std::vector<QString> down;
        QString id;
        // Differs from the expected mode in every case, so a call that leaves the mode alone
        // cannot pass.
        EditMode before;
        EditMode after;
    } cases[] = {
        {{ToolId::NewStr}, ToolId::NewStr, EditMode::Idle, EditMode::NewString},
        {{ToolId::NewImg}, ToolId::NewImg, EditMode::Idle, EditMode::NewImage},
        {{ToolId::NewLin}, ToolId::NewLin, EditMode::Idle, EditMode::NewLine},
        {{ToolId::NewSqr}, ToolId::NewSqr, EditMode::Idle, EditMode::NewRectangle},
        {{ToolId::NewCrc}, ToolId::NewCrc, EditMode::Idle, EditMode::NewCircle},
        {{ToolId::NewStp}, ToolId::NewStp, EditMode::Idle, EditMode::NewStamp},
        // The clicked tool was raised again: drawing ends.
        {{}, ToolId::NewStr, EditMode::NewString, EditMode::Idle},
        // Any ID reads the tools without releasing them.
        {{ToolId::NewCrc}, QStringLiteral("anything"), EditMode::Idle, EditMode::NewCircle},
        // The empty ID releases all six, whatever the mode was.
        {{ToolId::NewStr}, QString(), EditMode::Magnifier, EditMode::Idle},
        {{ToolId::NewStp}, QString(), EditMode::Resize, EditMode::Idle},
    };
    for (const Case& c : cases) {
        // Raises all six first, because the cases share one session: NewStr is still down after
        // the first case and would otherwise be pressed together with NewImg in the second.
        for (const QString& id : {ToolId::NewStr, ToolId::NewImg, ToolId::NewLin, ToolId::NewSqr, ToolId::NewCrc,
                                  ToolId::NewStp}) {
            T(id).SetState(0);
        }
        for (const QString& id : c.down) T(id).SetState(1);
        t.ctx.editor.mouse.EditMode = c.before;
        ASSERT_TRUE(SetMakeFieldMode(t.ctx, c.id));
        EXPECT_EQ(t.ctx.editor.mouse.EditMode, c.after) << qPrintable(c.id) << " " << c.down.size();
        // With an ID the pressed tool stays at 1; with the empty ID it must be back at 0.
        for (const QString& id : c.down) EXPECT_EQ(T(id).State(), c.id.isEmpty() ? 0 : 1);
    }
}

}  // namespace
