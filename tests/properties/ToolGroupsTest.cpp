// The font, colour, text layout, image and line tools on the protocol every
// property tool follows. Their rows of the apply-command table are tested
// with the table (ApplyCommandsTest), their refresh rows with the refresh.

#include "editor/FontList.h"
#include "properties/ColorTools.h"
#include "properties/FontTools.h"
#include "properties/ImageTools.h"
#include "properties/LineTools.h"
#include "properties/TextLayoutTools.h"
#include "properties/ToolTesting.h"

namespace {

using ToolGroups = PropertyToolFixture;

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

// While the program writes tool values, or before the first layout is set
// up, an apply reads no user's value: only an idle toolbar holds one.
TEST_F(ToolGroups, NothingIsAppliedUnlessTheToolbarIsIdle) {
    const std::int16_t n = Add(FieldKindCode::String);
    Select({n});
    for (const std::int32_t state : {ToolUpdateCode::ProgramWrites, ToolUpdateCode::BeforeFirstLayout}) {
        t.ctx.properties.CurStrColorItem = "ID_StrRed";
        SetToolText(t.ctx, "ID_DispString", "new");
        t.ctx.properties.ToolUpdateState = state;
        ASSERT_TRUE(CtlCboForeColor(t.ctx, ToolMode::Apply, {n}));
        ASSERT_TRUE(CtlTxtValue(t.ctx, ToolMode::Apply, {n}));
        EXPECT_EQ(E(n).ForeColor, 0) << state;
        EXPECT_EQ(E(n).DispString, "Text") << state;
        EXPECT_EQ(t.ctx.properties.ToolUpdateState, state);
    }
}

}  // namespace
