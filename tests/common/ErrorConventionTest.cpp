/*
 * Pins down how errors and messages reach the user. ShowMessage disables the main window, passes
 * the message to the library and falls back to a plain box when the library cannot show it.
 * Guarded and GuardedIn catch what Raise or a standard exception throws, report it as message 301
 * with the procedure's name and return false. Require carries such a false up through the callers
 * without a second report, and HandleEvent ends the chain with the restart warning. The last tests
 * cover how names from files are shortened and cleaned for notices.
 */
#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "common/FieldSizeMessage.h"
#include "common/Messages.h"
#include "fakes/TestContext.h"
#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

namespace {

const QString kRestartText = QStringLiteral(
    "アプリケーションが正常に動作しない可能性があります。\r\nアプリケーションを起動し直して下さい。");

TEST(ShowMessage, PassesNumberTextsInCodePageAndOwnerAndDisablesTheMainWindow) {
    TestContext t;
    // The scripted answer stands for the button the user pressed and has to come back through the
    // result parameter.
    t.messages->answers = {6};
    std::int32_t result = 0;
    ASSERT_TRUE(ShowMessage(t.ctx, 1101, result, kProgramTitle, QStringLiteral("理由"), 1));
    EXPECT_EQ(result, 6);
    ASSERT_EQ(t.messages->calls.size(), 1u);
    const MessageCall& call = t.messages->calls[0];
    EXPECT_EQ(call.number, 1101);
    EXPECT_EQ(call.title, QByteArray("Pelma Velmora"));
    EXPECT_EQ(call.text, CodePage::ToSystem(QStringLiteral("理由")));
    EXPECT_EQ(call.owner, 1);
    // The fake records the window's state at the moment of the call, so this shows it disabled
    // during the message and the next line shows it enabled afterwards.
    EXPECT_FALSE(call.mainWindowEnabled);
    EXPECT_TRUE(t.ctx.frmMain.window.Enabled());
}

// A message put up while another one is being put up (a handler that runs
// as the window is disabled shows its own): the window stays disabled until
// the outer message is done, and is enabled after it.
TEST(ShowMessage, AMessageInsideAnotherLeavesTheWindowDisabledForTheOuterOne) {
    TestContext t;
    bool inner = false;
    bool enabledAfterInner = true;
    t.ctx.frmMain.window.enabledChanged = [&](bool enabled) {
        // Only the first disabling starts the nested message. The flag is set before that call, so
        // a further change signalled from within it cannot start a third one.
        if (enabled || inner) return;
        inner = true;
        std::int32_t result = 0;
        EXPECT_TRUE(ShowMessage(t.ctx, 1203, result, kProgramTitle, "", 1));
        enabledAfterInner = t.ctx.frmMain.window.Enabled();
    };
    std::int32_t result = 0;
    ASSERT_TRUE(ShowMessage(t.ctx, 1203, result, kProgramTitle, "", 1));
    ASSERT_TRUE(inner);
    EXPECT_FALSE(enabledAfterInner);
    ASSERT_EQ(t.messages->calls.size(), 2u);
    EXPECT_FALSE(t.messages->calls[0].mainWindowEnabled);
    // The inner message runs while the outer one is still disabling the window, so it is recorded
    // first and this entry is the outer one. It would read enabled if the inner message had
    // switched the window back on when it ended.
    EXPECT_FALSE(t.messages->calls[1].mainWindowEnabled);
    EXPECT_TRUE(t.ctx.frmMain.window.Enabled());
    // The handler refers to locals that are destroyed before the context, so it is removed while
    // they still exist.
    t.ctx.frmMain.window.enabledChanged = nullptr;
}

TEST(ShowMessage, EmptyTitleAndTextAreNullPointers) {
    TestContext t;
    std::int32_t result = 0;
    ASSERT_TRUE(ShowMessage(t.ctx, 1209, result, "", "", 0));
    EXPECT_FALSE(t.messages->calls[0].title.has_value());
    EXPECT_FALSE(t.messages->calls[0].text.has_value());
}

TEST(ShowMessage, FallsBackToTheFixedBoxWhenTheLibraryCannotShow) {
    // -1 from the library, and a library that cannot be bound at all.
    for (const std::optional<std::int32_t> answer : {std::optional<std::int32_t>(-1),
                                                     std::optional<std::int32_t>()}) {
        TestContext t;
        t.messages->answers = {answer};
        // A value the library never gave shows that a failed message leaves the result as the
        // caller set it. Callers must therefore look at the return value first.
        std::int32_t result = 42;
        EXPECT_FALSE(ShowMessage(t.ctx, 1205, result, kProgramTitle, "", 1));
        EXPECT_EQ(result, 42);
        ASSERT_EQ(t.boxes->calls.size(), 1u);
        EXPECT_EQ(t.boxes->calls[0].title, kProgramTitle);
        EXPECT_EQ(t.boxes->calls[0].text, QStringLiteral("メッセージを表示できません。"));
        EXPECT_TRUE(t.ctx.frmMain.window.Enabled());
    }
}

TEST(ShowMessage, AMissingLibraryGivesTheFallbackBox) {
    TestContext t;
    // Uses the real loader on the test's own folder, where no library has been put, instead of the
    // fake that merely acts as if binding had failed.
    t.ctx.services.messageLibrary = std::make_unique<DynamicMessageLibrary>(t.dir.path());
    std::int32_t result = 0;
    EXPECT_FALSE(ShowMessage(t.ctx, 1205, result, kProgramTitle, "", 1));
    ASSERT_EQ(t.boxes->calls.size(), 1u);
    EXPECT_EQ(t.boxes->calls[0].text, QStringLiteral("メッセージを表示できません。"));
}

bool Inner(EditorContext& ctx) {
    // Raise throws, and the trap around it turns that into one report under the name Inner and a
    // return value of false.
    return Guarded(ctx, "Inner", [] { Raise(VbError::Overflow); });
}
bool Middle(EditorContext& ctx) {
    // Require leaves the lambda on false. The trap recognises this as a failure already reported,
    // so the name Middle must not appear in a message.
    return Guarded(ctx, "Middle", [&] { Require(Inner(ctx)); });
}

TEST(ErrorConvention, AnUnexpectedErrorIsReportedOnceAndTravelsUpSilently) {
    TestContext t;
    bool reached = false;
    const bool ok = HandleEvent(t.ctx, "ledWorkArea_MouseDown", [&] {
        // Require does not return after a failure, so the line below is skipped and the flag stays
        // false.
        Require(Middle(t.ctx));
        reached = true;
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(reached);
    // Three traps lie on the way up, yet there is a single 301, and it carries the name of the
    // innermost procedure, where the error arose.
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>({301}));
    EXPECT_EQ(t.messages->Texts()[0], QStringLiteral("オーバーフローしました。 Inner"));
    EXPECT_EQ(t.messages->calls[0].owner, 1);
    // The handler ends the failure with the restart warning.
    ASSERT_EQ(t.boxes->calls.size(), 1u);
    EXPECT_EQ(t.boxes->calls[0].title, kProgramTitle);
    EXPECT_EQ(t.boxes->calls[0].text, kRestartText);
}

TEST(ErrorConvention, ASilentFailureStillEndsWithTheRestartWarning) {
    TestContext t;
    // A body may also return its success as a bool. A plain false counts as a failure although
    // nothing was raised, so the warning appears without any message before it.
    EXPECT_FALSE(HandleEvent(t.ctx, "Handler", [] { return false; }));
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_EQ(t.boxes->calls.size(), 1u);
}

TEST(ErrorConvention, ADialogsTrapReportsWithItsOwnWindowAndNoWarning) {
    TestContext t;
    // The window passed in owns the message, 7 instead of the main window's 1. The restart warning
    // belongs to HandleEvent, so a dialog's trap does not show it.
    EXPECT_FALSE(GuardedIn(t.ctx, 7, "cmdOK_Click", [] { Raise(VbError::TypeMismatch); }));
    ASSERT_EQ(t.messages->calls.size(), 1u);
    EXPECT_EQ(t.messages->calls[0].owner, 7);
    EXPECT_EQ(t.messages->Texts()[0], QStringLiteral("型が一致しません。 cmdOK_Click"));
    EXPECT_TRUE(t.boxes->calls.empty());
}

TEST(ErrorConvention, AFailingMessageInsideTheTrapIsIgnored) {
    TestContext t;
    // Makes the report of the error fail as well. The trap must swallow this and still return
    // false, since reporting it again could go on without end.
    t.messages->answers = {-1};
    EXPECT_FALSE(Guarded(t.ctx, "Proc", [] { Raise(VbError::FileNotFound); }));
    EXPECT_EQ(t.boxes->calls.size(), 1u);  // the fallback box only
}

TEST(ErrorConvention, StandardExceptionsAreReportedLikeRuntimeErrors) {
    TestContext t;
    // An exception from the standard library gets the text of the matching runtime error, so
    // running out of memory reads the same whichever way it was raised.
    EXPECT_FALSE(Guarded(t.ctx, "Proc", [] { throw std::bad_alloc(); }));
    EXPECT_EQ(t.messages->Texts()[0], QStringLiteral("メモリが不足しています。 Proc"));
}

TEST(ShowFieldSizeErrMsg, ShowsBothLimitsAndGivesTheFocusBack) {
    TestContext t;
    // The limits for strings are read from the editor's state when the message is built, while the
    // 250 x 250 for images is not set by this test.
    t.ctx.editor.StringFieldMaxSize = {598, 105};
    ASSERT_TRUE(ShowFieldSizeErrMsg(t.ctx, 1));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>({1208}));
    EXPECT_EQ(t.messages->Texts()[0],
              QStringLiteral("文字フィールドの上限サイズは (幅)598 (高さ)105、\r\n"
                             "画像フィールドの上限サイズは (幅)250 (高さ)250です。"));
    EXPECT_EQ(t.ctx.frmMain.ledWorkArea.focusRequests, 1);
}

TEST(ShowFieldSizeErrMsg, FailsSilentlyWhenTheMessageCannotBeShown) {
    TestContext t;
    t.messages->answers = {-1};
    // The failure has already led to the fallback box, so it goes up as a plain false, and the
    // focus request that follows a shown message is never reached.
    EXPECT_FALSE(ShowFieldSizeErrMsg(t.ctx, 1));
    EXPECT_EQ(t.messages->calls.size(), 1u);  // no 301 on top
    EXPECT_EQ(t.ctx.frmMain.ledWorkArea.focusRequests, 0);
}

TEST(ShowRestartWarning, ShowsItsTwoLinesUnderTheGivenTitle) {
    TestContext t;
    ShowRestartWarning(t.ctx, "T");
    ASSERT_EQ(t.boxes->calls.size(), 1u);
    EXPECT_EQ(t.boxes->calls[0].title, "T");
    EXPECT_EQ(t.boxes->calls[0].text, kRestartText);
}

// A name from a file as a notice shows it: whole up to 40 characters, else
// its first 30 and last 9 around "…", never half a surrogate pair; every
// control character (a NUL, a line break) as U+FFFD; an empty name named so.
TEST(NoticeName, CutsALongNameAndMarksWhatCannotBeShown) {
    // The character takes two UTF-16 units, so a cut by unit count can fall between them.
    const QString face = QStringLiteral("\U0001F600");  // two units
    // A cut name has 30 + 1 + 9 = 40 units. With 29 letters before the pair, unit 30 would be its
    // first half, so the start shrinks to 29. With 8 letters after it, the ninth unit from the end
    // would be its second half, so the end shrinks to 8. A pair wholly inside the first 30 counts
    // as two: 10 + 2 + 18.
    const struct {
        const char* name;
        QString stored;
        QString shown;
    } cases[] = {
        {"short", "07", "07"},
        {"empty", "", QStringLiteral("（名前なし）")},
        {"40 characters", QString(40, u'x'), QString(40, u'x')},
        {"41 characters", QString(40, u'x') + u'y', QString(30, u'x') + u'…' + QString(8, u'x') + u'y'},
        {"a megabyte", QString(1 << 20, u'0') + u'7', QString(30, u'0') + u'…' + QStringLiteral("000000007")},
        {"a NUL", QString("7") + QChar(0) + "8", QStringLiteral("7\uFFFD8")},
        {"line breaks and a tab", "a\r\nb\tc", QStringLiteral("a\uFFFD\uFFFDb\uFFFDc")},
        {"a NUL at either end of a long name", QChar(0) + QString(50, u'k') + QChar(0),
         QStringLiteral("\uFFFD") + QString(29, u'k') + u'…' + QString(8, u'k') + QStringLiteral("\uFFFD")},
        {"a pair across the start's end", QString(29, u'a') + face + QString(20, u'b'),
         QString(29, u'a') + u'…' + QString(9, u'b')},
        {"a pair across the end's start", QString(40, u'a') + face + QString(8, u'b'),
         QString(30, u'a') + u'…' + QString(8, u'b')},
        {"a pair inside", QString(10, u'a') + face + QString(40, u'b'),
         QString(10, u'a') + face + QString(18, u'b') + u'…' + QString(9, u'b')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoticeName(c.stored), c.shown) << c.name;
        EXPECT_LE(NoticeName(c.stored).size(), 40) << c.name;
    }
}

// A list in a notice names at most 20 items and counts the others.
TEST(NoticeName, AListNamesTwentyAndCountsTheRest) {
    QStringList names;
    // Names of 45 letters are over the limit of 40, so each one shown holds exactly one ellipsis,
    // which makes counting them a count of the names.
    for (int n = 0; n < 25; ++n) names << QString(45, QChar(u'a' + n));
    const QString shown = NoticeNameList(names, u", ");
    EXPECT_EQ(shown.count(u'…'), 20);
    EXPECT_TRUE(shown.startsWith(QString(30, u'a') + u'…' + QString(9, u'a') + QStringLiteral(", ")));
    // The twentieth name consists of the letter t, and 25 - 20 = 5 are left to be counted.
    EXPECT_TRUE(shown.endsWith(QString(9, u't') + QStringLiteral(" ほか 5 個")));
    // NoticeList has the same limit of 20 but leaves the items uncut. Twenty items need 19
    // separators and get no tail; the twenty-first brings the tail with a count of 1.
    EXPECT_EQ(NoticeList(names.mid(0, 20), u"\n").count(u'\n'), 19);
    EXPECT_EQ(NoticeList(names.mid(0, 21), u"\n"), names.mid(0, 20).join(u'\n') + QStringLiteral(" ほか 1 個"));
    EXPECT_EQ(NoticeList({}, u", "), QString());
}

}  // namespace
