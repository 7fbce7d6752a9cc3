/*
 * Tests the commands that carry a toolbar value to the selected fields, from the table that lists
 * them to the effects they leave in the layout. A tool event is looked up in the table, and the
 * row found tells RunApplyCommand which tool to run and which extra steps surround it. The tests
 * pin the order of those steps: an optional fit check, the undo snapshot, the tool, then the
 * defaults for new fields, the modified mark and the refresh of the tools. Some tests run the real
 * rows and functions, while others put a recording tool into a row to see the state in
 * mid-command.
 */
#include "properties/ApplyCommands.h"

#include "common/Messages.h"
#include "common/ToolIds.h"
#include "properties/ColorTools.h"
#include "properties/CompPatternTool.h"
#include "properties/FontTools.h"
#include "properties/GeneralTools.h"
#include "properties/ImageTools.h"
#include "properties/LineTools.h"
#include "properties/PositionTools.h"
#include "properties/StampColorTool.h"
#include "properties/StampDateTypeTool.h"
#include "properties/StampFontShapeTools.h"
#include "properties/StampRowNameTools.h"
#include "properties/StampRowTextTools.h"
#include "properties/TextLayoutTools.h"
#include "properties/ToolTesting.h"
#include "properties/VagueTool.h"
#include "fields/FieldRemoval.h"
#include "fields/Undo.h"

#include <cmath>
#include <cstring>
#include <set>

namespace {


// What the fake tool of a test row saw when it ran.
struct ToolCall {
    std::uint8_t mode = 0;
    std::vector<std::int16_t> fields;
    // The undo level at the moment of the call: -1 means no snapshot had been taken, 0 that the
    // first one already existed.
    std::int16_t undoLevel = -1;
    bool modified = false;
    // The string kind's default field name at the moment of the call; "untouched" shows that the
    // command had not yet taken its defaults.
    QString defaultName;
};

// The fake tool of a test row: records its call and returns `result`;
// `fail` reports an unexpected error under its name first.
struct FakeTool {
    // A row holds its tool as a plain function with no object behind it, so the record has to be
    // static. It outlives a test, which is why the fixture's constructor resets it.
    static inline std::vector<ToolCall> calls;
    static inline bool result = true;

    static bool Run(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos) {
        // The call is recorded before the result is looked at, so a failing run is counted too.
        // The default name is read from the string record only, so it tells nothing about commands
        // run on other kinds.
        calls.push_back({mode, fieldNos, ctx.fields.undo.UndoLevel, ctx.editor.LayoutModified,
                         ctx.layoutFile.DefPropTable[FieldKindCode::String].FieldName});
        if (!result) ReportUnexpected(ctx, MainWindowHandle(ctx), "broken", "CtlFake");
        return result;
    }
};

// Fixture that gives each test an empty call record, a succeeding fake tool and marked defaults.
// Its helpers build a row around the fake tool and set up a string field that the fit check
// refuses.
class ApplyCommandsTest : public PropertyToolFixture {
protected:
    ApplyCommandsTest() {
        FakeTool::calls.clear();
        FakeTool::result = true;
        // A marker in the record of every kind: a name that is still "untouched" after a command
        // proves that the command did not write that kind's defaults.
        for (DefProp& record : t.ctx.layoutFile.DefPropTable) record.FieldName = "untouched";
    }

    // The field kind is used directly as the index, so it must be one of the kinds the table has a
    // record for.
    DefProp& Defaults(std::int32_t kind) { return t.ctx.layoutFile.DefPropTable[static_cast<std::size_t>(kind)]; }
    std::int16_t UndoLevel() { return t.ctx.fields.undo.UndoLevel; }

    // A row of the table's shape around the fake tool.
    static ApplyCommand Row(FitCheck fit, bool defaults = true, LastStep last = LastStep::None) {
        // The row has no tools, no events and no item global. It is meant to be passed straight to
        // RunApplyCommand and cannot be reached through a tool event.
        return ApplyCommand{"EditFake", FakeTool::Run, fit, defaults, last, {}, 0, nullptr};
    }

