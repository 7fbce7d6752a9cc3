/*
 * Runs the two view-option handlers against the toolbar and checks what reaches the stored layout
 * configuration. A case presses one tool of the pair, puts a junk text in the field-type box,
 * calls the handler and then reads the stored byte, the modified mark and the box. The junk goes
 * in after the press, so a replaced text is the handler's own refresh. When the press already
 * matches the stored value, scaling still refreshes but the colour mode does not.
 */
#include "properties/ViewOptionTools.h"

#include "properties/ToolTesting.h"

namespace {

// The scaling-quality and colour-mode pairs. A tool refresh shows itself
// by replacing a junk text in the field-type box.
class ViewOptionTools : public PropertyToolFixture {
protected:
    LayoutConfigRecord& Config() { return t.ctx.layoutFile.LayoutConfig; }
    std::int32_t PaintQuality() { return t.ctx.frmMain.ledWorkArea.PaintQuality; }

    // The toolbar puts the clicked tool of the pair down.
    void Press(const char* id) { t.ctx.frmMain.SSActiveToolBars1.UserClick(id); }
    void MarkUnrefreshed() { T("ID_FieldType").Edit().SetText("junk"); }
    bool Refreshed() { return Text("ID_FieldType") != "junk"; }
};

TEST_F(ViewOptionTools, TheScalingFollowsThePressedTool) {
    struct Case {
        const char* pressed;
        std::uint8_t qualityBefore;
        std::uint8_t quality;
        // -1 is the value put in before the call, so expecting it means the handler left
        // PaintQuality alone.
        std::int32_t painting;
        bool modified;
    };
    const Case cases[] = {
        {"ID_ScalingHigh", 0, 1, 2, true},
        {"ID_ScalingHigh", 1, 1, -1, false},  // matching: unchanged, still refreshed
        {"ID_ScalingNormal", 1, 0, 0, true},
        {"ID_ScalingNormal", 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        Config().ImageQuality = c.qualityBefore;
        t.ctx.frmMain.ledWorkArea.PaintQuality = -1;
        int repaints = 0;
        // The counter lives for one pass only, so the callback is set anew before each press.
        t.ctx.frmMain.ledWorkArea.viewChanged = [&] { ++repaints; };
        t.ctx.editor.LayoutModified = false;
        Press(c.pressed);
        MarkUnrefreshed();
        ASSERT_TRUE(CtlOptScale(t.ctx, false)) << c.pressed;
        EXPECT_EQ(Config().ImageQuality, c.quality) << c.pressed;
        EXPECT_EQ(PaintQuality(), c.painting) << c.pressed;
        EXPECT_EQ(repaints, c.modified ? 1 : 0) << c.pressed;
        EXPECT_EQ(t.ctx.editor.LayoutModified, c.modified) << c.pressed;
        EXPECT_TRUE(Refreshed()) << c.pressed;
    }
}

TEST_F(ViewOptionTools, TheScalingDoesNothingWhileTheLayoutIsRead) {
    Press("ID_ScalingHigh");
    MarkUnrefreshed();
    // With false, this press on a stored 0 would give quality 1 and painting 2, as in the first
    // case above.
    ASSERT_TRUE(CtlOptScale(t.ctx, true));
    EXPECT_EQ(Config().ImageQuality, 0);
    EXPECT_EQ(PaintQuality(), 0);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_FALSE(Refreshed());
}

TEST_F(ViewOptionTools, TheColourModeFollowsThePressedToolAndOnlyAChangeRefreshes) {
    struct Case {
        const char* pressed;
        std::uint8_t modeBefore;
        std::uint8_t mode;
        bool changed;
    };
    const Case cases[] = {
        {"ID_ColorModeC", 0, 1, true},
        {"ID_ColorModeC", 1, 1, false},
        {"ID_ColorModeM", 1, 0, true},
        {"ID_ColorModeM", 0, 0, false},
    };
    for (const Case& c : cases) {
        Config().ColorMode = c.modeBefore;
        t.ctx.editor.LayoutModified = false;
        Press(c.pressed);
        MarkUnrefreshed();
        ASSERT_TRUE(CtlOptColorMode(t.ctx)) << c.pressed;
        EXPECT_EQ(Config().ColorMode, c.mode) << c.pressed;
        EXPECT_EQ(t.ctx.editor.LayoutModified, c.changed) << c.pressed;
        // A matching press, such as ID_ColorModeC on a stored 1, must leave the junk standing.
        EXPECT_EQ(Refreshed(), c.changed) << c.pressed;
    }
}

}  // namespace
