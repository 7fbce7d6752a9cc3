#include "editor/KeyboardHook.h"

#include "fakes/TestContext.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kDown = 1;
constexpr std::int32_t kUp = static_cast<std::int32_t>(0xC0000001u);

class KeyboardHookTest : public ::testing::Test {
protected:
    KeyboardHookTest() { SetKeyboardHook(t.ctx, 1); }

    void OpenMenus() {
        t.ctx.frmMain.ToolMenuOpen = true;
        t.ctx.frmMain.MenuHeaderOpen = true;
    }
    bool MenusOpen() const { return t.ctx.frmMain.ToolMenuOpen || t.ctx.frmMain.MenuHeaderOpen; }

    TestContext t;
};

TEST_F(KeyboardHookTest, IsInstalledForTheWindowOnce) {
    EXPECT_TRUE(t.keyboardHook->Installed());
    EXPECT_EQ(t.keyboardHook->windows, std::vector<WindowHandle>{1});
    SetKeyboardHook(t.ctx, 1);
    EXPECT_EQ(t.keyboardHook->installs, 1);
}

// Esc clears both menu flags, at the key-down and again at the key-up,
// and is not handed on.
TEST_F(KeyboardHookTest, EscClearsTheMenuFlagsDownAndUp) {
    OpenMenus();
    EXPECT_EQ(t.keyboardHook->Send(0, HookKey::Escape, kDown), 0);
    EXPECT_FALSE(MenusOpen());
    OpenMenus();
    EXPECT_EQ(t.keyboardHook->Send(0, HookKey::Escape, kUp), 0);
    EXPECT_FALSE(MenusOpen());
    EXPECT_TRUE(t.keyboardHook->passed.empty());
}

// Alt goes on to the next hook and leaves the hook in place: Esc still
// works afterwards (also after Alt+letter).
TEST_F(KeyboardHookTest, AltLeavesTheHookInPlace) {
    EXPECT_EQ(t.keyboardHook->Send(0, HookKey::Alt, kDown), 99);
    EXPECT_EQ(t.keyboardHook->Send(0, 'F', kDown), 99);
    EXPECT_EQ(t.keyboardHook->Send(0, HookKey::Alt, kUp), 99);
    EXPECT_TRUE(t.keyboardHook->Installed());
    EXPECT_TRUE(t.keyboardHook->removals.empty());
    OpenMenus();
    t.keyboardHook->Send(0, HookKey::Escape, kDown);
    EXPECT_FALSE(MenusOpen());
}

// Other keys, and any message with a negative code, reach the next hook
// with their code, key and flags unchanged, and show nothing.
TEST_F(KeyboardHookTest, OtherKeysAndNegativeCodesGoOnUnchanged) {
    OpenMenus();
    EXPECT_EQ(t.keyboardHook->Send(0, 'A', kDown), 99);
    EXPECT_EQ(t.keyboardHook->Send(3, 13, kUp), 99);
    EXPECT_EQ(t.keyboardHook->Send(-1, HookKey::Escape, kDown), 99);
    const std::vector<HookCall> expected{{1, 0, 'A', kDown}, {1, 3, 13, kUp}, {1, -1, HookKey::Escape, kDown}};
    EXPECT_EQ(t.keyboardHook->passed, expected);
    EXPECT_TRUE(MenusOpen());
    EXPECT_TRUE(t.boxes->calls.empty());
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(KeyboardHookTest, ReleaseRemovesTheHookOnceAndItCanBeInstalledAgain) {
    ReleaseKeyboardHook(t.ctx);
    EXPECT_FALSE(t.keyboardHook->Installed());
    ReleaseKeyboardHook(t.ctx);
    EXPECT_EQ(t.keyboardHook->removals, std::vector<std::int32_t>{1});
    OpenMenus();
    EXPECT_FALSE(t.keyboardHook->Send(0, HookKey::Escape, kDown).has_value());
    EXPECT_TRUE(MenusOpen());
    SetKeyboardHook(t.ctx, 1);
    t.keyboardHook->Send(0, HookKey::Escape, kDown);
    EXPECT_FALSE(MenusOpen());
}

TEST(KeyboardHook, AHookThatCannotBeInstalledIsNotReported) {
    TestContext t;
    t.keyboardHook->refuse = true;
    SetKeyboardHook(t.ctx, 1);
    EXPECT_EQ(t.ctx.editor.KeyboardHookHandle, 0);
    ReleaseKeyboardHook(t.ctx);
    EXPECT_TRUE(t.keyboardHook->removals.empty());
    EXPECT_TRUE(t.messages->calls.empty());
}

}  // namespace