    // A string field whose text, at the size the tools show, would pass the
    // image's right edge when it sizes itself from its text.
    std::int16_t StringNearTheRightEdge() {
        const std::int16_t n = Add(FieldKindCode::String, 150, 30, 10, 10);
        E(n).FieldName = "F";
        // Captured by value below, because the measuring function is kept by the measurer and
        // called after this helper has returned.
        const double perMm = t.ctx.editor.baseImage.DotsPerMm;
        // Every text measures 80 mm by 5 mm in whole dots, whatever the font or string. The result
        // of the fit check therefore depends only on the field's place and on the tools, not on
        // real font metrics.
        t.measurer->metrics = [perMm](const MeasuringFont&, const QByteArray&) {
            return TextExtent{static_cast<std::int32_t>(std::floor(80 * perMm)),
                              static_cast<std::int32_t>(std::floor(5 * perMm))};
        };
        return n;
    }
    // The tools as a string field sized by its text shows them; a refusal
    // of the fit check puts them back to their entries.
    void ToolsAskForTheTextsSize() {
        // Called before each run that needs these values, since a refusal resets the tools.
        // "typed" differs from the texts the tests store in a field, which lets a test tell which
        // of the two was measured.
        T("ID_PrioritySize").ComboBox().SetText("文字優先");
        T("ID_Size").ComboBox().SetText("12pt");
        T("ID_DispString").Edit().SetText("typed");
    }
};

TEST_F(ApplyCommandsTest, TheTableHoldsEachCommandOnceWithItsSteps) {
    // One row as it should stand in the table. The item member is left out for commands that do
    // not read a chosen menu item, and then defaults to null.
    struct Expected {
        const char* name;
        PropertyTool tool;
        FitCheck fit;
        bool defaults;
        LastStep last;
        std::vector<QString> runBy;
        std::uint8_t events;
        QString PropertyState::*item = nullptr;
    };
    // Both events of a tool with a list: closing the list and leaving the tool each run the
    // command.
    constexpr std::uint8_t kEdit = ApplyEvent::CloseUp | ApplyEvent::FocusLoss;
    constexpr FitCheck kNoFit = FitCheck::None;
    constexpr LastStep kNoLast = LastStep::None;
    // In the order the commands are listed in.
    const Expected expected[] = {
        {"EditCompPattern", CtlCboCompPattern, kNoFit, true, kNoLast, {"ID_mnuCompPattern"}, ApplyEvent::ItemClick,
         &PropertyState::CurCompPatternItem},
        {"EditOrigin", CtlCboOrigin, kNoFit, true, kNoLast, {"ID_StartPoint"}, kEdit},
        {"EditBackColor", CtlCboBackColor, kNoFit, true, kNoLast, {"ID_mnuBackColor"}, ApplyEvent::ItemClick,
         &PropertyState::CurBackColorItem},
        {"EditFieldName", CtlCboFieldName, kNoFit, true, kNoLast, {"ID_FieldName"}, kEdit},
        {"EditFitMode", CtlCboFitMode, kNoFit, true, kNoLast, {"ID_ChgMag"}, kEdit},
        {"EditFontName", CtlCboFontName, kNoFit, true, kNoLast, {"ID_Font"}, kEdit},
        {"EditStampFontName", CtlCboStampFontName, kNoFit, true, kNoLast, {"ID_StampFont"}, ApplyEvent::CloseUp},
        {"EditFontBold", CtlOptFontBold, FitCheck::FieldTexts, true, kNoLast, {"ID_Bold"}, ApplyEvent::Click},
        {"EditFontItalic", CtlOptFontItalic, FitCheck::FieldTexts, true, kNoLast, {"ID_Italic"}, ApplyEvent::Click},
        {"EditFontSize", CtlCboFontSize, FitCheck::FieldTexts, true, kNoLast, {"ID_Size"}, kEdit},
        {"EditForeColor", CtlCboForeColor, kNoFit, true, kNoLast, {"ID_mnuStrColor"}, ApplyEvent::ItemClick,
         &PropertyState::CurStrColorItem},
        {"EditStampForeColor", CtlCboStampForeColor, kNoFit, true, kNoLast, {"ID_mnuStampStrColor"},
         ApplyEvent::ItemClick, &PropertyState::CurStampColorItem},
        {"EditStampType", CtlCboStampType, kNoFit, true, kNoLast, {"ID_mnuStampType"}, ApplyEvent::ItemClick,
         &PropertyState::CurStampTypeItem},
        {"EditFrame", CtlCboFrame, kNoFit, true, kNoLast, {"ID_FieldFrame"}, kEdit},
        {"EditLineColor", CtlCboLineColor, kNoFit, true, kNoLast, {"ID_mnuLineColor"}, ApplyEvent::ItemClick,
         &PropertyState::CurLineColorItem},
        {"EditLineSize", CtlCboLineSize, kNoFit, true, kNoLast, {"ID_LineWidth"}, kEdit},
        {"EditSizePriority", CtlCboSizePriority, FitCheck::FieldTextsEndAtOnce, true, LastStep::RefreshField,
         {"ID_PrioritySize"}, kEdit},
        {"EditHeight", CtlTxtHeight, kNoFit, false, kNoLast, {"ID_Height"}, ApplyEvent::FocusLoss},
        {"EditPosX", CtlTxtPosX, kNoFit, false, kNoLast, {"ID_PosX"}, ApplyEvent::FocusLoss},
        {"EditPosY", CtlTxtPosY, kNoFit, false, kNoLast, {"ID_PosY"}, ApplyEvent::FocusLoss},
        {"EditSpinAngle", CtlCboSpinAngle, kNoFit, true, kNoLast, {"ID_mnuRotationAngle"}, ApplyEvent::ItemClick,
         &PropertyState::CurRotationItem},
        {"EditSrcPath", CtlTxtSrcPath, kNoFit, true, kNoLast, {"ID_DispImg"}, ApplyEvent::FocusLoss},
        {"EditValue", CtlTxtValue, FitCheck::TypedText, true, kNoLast, {"ID_DispString"}, kEdit},
        {"EditTopString", CtlStampTopString, kNoFit, true, kNoLast, {"ID_StampTopString"}, ApplyEvent::FocusLoss},
        {"EditCenterString", CtlStampCenterString, kNoFit, true, kNoLast, {"ID_StampCenterString"},
         ApplyEvent::FocusLoss},
        {"EditBottomString", CtlStampBottomString, kNoFit, true, kNoLast, {"ID_StampBottomString"},
         ApplyEvent::FocusLoss},
        {"EditWidth", CtlTxtWidth, kNoFit, false, kNoLast, {"ID_Width"}, ApplyEvent::FocusLoss},
        {"EditAlign", CtlOptAlign, kNoFit, true, kNoLast, {"ID_Left", "ID_Center", "ID_Right"}, ApplyEvent::Click},
        {"EditStArrow", CtlOptStArrow, kNoFit, true, kNoLast, {"ID_StPosArrow"}, ApplyEvent::Click},
        {"EditVague", CtlOptVague, kNoFit, true, kNoLast, {"ID_Vague"}, ApplyEvent::Click},
        {"EditEdArrow", CtlOptEdArrow, kNoFit, true, kNoLast, {"ID_EdPosArrow"}, ApplyEvent::Click},
        // The stamp rows' field names and the date type, last.
        {"EditTopFieldName", CtlCboTopFieldName, kNoFit, true, kNoLast, {"ID_TopFieldName"}, kEdit},
        {"EditCenterFieldName", CtlCboCenterFieldName, kNoFit, true, kNoLast, {"ID_CenterFieldName"}, kEdit},
        {"EditBottomFieldName", CtlCboBottomFieldName, kNoFit, true, kNoLast, {"ID_BottomFieldName"}, kEdit},
        {"EditStampDateType", CtlCboStampDateType, kNoFit, true, kNoLast, {"ID_StampDateType"}, kEdit},
    };
    const std::span<const ApplyCommand> table = ApplyCommands();
    // Must stop the test on a difference, because the loop below indexes both lists with the same
    // position.
    ASSERT_EQ(table.size(), std::size(expected));
    std::set<std::string> names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ApplyCommand& c = table[i];
        const Expected& e = expected[i];
        EXPECT_STREQ(c.name, e.name);
        // insert reports false for a name that is already in the set, so a name listed twice fails
        // here.
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        // Compares addresses: the lookup has to return the table's own row, not a copy or another
        // row of the same name.
        EXPECT_EQ(&ApplyCommandNamed(c.name), &c);
        EXPECT_EQ(c.tool, e.tool) << c.name;
        EXPECT_EQ(c.fitCheck, e.fit) << c.name;
        EXPECT_EQ(c.takesDefaults, e.defaults) << c.name;
        EXPECT_EQ(c.lastStep, e.last) << c.name;
        // The table stores pointers to the tool ids. They are copied out as strings so that the
        // ids themselves are compared, not where they are stored.
        std::vector<QString> runBy;
        for (const QString* id : c.runBy) runBy.push_back(*id);
        EXPECT_EQ(runBy, e.runBy) << c.name;
        EXPECT_EQ(c.events, e.events) << c.name;
        EXPECT_EQ(c.itemGlobal, e.item) << c.name;
        // Ties two columns together: a row has an item global exactly when it is run by a menu
        // item click. Other tests rely on this to decide how to feed a command its value.
        EXPECT_EQ(c.itemGlobal != nullptr, (c.events & ApplyEvent::ItemClick) != 0) << c.name;
        // Every tool that runs a command exists on the toolbar.
        for (const QString& id : e.runBy) EXPECT_NO_THROW(T(id)) << c.name;
    }
}

