#pragma once

#include "platform/controls/WindowModel.h"

#include <cstdint>

struct EditorContext;

// Virtual keys the hook acts on.
namespace HookKey {
inline constexpr std::int32_t Alt = 18;
inline constexpr std::int32_t Escape = 27;
}  // namespace HookKey

// Installs the keyboard hook for the thread of `window`; a hook that cannot
// be installed is not reported (Esc then no longer closes the menu flags).
void SetKeyboardHook(EditorContext& ctx, WindowHandle window);

// Removes the installed hook; nothing when none is installed.
void ReleaseKeyboardHook(EditorContext& ctx);

// Every key message of the thread: Esc (down and up) clears the flags that
// mark an open toolbar menu and a clicked menu header. Everything else,
// Alt included, goes on to the next hook unchanged; the hook stays
// installed and shows nothing itself.
std::int32_t KeyboardHookProc(EditorContext& ctx, std::int32_t code, std::int32_t virtualKey,
                              std::int32_t keyFlags);
