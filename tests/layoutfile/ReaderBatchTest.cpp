// Each layout reader reads its keys as one batch of the INI store: a change
// another program makes to the file while a reader runs is not mixed into
// what that reader hands back, and the next read sees it.

#include "layoutfile/FieldSectionReader.h"
#include "layoutfile/GuidelineVagueReader.h"
#include "layoutfile/LayoutConfig.h"
#include "layoutfile/LayoutFixture.h"
#include "layoutfile/LayoutValueIo.h"
#include "overlays/OverlayState.h"

#include <gtest/gtest.h>

namespace {

class ReaderBatchTest : public ::testing::Test {
protected:
    LayoutFixture f;
    TestContext& t = f.t;
    QString file = Layout("75", "50", "50");

    // The layout as it stands, and as another program leaves it (every
    // value of another length, so the file's size changes).
    QString Layout(const char* zoom, const char* guide5, const char* width) {
        return t.WriteFile("in.lay", QString("[config]\r\n画像名=TIFF\\base.tif\r\nズーム=%1\r\n"
                                             "[guideline]\r\nガイドライン0=0,10\r\n"
                                             "ガイドライン2=1,20\r\nガイドライン5=0,%2\r\n"
                                             "[0]\r\n属性=円\r\n[1]\r\n属性=四角\r\n幅=%3\r\n")
                                         .arg(zoom, guide5, width));
    }
    // Another program rewrites the file, once, at the first call.
    std::function<void()> ChangeOnce() {
        return [this, changed = false]() mutable {
            if (changed) return;
            changed = true;
            Layout("150", "555", "7");
        };
    }
    QString Stored(const QString& section, const QString& key) {
        QString value;
        EXPECT_TRUE(ReadLayoutValue(t.ctx, file, section, key, value));
        return value;
    }
};

TEST_F(ReaderBatchTest, LoadConfigReadsTheFileAsItStoodWhenItBegan) {
    // The base image's path goes through the path library between the keys.
    t.compImage->onCall = ChangeOnce();
    std::vector<std::int16_t> sections;
    std::int16_t sectionCount = 0;
    bool ok = false;
    ASSERT_TRUE(LoadConfig(t.ctx, file, {}, sections, sectionCount, ok));
    ASSERT_TRUE(ok);
    EXPECT_EQ(t.ctx.layoutFile.LayoutConfig.ZoomPercent, 75);
    EXPECT_EQ(Stored("config", "ズーム"), "150");
}

TEST_F(ReaderBatchTest, SetLoadFieldReadsTheFileAsItStoodWhenItBegan) {
    // Field 1's element is loaded before its keys are read.
    auto change = ChangeOnce();
    t.ctx.frmMain.LayoutField.elementLoaded = [&](LayoutFieldModel&) { change(); };
    std::vector<FieldShowPos> positions;
    std::vector<std::int16_t> groups;
    std::int16_t count = 0;
    ASSERT_TRUE(SetLoadField(t.ctx, file, {0, 1}, positions, count, groups));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(positions[1].width, 50);
    EXPECT_EQ(Stored("1", "幅"), "7");
}

TEST_F(ReaderBatchTest, LoadGuidelineReadsTheFileAsItStoodWhenItBegan) {
    // Guideline 2's lines are loaded before the keys after it are read.
    auto change = ChangeOnce();
    t.ctx.frmMain.Guideline.elementLoaded = [&](LineControlModel&) { change(); };
    std::vector<std::int16_t> guideNos;
    std::int16_t count = 0;
    ASSERT_TRUE(LoadGuideline(t.ctx, file, guideNos, count));
    EXPECT_EQ(guideNos, std::vector<std::int16_t>({0, 2, 5}));
    EXPECT_EQ(t.ctx.overlays.GuidelineTable[5].Pos, 50);
    EXPECT_EQ(Stored("guideline", "ガイドライン5"), "0,555");
}

}  // namespace