TEST_F(ApplyCommandsTest, ToolEventsFindTheirCommand) {
    struct Case {
        const char* tool;
        std::uint8_t event;
        const char* command;  // nullptr: none
    };
    // Pairs of hits and near misses. A menu's item leads to the command of its menu (ID_CompOr to
    // EditCompPattern), while the menu's own id does not. The right tool with the wrong event
    // finds nothing, as with ID_PosX on CloseUp, and the case of the id does not matter, as
    // id_posx shows.
    const Case cases[] = {
        {"ID_CompOr", ApplyEvent::ItemClick, "EditCompPattern"},
        {"ID_CompAlfaLight", ApplyEvent::ItemClick, "EditCompPattern"},
        {"ID_mnuCompPattern", ApplyEvent::ItemClick, nullptr},
        {"ID_CompOr", ApplyEvent::Click, nullptr},
        {"ID_StartPoint", ApplyEvent::CloseUp, "EditOrigin"},
        {"ID_StartPoint", ApplyEvent::FocusLoss, "EditOrigin"},
        {"id_posx", ApplyEvent::FocusLoss, "EditPosX"},
        {"ID_PosX", ApplyEvent::CloseUp, nullptr},
        {"ID_Width", ApplyEvent::FocusLoss, "EditWidth"},
        {"ID_FieldName", ApplyEvent::CloseUp, "EditFieldName"},
        {"ID_FieldFrame", ApplyEvent::FocusLoss, "EditFrame"},
        {"ID_Zoom", ApplyEvent::CloseUp, nullptr},
        {"ID_StrMagenta", ApplyEvent::ItemClick, "EditForeColor"},
        {"ID_BackTransparent", ApplyEvent::ItemClick, "EditBackColor"},
        {"ID_LineYellow", ApplyEvent::ItemClick, "EditLineColor"},
        {"ID_Angle270", ApplyEvent::ItemClick, "EditSpinAngle"},
        {"ID_Center", ApplyEvent::Click, "EditAlign"},
        {"ID_StrColor", ApplyEvent::Click, nullptr},
        {"ID_DispImg", ApplyEvent::CloseUp, nullptr},
        {"ID_StampTypeB", ApplyEvent::ItemClick, "EditStampType"},
        {"ID_StampStrYellow", ApplyEvent::ItemClick, "EditStampForeColor"},
        {"ID_StampFont", ApplyEvent::FocusLoss, nullptr},
        {"ID_StampCenterString", ApplyEvent::FocusLoss, "EditCenterString"},
        {"ID_StampCenterString", ApplyEvent::CloseUp, nullptr},
        {"ID_Vague", ApplyEvent::Click, "EditVague"},
        {"ID_BottomFieldName", ApplyEvent::CloseUp, "EditBottomFieldName"},
        {"ID_StampDateType", ApplyEvent::FocusLoss, "EditStampDateType"},
    };
    for (const Case& c : cases) {
        const ApplyCommand* found = FindApplyCommand(c.tool, c.event);
        if (c.command == nullptr) {
            EXPECT_EQ(found, nullptr) << c.tool;
        } else {
            // Ends the test on null, since the next line reads through the pointer.
            ASSERT_NE(found, nullptr) << c.tool;
            EXPECT_STREQ(found->name, c.command) << c.tool;
        }
    }
}

