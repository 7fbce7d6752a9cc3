#include "properties/ToolProtocol.h"

#include "properties/CompPatternTool.h"
#include "properties/GeneralTools.h"
#include "properties/PositionTools.h"
#include "properties/PropertyToolTable.h"
#include "properties/ToolTesting.h"

#include <cstring>

namespace {

using ToolProtocol = PropertyToolFixture;

std::int32_t& UpdateState(TestContext& t) { return t.ctx.properties.ToolUpdateState; }

TEST_F(ToolProtocol, EveryModeLeavesTheToolbarListening) {
    const std::int16_t n = Add(FieldKindCode::String);
    for (const PropertyToolRow& row : PropertyToolsInRefreshOrder()) {
        // The field-type display writes nothing the toolbar reports back.
        const bool switches = std::strcmp(row.name, "CtlPicAttr") != 0;
        for (const std::uint8_t mode : {ToolMode::Show, ToolMode::Apply, ToolMode::Disable}) {
            // The size tools read the kind code the field-type tool shows.
            ASSERT_TRUE(CtlPicAttr(t.ctx, ToolMode::Show, {n}));
            // Mode 3 of some tools acts only on the user's edit, which comes
            // while the toolbar is idle.
            const std::int32_t before =
                mode == ToolMode::Apply ? ToolUpdateCode::Idle : ToolUpdateCode::BeforeFirstLayout;
            UpdateState(t) = before;
            ASSERT_TRUE(row.tool(t.ctx, mode, {n})) << row.name << int(mode);
            EXPECT_EQ(UpdateState(t), switches ? ToolUpdateCode::Idle : before)
                << row.name << " mode " << int(mode);
        }
    }
    EXPECT_TRUE(Messages().empty());
}

// The program's writes happen while the state says so: an event the
// toolbar raised on one of them would be ignored.
TEST_F(ToolProtocol, ToolValuesAreWrittenWhileTheStateSaysTheProgramWrites) {
    const std::int16_t n = Add(FieldKindCode::String);
    E(n).CompPattern = 1;
    std::vector<std::int32_t> statesAtWrites;
    Tool& x = T("ID_PosX");
    t.ctx.frmMain.SSActiveToolBars1.changed = [&](const ToolbarChange& change) {
        if (change.what == ToolbarChange::What::Tool && change.name == "ID_PosX" && x.Edit().Text() != "") {
            statesAtWrites.push_back(UpdateState(t));
        }
    };
    ASSERT_TRUE(CtlTxtPosX(t.ctx, ToolMode::Show, {n}));
    ASSERT_FALSE(statesAtWrites.empty());
    for (const std::int32_t state : statesAtWrites) EXPECT_EQ(state, ToolUpdateCode::ProgramWrites);
    EXPECT_EQ(UpdateState(t), ToolUpdateCode::Idle);
}

// One value for each tool of the position and general groups: typed into
// the tool, or the menu item chosen.
struct EditCase {
    const char* name;
    PropertyTool tool;
    const char* toolId;
    const char* value;  // null: toolId is the chosen menu item
};
const EditCase kEdits[] = {
    {"CtlCboOrigin", CtlCboOrigin, "ID_StartPoint", "右下"},
    {"CtlTxtPosX", CtlTxtPosX, "ID_PosX", "50"},
    {"CtlTxtPosY", CtlTxtPosY, "ID_PosY", "50"},
    {"CtlTxtWidth", CtlTxtWidth, "ID_Width", "50"},
    {"CtlTxtHeight", CtlTxtHeight, "ID_Height", "50"},
    {"CtlCboCompPattern", CtlCboCompPattern, "ID_CompXor", nullptr},
    {"CtlCboFrame", CtlCboFrame, "ID_FieldFrame", "枠あり"},
    {"CtlCboFieldName", CtlCboFieldName, "ID_FieldName", "顧客名"},
};

// A tool that fails while it writes still sets the state back: a failed
// tool never leaves the toolbar deaf.
TEST_F(ToolProtocol, AToolThatFailsWhileWritingLeavesTheToolbarListening) {
    const std::int16_t n = Add(FieldKindCode::String);
    Select({n});
    // Field 250 has no element: the write reaches it after the tool has
    // started writing.
    const List withMissingField{n, 250};
    for (const EditCase& c : kEdits) {
        Select({n});
        t.messages->calls.clear();
        if (c.value == nullptr) {
            t.ctx.properties.CurCompPatternItem = c.toolId;
        } else {
            Type(c.toolId, c.value);
        }
        EXPECT_FALSE(c.tool(t.ctx, ToolMode::Apply, withMissingField)) << c.name;
        EXPECT_EQ(UpdateState(t), ToolUpdateCode::Idle) << c.name;
        // Reported once, by the tool or the callee that failed.
        EXPECT_EQ(Messages(), std::vector<std::int32_t>{301}) << c.name;
    }
}

// While the program writes tool values, or before the first layout is set
// up, the text in a tool is not the user's: applying changes no field and
// leaves the state as it was.
TEST_F(ToolProtocol, NothingIsAppliedUnlessTheToolbarIsIdle) {
    const std::int16_t n = Add(FieldKindCode::String);
    for (const std::int32_t state : {ToolUpdateCode::ProgramWrites, ToolUpdateCode::BeforeFirstLayout}) {
        for (const EditCase& c : kEdits) {
            Select({n});
            const LayoutFieldModel before = t.ctx.frmMain.LayoutField[n];
            if (c.value == nullptr) {
                t.ctx.properties.CurCompPatternItem = c.toolId;
            } else {
                Type(c.toolId, c.value);
            }
            t.ctx.properties.ToolUpdateState = state;
            EXPECT_TRUE(c.tool(t.ctx, ToolMode::Apply, {n})) << c.name;
            const LayoutFieldModel& after = t.ctx.frmMain.LayoutField[n];
            EXPECT_EQ(after.Origin, before.Origin) << c.name;
            EXPECT_EQ(after.PosX, before.PosX) << c.name;
            EXPECT_EQ(after.PosY, before.PosY) << c.name;
            EXPECT_EQ(after.FieldWidth, before.FieldWidth) << c.name;
            EXPECT_EQ(after.FieldHeight, before.FieldHeight) << c.name;
            EXPECT_EQ(after.CompPattern, before.CompPattern) << c.name;
            EXPECT_EQ(after.FieldFrame, before.FieldFrame) << c.name;
            EXPECT_EQ(after.FieldName, before.FieldName) << c.name;
            EXPECT_EQ(UpdateState(t), state) << c.name;
            t.ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
        }
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ToolProtocol, AnUnknownModeDoesNothing) {
    const std::int16_t n = Add(FieldKindCode::String);
    Select({n});
    T("ID_PosX").Edit().SetText("junk");
    for (const PropertyToolRow& row : PropertyToolsInRefreshOrder()) {
        for (const std::uint8_t mode : {std::uint8_t{0}, std::uint8_t{4}}) {
            EXPECT_TRUE(row.tool(t.ctx, mode, {n})) << row.name;
        }
    }
    EXPECT_EQ(Text("ID_PosX"), "junk");
    EXPECT_TRUE(T("ID_PosX").Enabled());
}

// Showing needs at least one field.
TEST_F(ToolProtocol, ShowingAnEmptyListIsAnError) {
    EXPECT_FALSE(CtlTxtPosX(t.ctx, ToolMode::Show, {}));
    ASSERT_EQ(Messages(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" CtlTxtPosX"));
}

}  // namespace
