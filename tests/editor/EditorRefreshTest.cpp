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

// A command that selects many fields at once holds the name lists: nothing
// is filled while the hold lasts, and when it ends each list is as the
// same selections one by one leave it, whatever order the kinds come in.
TEST_F(InstalledRefresh, HeldNameListsEndAsTheSelectionsOneByOneLeaveThem) {
    const std::int16_t stamp = Add(FieldKindCode::Stamp, 20, 150, 30, 30);
    const std::int16_t text = Add(FieldKindCode::String);
    const std::int16_t line = Add(FieldKindCode::Line, 20, 100, 40, 0);
    const std::int16_t image = Add(FieldKindCode::Image, 100, 30);
    E(stamp).TopFieldName = QStringLiteral("上段");
    E(text).FieldName = QStringLiteral("顧客名");
    const QStringList ids = {QStringLiteral("ID_FieldName"), QStringLiteral("ID_TopFieldName"),
                             QStringLiteral("ID_CenterFieldName"), QStringLiteral("ID_BottomFieldName")};
    auto lists = [&] {
        QList<QStringList> all;
        for (const QString& id : ids) all.append(T(id).ComboBox().Items());
        return all;
    };
    auto empty = [&] {
        for (const QString& id : ids) T(id).ComboBox().ReplaceList({}, -1);
    };
    // A line, selected last, leaves the field's list as the string made it;
    // an image after a stamp replaces the stamp's own list.
    for (const List& order : {List{stamp, text, line}, List{text, stamp, image, line}}) {
        empty();
        for (const std::int16_t n : order) ASSERT_TRUE(ChangeSelectMode(t.ctx, n, true));
        const QList<QStringList> oneByOne = lists();
        ASSERT_TRUE(ClrSelected(t.ctx, false));

        empty();
        FieldNameListHold hold(t.ctx.refresh.get());
        for (const std::int16_t n : order) ASSERT_TRUE(ChangeSelectMode(t.ctx, n, true));
        for (const QStringList& list : lists()) EXPECT_TRUE(list.isEmpty());
        ASSERT_TRUE(hold.Release());
        EXPECT_EQ(lists(), oneByOne);
        ASSERT_TRUE(ClrSelected(t.ctx, false));
    }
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
