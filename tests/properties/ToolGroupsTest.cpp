// The font, colour, text layout, image and line tools as rows of the two
// tables and on the protocol every property tool follows.

#include "editor/FontList.h"
#include "properties/ApplyCommands.h"
#include "properties/ColorTools.h"
#include "properties/FontTools.h"
#include "properties/ImageTools.h"
#include "properties/LineTools.h"
#include "properties/TextLayoutTools.h"
#include "properties/ToolTesting.h"

namespace {

using ToolGroups = PropertyToolFixture;

TEST_F(ToolGroups, TheApplyCommandsOfTheToolsTakeTheirSteps) {
    struct Expected {
        const char* name;
        PropertyTool tool;
        FitCheck fit;
        LastStep last;
        std::vector<QString> runBy;
        std::uint8_t events;
        QString PropertyState::*item;
    };
    constexpr std::uint8_t kEdit = ApplyEvent::CloseUp | ApplyEvent::FocusLoss;
    const Expected expected[] = {
        {"EditBackColor", CtlCboBackColor, FitCheck::None, LastStep::None, {"ID_mnuBackColor"},
         ApplyEvent::ItemClick, &PropertyState::CurBackColorItem},
        {"EditFitMode", CtlCboFitMode, FitCheck::None, LastStep::None, {"ID_ChgMag"}, kEdit, nullptr},
        {"EditFontName", CtlCboFontName, FitCheck::None, LastStep::None, {"ID_Font"}, kEdit, nullptr},
        {"EditFontBold", CtlOptFontBold, FitCheck::FieldTexts, LastStep::None, {"ID_Bold"}, ApplyEvent::Click,
         nullptr},
        {"EditFontItalic", CtlOptFontItalic, FitCheck::FieldTexts, LastStep::None, {"ID_Italic"},
         ApplyEvent::Click, nullptr},
        {"EditFontSize", CtlCboFontSize, FitCheck::FieldTexts, LastStep::None, {"ID_Size"}, kEdit, nullptr},
        {"EditForeColor", CtlCboForeColor, FitCheck::None, LastStep::None, {"ID_mnuStrColor"},
         ApplyEvent::ItemClick, &PropertyState::CurStrColorItem},
        {"EditLineColor", CtlCboLineColor, FitCheck::None, LastStep::None, {"ID_mnuLineColor"},
         ApplyEvent::ItemClick, &PropertyState::CurLineColorItem},
        {"EditLineSize", CtlCboLineSize, FitCheck::None, LastStep::None, {"ID_LineWidth"}, kEdit, nullptr},
        {"EditSizePriority", CtlCboSizePriority, FitCheck::FieldTextsEndAtOnce, LastStep::RefreshField,
         {"ID_PrioritySize"}, kEdit, nullptr},
        {"EditSpinAngle", CtlCboSpinAngle, FitCheck::None, LastStep::None, {"ID_mnuRotationAngle"},
         ApplyEvent::ItemClick, &PropertyState::CurRotationItem},
        {"EditSrcPath", CtlTxtSrcPath, FitCheck::None, LastStep::None, {"ID_DispImg"}, ApplyEvent::FocusLoss,
         nullptr},
        {"EditValue", CtlTxtValue, FitCheck::TypedText, LastStep::None, {"ID_DispString"}, kEdit, nullptr},
        {"EditAlign", CtlOptAlign, FitCheck::None, LastStep::None, {"ID_Left", "ID_Center", "ID_Right"},
         ApplyEvent::Click, nullptr},
        {"EditStArrow", CtlOptStArrow, FitCheck::None, LastStep::None, {"ID_StPosArrow"}, ApplyEvent::Click,
         nullptr},
        {"EditEdArrow", CtlOptEdArrow, FitCheck::None, LastStep::None, {"ID_EdPosArrow"}, ApplyEvent::Click,
         nullptr},
    };
    for (const Expected& e : expected) {
        const ApplyCommand& c = ApplyCommandNamed(e.name);
        EXPECT_EQ(c.tool, e.tool) << e.name;
        EXPECT_EQ(c.fitCheck, e.fit) << e.name;
        EXPECT_TRUE(c.takesDefaults) << e.name;
        EXPECT_EQ(c.lastStep, e.last) << e.name;
        std::vector<QString> runBy;
        for (const QString* id : c.runBy) runBy.push_back(*id);
        EXPECT_EQ(runBy, e.runBy) << e.name;
        EXPECT_EQ(c.events, e.events) << e.name;
        EXPECT_EQ(c.itemGlobal, e.item) << e.name;
    }
    // An item of each menu finds its command; a click on a toggle its own.
    const std::pair<const char*, const char*> clicks[] = {
        {"ID_StrMagenta", "EditForeColor"}, {"ID_BackTransparent", "EditBackColor"},
        {"ID_LineYellow", "EditLineColor"}, {"ID_Angle270", "EditSpinAngle"},
    };
    for (const auto& [item, command] : clicks) {
        const ApplyCommand* found = FindApplyCommand(item, ApplyEvent::ItemClick);
        ASSERT_NE(found, nullptr) << item;
        EXPECT_STREQ(found->name, command);
    }
    ASSERT_NE(FindApplyCommand("ID_Center", ApplyEvent::Click), nullptr);
    EXPECT_STREQ(FindApplyCommand("ID_Center", ApplyEvent::Click)->name, "EditAlign");
    EXPECT_EQ(FindApplyCommand("ID_StrColor", ApplyEvent::Click), nullptr);
    EXPECT_EQ(FindApplyCommand("ID_DispImg", ApplyEvent::CloseUp), nullptr);
}

// Each tool that fails while it writes (field 250 has no element) reports
// once under its own name and leaves the toolbar listening.
TEST_F(ToolGroups, AToolThatFailsWhileWritingLeavesTheToolbarListening) {
    ASSERT_TRUE(SetTrueTypeFont(t.ctx));
    const std::int16_t n = Add(FieldKindCode::String);
    struct Case {
        const char* name;
        PropertyTool tool;
        const char* toolId;  // a text box or combo, a toggle put down, or a menu item clicked
        const char* value;   // nullptr: the toggle or the item
        QString PropertyState::*item = nullptr;
    };
    const Case cases[] = {
        {"CtlCboFontName", CtlCboFontName, "ID_Font", "Arial"},
        {"CtlCboFontSize", CtlCboFontSize, "ID_Size", "20"},
        {"CtlOptFontBold", CtlOptFontBold, "ID_Bold", nullptr},
        {"CtlOptFontItalic", CtlOptFontItalic, "ID_Italic", nullptr},
        {"CtlCboForeColor", CtlCboForeColor, "ID_StrRed", nullptr, &PropertyState::CurStrColorItem},
        {"CtlCboBackColor", CtlCboBackColor, "ID_BackRed", nullptr, &PropertyState::CurBackColorItem},
        {"CtlCboSizePriority", CtlCboSizePriority, "ID_PrioritySize", "ﾌｨｰﾙﾄﾞ優先"},
        {"CtlOptAlign", CtlOptAlign, "ID_Right", nullptr},
        {"CtlTxtValue", CtlTxtValue, "ID_DispString", "新"},
        {"CtlCboSpinAngle", CtlCboSpinAngle, "ID_Angle90", nullptr, &PropertyState::CurRotationItem},
        {"CtlCboFitMode", CtlCboFitMode, "ID_ChgMag", "変倍"},
        {"CtlTxtSrcPath", CtlTxtSrcPath, "ID_DispImg", "/a.tif"},
        {"CtlCboLineSize", CtlCboLineSize, "ID_LineWidth", "5"},
        {"CtlCboLineColor", CtlCboLineColor, "ID_LineRed", nullptr, &PropertyState::CurLineColorItem},
        {"CtlOptStArrow", CtlOptStArrow, "ID_StPosArrow", nullptr},
        {"CtlOptEdArrow", CtlOptEdArrow, "ID_EdPosArrow", nullptr},
    };
    for (const Case& c : cases) {
        Select({n});
        t.messages->calls.clear();
        if (c.item != nullptr) {
            t.ctx.properties.*c.item = c.toolId;
        } else if (c.value == nullptr) {
            T(c.toolId).SetState(1);
        } else {
            SetToolText(t.ctx, c.toolId, c.value);
        }
        EXPECT_FALSE(c.tool(t.ctx, ToolMode::Apply, {n, 250})) << c.name;
        EXPECT_EQ(t.ctx.properties.ToolUpdateState, ToolUpdateCode::Idle) << c.name;
        EXPECT_FALSE(t.ctx.properties.ToggleGroupBusy) << c.name;
        ASSERT_EQ(Messages(), std::vector<std::int32_t>{301}) << c.name;
    }
}

// While the program writes tool values an apply reads no user's value.
TEST_F(ToolGroups, NothingIsAppliedWhileTheProgramWritesTools) {
    const std::int16_t n = Add(FieldKindCode::String);
    Select({n});
    t.ctx.properties.CurStrColorItem = "ID_StrRed";
    SetToolText(t.ctx, "ID_DispString", "new");
    t.ctx.properties.ToolUpdateState = ToolUpdateCode::ProgramWrites;
    ASSERT_TRUE(CtlCboForeColor(t.ctx, ToolMode::Apply, {n}));
    ASSERT_TRUE(CtlTxtValue(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(E(n).ForeColor, 0);
    EXPECT_EQ(E(n).DispString, "Text");
    EXPECT_EQ(t.ctx.properties.ToolUpdateState, ToolUpdateCode::ProgramWrites);
}

}  // namespace
