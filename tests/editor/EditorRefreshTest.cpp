#include "fakes/RecordingRefresh.h"
#include "fields/FieldArrange.h"
#include "properties/ToolTesting.h"

// The lower layers reach the menu, tool and field-name-list refreshes only
// through the refreshes installed in the session.
using InstalledRefresh = PropertyToolFixture;

TEST_F(InstalledRefresh, SelectingAStampRefillsItsFourNameListsThenClearingRefreshesMenusBeforeTools) {
    const std::int16_t s = Add(FieldKindCode::String);
    const std::int16_t st = Add(FieldKindCode::Stamp, 20, 150, 30, 30);
    RecordingRefresh* rec = RecordingRefresh::Install(t.ctx);

    ASSERT_TRUE(ChangeSelectMode(t.ctx, s, true));
    ASSERT_TRUE(ChangeSelectMode(t.ctx, st, true));
    EXPECT_EQ(rec->calls, (QStringList{"AlterFieldNameCombBox", "AlterFieldNameCombBox", "AlterTopFieldNameCombBox",
                                       "AlterCenterFieldNameCombBox", "AlterBottomFieldNameCombBox"}));
    // The recorder passes the calls on: the stamp's own name list was filled.
    EXPECT_GT(t.ctx.frmMain.SSActiveToolBars1.Tools().Item(QStringLiteral("ID_TopFieldName")).ComboBox().ListCount(),
              0);

    rec->calls.clear();
    ASSERT_TRUE(ClrSelected(t.ctx, false));
    EXPECT_EQ(rec->calls, (QStringList{"CtlMenuBar", "CtlToolBar"}));
}

TEST_F(InstalledRefresh, AFailedRefreshFailsTheCommandSilentlyAndSkipsTheRefreshAfterIt) {
    const std::int16_t a = Add(FieldKindCode::String);
    const std::int16_t b = Add(FieldKindCode::String, 80, 30);
    Select({a, b});
    RecordingRefresh* rec = RecordingRefresh::Install(t.ctx);
    rec->failing = QStringLiteral("CtlMenuBar");
    t.messages->calls.clear();

    EXPECT_FALSE(ArrangeField(t.ctx, ArrangeMode::Left));
    EXPECT_EQ(rec->calls, QStringList{"CtlMenuBar"});
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST(RefreshNotInstalled, ACommandThatNeedsTheRefreshFailsWithMessage301) {
    TestContext t;
    t.ctx.refresh.reset();
    EXPECT_FALSE(ClrSelected(t.ctx, false));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts().at(0).endsWith(QStringLiteral(" ClrSelected")));
}
