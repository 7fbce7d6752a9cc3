#include "properties/StampColorTool.h"
#include "properties/StampDateTypeTool.h"
#include "properties/StampFontShapeTools.h"
#include "properties/StampRowNameTools.h"
#include "properties/StampRowTextTools.h"
#include "properties/VagueTool.h"

#include "properties/StampTesting.h"

#include <limits>

namespace {

// Each stamp tool with a value the user gives it that differs from what
// the selected stamp holds.
struct Case {
    const char* name;
    PropertyTool tool;
    void (*give)(TestContext& t);
};

void TypeInto(TestContext& t, const char* id, const QString& text) {
    t.ctx.frmMain.SSActiveToolBars1.UserEditText(id, text);
}

const Case kCases[] = {
    {"CtlCboStampType", CtlCboStampType,
     [](TestContext& t) { t.ctx.properties.CurStampTypeItem = "ID_StampTypeC"; }},
    {"CtlCboStampFontName", CtlCboStampFontName,
     [](TestContext& t) {
         t.ctx.frmMain.SSActiveToolBars1.Tools().Item("ID_StampFont").ComboBox().AddItem("Arial");
         TypeInto(t, "ID_StampFont", "Arial");
     }},
    {"CtlCboStampForeColor", CtlCboStampForeColor,
     [](TestContext& t) { t.ctx.properties.CurStampColorItem = "ID_StampStrBlue"; }},
    {"CtlStampTopString", CtlStampTopString,
     [](TestContext& t) { TypeInto(t, "ID_StampTopString", "新"); }},
    {"CtlStampCenterString", CtlStampCenterString,
     [](TestContext& t) { TypeInto(t, "ID_StampCenterString", "新"); }},
    {"CtlStampBottomString", CtlStampBottomString,
     [](TestContext& t) { TypeInto(t, "ID_StampBottomString", "新"); }},
    {"CtlOptVague", CtlOptVague,
     [](TestContext& t) { t.ctx.frmMain.SSActiveToolBars1.UserClick("ID_Vague"); }},
    {"CtlCboTopFieldName", CtlCboTopFieldName,
     [](TestContext& t) { TypeInto(t, "ID_TopFieldName", "新"); }},
    {"CtlCboCenterFieldName", CtlCboCenterFieldName,
     [](TestContext& t) { TypeInto(t, "ID_CenterFieldName", "新"); }},
    {"CtlCboBottomFieldName", CtlCboBottomFieldName,
     [](TestContext& t) { TypeInto(t, "ID_BottomFieldName", "新"); }},
    {"CtlCboStampDateType", CtlCboStampDateType,
     [](TestContext& t) { TypeInto(t, "ID_StampDateType", "YY/MM/DD"); }},
};

using StampTools = StampToolFixture;

// A stamp tool that fails after it has begun to write still sets
// ToolUpdateState back to 1: a failed tool never leaves the toolbar deaf.
TEST_F(StampTools, AToolThatFailsWhileWritingLeavesTheToolbarListening) {
    const std::int16_t n = Stamp();
    const std::int16_t broken = Stamp(60);
    for (const Case& c : kCases) {
        // A stamp whose place cannot be read (measured from the right edge,
        // it lies beyond the numbers): the tool fails on it once it has
        // begun to write. The vague flag, which reads no place, fails
        // instead on a field without an element, the one it gives the flag
        // to.
        Select({n, broken});
        E(broken).Origin = 2;
        E(broken).PosX = std::numeric_limits<std::int32_t>::min();
        const List fields = c.tool == CtlOptVague ? List{n, 250} : List{n, broken};
        t.messages->calls.clear();
        c.give(t);
        EXPECT_FALSE(c.tool(t.ctx, ToolMode::Apply, fields)) << c.name;
        EXPECT_EQ(UpdateState(), ToolUpdateCode::Idle) << c.name;
        // Reported once, by the tool or the callee that failed.
        EXPECT_EQ(Messages(), std::vector<std::int32_t>{301}) << c.name;

        // Showing a field without an element fails too.
        t.messages->calls.clear();
        EXPECT_FALSE(c.tool(t.ctx, ToolMode::Show, {n, 250})) << c.name;
        EXPECT_EQ(UpdateState(), ToolUpdateCode::Idle) << c.name;
        EXPECT_EQ(Messages(), std::vector<std::int32_t>{301}) << c.name;
        E(broken).Origin = 0;
        E(broken).PosX = 60;
    }
}

// The refresh drives every stamp tool: enabled for stamps alone, disabled
// as soon as another kind is selected with them.
TEST_F(StampTools, TheRefreshEnablesTheStampToolsForStampsAlone) {
    const char* const tools[] = {"ID_mnuStampType", "ID_StampFont", "ID_mnuStampStrColor",
                                 "ID_StampTopString", "ID_StampCenterString", "ID_StampBottomString",
                                 "ID_Vague", "ID_TopFieldName", "ID_CenterFieldName",
                                 "ID_BottomFieldName", "ID_StampDateType"};
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    const std::int16_t r = Add(FieldKindCode::Rectangle, 20, 80);
    struct Selection {
        List fields;
        bool enabled;
    };
    for (const Selection& s : {Selection{{a}, true}, Selection{{a, b}, true}, Selection{{a, r}, false},
                               Selection{{r}, false}, Selection{{}, false}}) {
        Select(s.fields);
        for (const char* id : tools) EXPECT_EQ(T(id).Enabled(), s.enabled) << id << " " << s.fields.size();
    }
    // Disabled, they show nothing and keep nothing.
    for (std::int16_t entry = PropCacheEntry::StampType; entry <= PropCacheEntry::StampDateType; ++entry) {
        EXPECT_FALSE(Entry(entry)) << entry;
    }
    EXPECT_EQ(T("ID_StampType").Picture(), Mixed());
    EXPECT_EQ(T("ID_StampStrColor").Picture(), Mixed());
    EXPECT_EQ(T("ID_Vague").State(), 0);
}

}  // namespace
