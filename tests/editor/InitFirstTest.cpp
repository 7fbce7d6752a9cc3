#include "editor/InitFirst.h"

#include "context/EditorContext.h"
#include "fakes/TestContext.h"

#include <gtest/gtest.h>

namespace {

TEST(InitFirst, WithoutSettingsTakesTheDefaultsAndWritesThemBack) {
    TestContext t;
    ASSERT_TRUE(InitFirst(t.ctx));
    EXPECT_EQ(t.ctx.editor.MovePx, 10);
    EXPECT_EQ(t.ctx.editor.VagueOrigin, 0);
    EXPECT_EQ(t.ctx.overlays.GuidelineLimit, 10);
    EXPECT_EQ(t.ctx.frmMain.Guideline.Size(), 10);
    EXPECT_EQ(t.ctx.frmMain.GuidelineWorkFrame.Size(), 10);
    EXPECT_EQ(t.ReadBytes("EditorInfo.ini"),
              QByteArray("[Editor]\r\nMovePx=10\r\nVagueOrigin=0\r\nGuidelineLimit=10\r\n"));
}

TEST(InitFirst, KeepsTheValuesReadAsTheyAre) {
    TestContext t;
    t.WriteFile("EditorInfo.ini", "[Editor]\r\nVagueOrigin=3\r\nMovePx=-3\r\nGuidelineLimit=1\r\n");
    ASSERT_TRUE(InitFirst(t.ctx));
    EXPECT_EQ(t.ctx.editor.VagueOrigin, 3);
    EXPECT_EQ(t.ctx.editor.MovePx, -3);
    EXPECT_EQ(t.ctx.overlays.GuidelineLimit, 1);
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST(InitFirst, ANegativeGuidelineLimitIsReported) {
    TestContext t;
    t.WriteFile("EditorInfo.ini", "[Editor]\r\nGuidelineLimit=-5\r\n");
    EXPECT_FALSE(InitFirst(t.ctx));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts().front().endsWith(" InitFirst"));
}

}  // namespace