// Every command of the table, run as a tool event runs it.
TEST_F(ApplyCommandsTest, WithNothingSelectedNoCommandChangesAnything) {
    // The layout does hold a field, so that it is the empty selection and not an empty layout that
    // keeps the commands from acting.
    Add(FieldKindCode::String);
    Select({});
    for (const ApplyCommand& c : ApplyCommands()) {
        // A refresh would write the kind of the selection over this text, so "junk" surviving the
        // command shows that no refresh took place.
        T(ToolId::FieldType).Edit().SetText("junk");
        ASSERT_TRUE(RunApplyCommand(t.ctx, c)) << c.name;
        EXPECT_EQ(UndoLevel(), -1) << c.name;
        EXPECT_FALSE(t.ctx.editor.LayoutModified) << c.name;
        EXPECT_EQ(Defaults(FieldKindCode::String).FieldName, "untouched") << c.name;
        EXPECT_EQ(Text(ToolId::FieldType), "junk") << c.name;  // no refresh
    }
    // The named functions, one for each of the 35 rows, called as other code calls them. With
    // nothing selected each one has to report success and add no undo level.
    for (const auto command :
         {EditCompPattern,   EditOrigin,        EditFieldName,      EditFrame,           EditHeight,
          EditPosX,          EditPosY,          EditWidth,          EditBackColor,       EditFitMode,
          EditFontName,      EditFontBold,      EditFontItalic,     EditFontSize,        EditForeColor,
          EditLineColor,     EditLineSize,      EditSizePriority,   EditSpinAngle,       EditSrcPath,
          EditValue,         EditAlign,         EditStArrow,        EditEdArrow,         EditStampType,
          EditStampFontName, EditStampForeColor, EditTopString,     EditCenterString,    EditBottomString,
          EditVague,         EditTopFieldName,  EditCenterFieldName, EditBottomFieldName, EditStampDateType}) {
        EXPECT_TRUE(command(t.ctx));
    }
    EXPECT_EQ(UndoLevel(), -1);
    EXPECT_TRUE(Messages().empty());
}

// A refused value changes no field, yet the command takes its snapshot,
// its defaults, marks the layout modified and refreshes the tools. Each
// command runs on the first of a string field, an image, a line and a stamp
// that its tool applies to.
TEST_F(ApplyCommandsTest, ARefusedValueStillTakesEveryStepOfTheCommand) {
    const std::int16_t s = Add(FieldKindCode::String, 20, 30, 40, 10);
    const std::int16_t img = Add(FieldKindCode::Image, 80, 30);
    const std::int16_t ln = Add(FieldKindCode::Line, 20, 60);
    const std::int16_t st = Add(FieldKindCode::Stamp, 80, 60, 30, 30);
    // Gives the image path tool something to show for the image. The check at the end of the loop
    // expects a refused, emptied tool to show a text again, which an empty value in the field
    // could not provide.
    E(img).DispImage = "a.tif";
    for (const std::int16_t n : {s, img, ln, st}) {
        E(n).FieldName = "F";
        // Fills the six stamp texts and row names for the same reason: after an empty entry is
        // refused, the tool must return to "R" and not to an empty text.
        for (QString LayoutFieldModel::*row : {&LayoutFieldModel::TopString, &LayoutFieldModel::CenterString,
                                               &LayoutFieldModel::BottomString, &LayoutFieldModel::TopFieldName,
                                               &LayoutFieldModel::CenterFieldName,
                                               &LayoutFieldModel::BottomFieldName}) {
            E(n).*row = "R";
        }
    }
    // All commands share the same four fields. That works because a refused value leaves a field
    // as it was, so each round starts from the same field values.
    for (const ApplyCommand& c : ApplyCommands()) {
        std::int16_t n = -1;
        // Takes the first field for which the command's tool is enabled: if it is off for the
        // string and on for the image, the image is used. The break leaves that field selected for
        // the run below.
        for (const std::int16_t candidate : {s, img, ln, st}) {
            Select({candidate});
            if (T(*c.runBy[0]).Enabled()) {
                n = candidate;
                break;
            }
        }
        ASSERT_NE(n, -1) << c.name << " applies to none of the fields";
        const Mm place = Place(n);
        // Read while the tools still show the selection, to be compared after the command has
        // refreshed over "junk".
        const QString kind = Text(ToolId::FieldType);
        // The previous round left the mark set and the defaults written, so both are put back;
        // otherwise a command that skipped these steps would still pass.
        t.ctx.editor.LayoutModified = false;
        Defaults(E(n).FieldKind).FieldName = "untouched";
        // An empty undo store for each: more commands than levels run here.
        t.ctx.fields.undo.UndoLevel = -1;
        // An empty value, or no menu item chosen: every tool refuses it; a
        // toggle left as it shows the field is no change.
        const bool typed = c.itemGlobal == nullptr && (c.events & ApplyEvent::Click) == 0;
        if (c.itemGlobal != nullptr) {
            (t.ctx.properties.*c.itemGlobal).clear();
        } else if (typed) {
            // Only the first tool is emptied. The one command with several tools, EditAlign, runs
            // on clicks and does not come here.
            Type(*c.runBy[0], "");
        }
        T(ToolId::FieldType).Edit().SetText("junk");
        ASSERT_TRUE(RunApplyCommand(t.ctx, c)) << c.name;
        EXPECT_EQ(Place(n), place) << c.name;
        EXPECT_EQ(E(n).FieldName, "F") << c.name;
        // One snapshot takes the level from -1 to 0, even though no field changed.
        EXPECT_EQ(UndoLevel(), 0) << c.name;
        EXPECT_TRUE(t.ctx.editor.LayoutModified) << c.name;
        // EditHeight, EditWidth, EditPosX and EditPosY do not take defaults, so after them the
        // marker must still be there.
        EXPECT_EQ(Defaults(E(n).FieldKind).FieldName, c.takesDefaults ? "F" : "untouched") << c.name;
        EXPECT_EQ(Text(ToolId::FieldType), kind) << c.name;
        // The refused tool shows the selection's value again.
        if (typed) {
            EXPECT_NE(Text(*c.runBy[0]), "") << c.name;
        }
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ApplyCommandsTest, TheToolRunsAfterTheSnapshotAndBeforeTheDefaults) {
    const std::int16_t a = Add(FieldKindCode::String, 20, 30);
    const std::int16_t b = Add(FieldKindCode::String, 20, 60);
    E(a).FieldName = "A";
    E(b).FieldName = "B";
    // Selected in the opposite order to the one in which the fields were added, so the order the
    // tool receives comes from the command and not from the selection.
    Select({b, a});
    ASSERT_TRUE(RunApplyCommand(t.ctx, Row(FitCheck::None)));
    ASSERT_EQ(FakeTool::calls.size(), 1u);
    const ToolCall& call = FakeTool::calls[0];
    EXPECT_EQ(call.mode, ToolMode::Apply);
    EXPECT_EQ(call.fields, (List{a, b}));  // z-order
    // Together with the next two checks this fixes the order: the snapshot exists when the tool
    // runs, while the modified mark and the defaults are still to come.
    EXPECT_EQ(call.undoLevel, 0);
    EXPECT_FALSE(call.modified);
    EXPECT_EQ(call.defaultName, "untouched");
    // The top-most of the selection gives the defaults.
    EXPECT_EQ(Defaults(FieldKindCode::String).FieldName, "B");
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
}

TEST_F(ApplyCommandsTest, TheFitCheckRefusalEndsTheCommandBeforeTheSnapshot) {
    struct Case {
        FitCheck fit;
        bool refreshes;
    };
    const Case cases[] = {
        {FitCheck::FieldTexts, true},
        {FitCheck::TypedText, true},
        {FitCheck::FieldTextsEndAtOnce, false},
    };
    for (const Case& c : cases) {
        // The field of the round before stays in the layout, so the selection is emptied first and
        // then set to the new field alone.
        Select({});
        const std::int16_t n = StringNearTheRightEdge();
        E(n).FontSize = 16;
        Select({n});
        ToolsAskForTheTextsSize();
        T(ToolId::FieldType).Edit().SetText("junk");
        t.messages->calls.clear();
        // The level is compared with its value before the run, so the check does not depend on
        // what the setup did to the undo store.
        const std::int16_t level = UndoLevel();
        FakeTool::calls.clear();
        // A refusal by the fit check is a normal end of the command, not an error: it returns true
        // and shows message 1218 once.
        ASSERT_TRUE(RunApplyCommand(t.ctx, Row(c.fit)));
        EXPECT_TRUE(FakeTool::calls.empty());
        EXPECT_EQ(UndoLevel(), level);
        EXPECT_FALSE(t.ctx.editor.LayoutModified);
        EXPECT_EQ(Defaults(FieldKindCode::String).FieldName, "untouched");
        EXPECT_EQ(Messages(), std::vector<std::int32_t>{1218});
        // Two of the checks refresh the tools after refusing, which replaces "junk" with the name
        // of the string kind. FieldTextsEndAtOnce returns without that refresh.
        EXPECT_EQ(Text(ToolId::FieldType), c.refreshes ? "文字" : "junk");
    }
}

TEST_F(ApplyCommandsTest, TheFitCheckMeasuresTheFieldsTextsOrTheTypedText) {
    const std::int16_t n = StringNearTheRightEdge();
    Select({n});
    // The field's own text differs from the "typed" text in the tool, so the first text measured
    // shows which source the check used.
    E(n).DispString = "own";
    for (const FitCheck fit : {FitCheck::FieldTexts, FitCheck::TypedText}) {
        ToolsAskForTheTextsSize();
        // Drops the texts measured during the setup and the round before, so that the front entry
        // belongs to this run.
        t.measurer->texts.clear();
        ASSERT_TRUE(RunApplyCommand(t.ctx, Row(fit)));
        ASSERT_FALSE(t.measurer->texts.empty());
        EXPECT_EQ(t.measurer->texts.front(), fit == FitCheck::TypedText ? "typed" : "own");
    }
}

TEST_F(ApplyCommandsTest, AFittingTextGoesOnAndTheLastStepLaysOutEveryField) {
    const std::int16_t n = StringNearTheRightEdge();
    const std::int16_t other = Add(FieldKindCode::Circle, 20, 100);
    Select({n});
    ToolsAskForTheTextsSize();
    // Removes the 80 mm measurement, so that the same field and tools now pass the fit check.
    t.measurer->metrics = {};
    // The place the unselected circle was given when added. Only a layout of every field, not just
    // the selected one, can bring it back after it is overwritten.
    const float left = E(other).Left;
    for (const LastStep last : {LastStep::None, LastStep::RefreshField}) {
        E(other).Left = -1;  // a field laid out again is placed anew
        ASSERT_TRUE(RunApplyCommand(t.ctx, Row(FitCheck::FieldTextsEndAtOnce, true, last)));
        EXPECT_EQ(E(other).Left, last == LastStep::RefreshField ? left : -1);
    }
    EXPECT_EQ(FakeTool::calls.size(), 2u);
    // Each of the two runs took its own snapshot: -1 to 0, then 0 to 1.
    EXPECT_EQ(UndoLevel(), 1);
}

TEST_F(ApplyCommandsTest, AFailingToolEndsTheCommandAfterItsSnapshot) {
    const std::int16_t n = Add(FieldKindCode::String);
    E(n).FieldName = "F";
    Select({n});
    T(ToolId::FieldType).Edit().SetText("junk");
    FakeTool::result = false;
    EXPECT_FALSE(RunApplyCommand(t.ctx, Row(FitCheck::None)));
    // The snapshot stays when the tool fails; the command does not take it back.
    EXPECT_EQ(UndoLevel(), 0);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(Defaults(FieldKindCode::String).FieldName, "untouched");
    EXPECT_EQ(Text(ToolId::FieldType), "junk");
    // The tool's own message, and none of the command's.
    ASSERT_EQ(Messages(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" CtlFake"));
}

// The fit check has no trap of its own: the command reports what it throws.
TEST_F(ApplyCommandsTest, AnErrorInsideTheFitCheckIsReportedUnderTheCommandsName) {
    const std::int16_t n = Add(FieldKindCode::String);
    Select({n});
    // With no tools left, the fit check cannot find the ones it reads and throws, which brings the
    // error inside the command and ahead of its tool.
    t.ctx.frmMain.SSActiveToolBars1.Clear();
    EXPECT_FALSE(RunApplyCommand(t.ctx, Row(FitCheck::FieldTexts)));
    ASSERT_EQ(Messages(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" EditFake"));
    // The error came before the snapshot, so no undo level was added.
    EXPECT_EQ(UndoLevel(), -1);
}

// One command on several fields is one editing step: one undo level, which
// one undo takes back on every field.
TEST_F(ApplyCommandsTest, OneCommandOnThreeFieldsIsOneUndoLevel) {
    const List fields{Add(FieldKindCode::String, 20, 30), Add(FieldKindCode::String, 20, 60),
                      Add(FieldKindCode::String, 20, 90)};
    Select(fields);
    const std::int16_t level = UndoLevel();
    // Sets the toggle as a user's click would; the command then applies the state the tool shows
    // to all selected fields.
    t.ctx.frmMain.SSActiveToolBars1.UserClick("ID_Bold");
    ASSERT_TRUE(EditFontBold(t.ctx));
    for (const std::int16_t n : fields) EXPECT_TRUE(E(n).FontBold) << n;
    EXPECT_EQ(UndoLevel(), level + 1);

    ASSERT_TRUE(SetUndo(t.ctx));
    EXPECT_EQ(UndoLevel(), level);
    std::int16_t count = 0;
    List used;
    // Lists the fields afresh after the undo, so the check does not rely on the old element
    // numbers. The count is asserted because the loop below would pass on an empty list.
    ASSERT_TRUE(GetTrgField(t.ctx, false, used, count, true));
    ASSERT_EQ(count, 3);
    for (const std::int16_t n : used) EXPECT_FALSE(E(n).FontBold) << n;
}

// A selection of two kinds gives the defaults of new fields of both kinds.
TEST_F(ApplyCommandsTest, OneCommandOnTwoKindsGivesTheDefaultsOfBoth) {
    const std::int16_t s = Add(FieldKindCode::String);
    const std::int16_t i = Add(FieldKindCode::Image, 80, 30);
    Select({s, i});
    Type("ID_FieldName", "請求先");
    ASSERT_TRUE(EditFieldName(t.ctx));
    EXPECT_EQ(Defaults(FieldKindCode::String).FieldName, "請求先");
    EXPECT_EQ(Defaults(FieldKindCode::Image).FieldName, "請求先");
    // The kinds not selected keep theirs.
    EXPECT_EQ(Defaults(FieldKindCode::Stamp).FieldName, "untouched");
    EXPECT_EQ(Defaults(FieldKindCode::Line).FieldName, "untouched");
}

// Text left in the font size tool ("abc", "12PT") is no font size: the fit
// check tests at the size last shown, so the commands that run it apply
// their own tool as ever.
TEST_F(ApplyCommandsTest, TextLeftInTheFontSizeToolDoesNotStopTheCommands) {
    // Each case has the command's function, an edit that prepares its tool, and a test of whether
    // the value reached a field.
    struct Case {
        const char* name;
        bool (*command)(EditorContext&);
        void (*edit)(ToolbarModel&);
        bool (*applied)(const LayoutFieldModel&);
    };
    const Case cases[] = {
        {"EditFontBold", EditFontBold, [](ToolbarModel& bars) { bars.UserClick("ID_Bold"); },
         [](const LayoutFieldModel& e) { return e.FontBold; }},
        {"EditFontItalic", EditFontItalic, [](ToolbarModel& bars) { bars.UserClick("ID_Italic"); },
         [](const LayoutFieldModel& e) { return e.FontItalic; }},
        {"EditValue", EditValue, [](ToolbarModel& bars) { bars.Tools().Item("ID_DispString").Edit().SetText("新しい文字"); },
         [](const LayoutFieldModel& e) { return e.DispString == "新しい文字"; }},
        {"EditSizePriority", EditSizePriority,
         [](ToolbarModel& bars) { bars.Tools().Item("ID_PrioritySize").ComboBox().SetText("文字優先"); },
         [](const LayoutFieldModel& e) { return e.SizePriority == 2; }},
        // The size tool itself refuses the text, but the command is taken.
        {"EditFontSize", EditFontSize, [](ToolbarModel&) {},
         [](const LayoutFieldModel& e) { return e.DispFontSize == 12.0f; }},
    };
    // One text without a number, and one that differs from the shown "12pt" only in its capitals;
    // both count as no font size.
    for (const char* left : {"abc", "12PT"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + left);
            const List fields{Add(FieldKindCode::String, 20, 30), Add(FieldKindCode::String, 20, 60)};
            for (const std::int16_t n : fields) {
                E(n).DispFontSize = 12.0f;
                E(n).FontSize = 16;
            }
            Select(fields);
            // Confirms the starting point: the tool shows 12pt, the size the fit check has to fall
            // back on once the text below replaces it.
            ASSERT_EQ(Text("ID_Size"), "12pt");
            T("ID_PrioritySize").ComboBox().SetText("文字優先");
            c.edit(t.ctx.frmMain.SSActiveToolBars1);
            // Set after the case's own edit, so the unusable text is what the tool holds when the
            // command runs. For EditFontSize, whose edit is empty, this text is itself the value
            // being applied.
            T("ID_Size").ComboBox().SetText(left);
            const std::int16_t level = UndoLevel();
            t.messages->calls.clear();
            ASSERT_TRUE(c.command(t.ctx));
            EXPECT_EQ(UndoLevel(), level + 1);
            for (const std::int16_t n : fields) EXPECT_TRUE(c.applied(E(n))) << n;
            EXPECT_TRUE(Messages().empty());
            // Removes this round's fields, so the next case does not run in a layout that still
            // holds them.
            ASSERT_TRUE(DeleteField(t.ctx, fields));
        }
    }
}

}  // namespace
