/*
 * Installs and removes one keyboard hook and answers its messages, with KeyboardHookHandle as the
 * shared state: 0 means none is installed, so a repeated install or release does nothing.
 */
#include "editor/KeyboardHook.h"

#include "context/EditorContext.h"

void SetKeyboardHook(EditorContext& ctx, WindowHandle window) {
    KeyboardHook* hook = ctx.services.keyboardHook.get();
    if (hook == nullptr || ctx.editor.KeyboardHookHandle != 0) return;
    // The callback keeps a reference to ctx, not a copy, so the hook must be released before the
    // context is destroyed.
    ctx.editor.KeyboardHookHandle =
        hook->Install(window, [&ctx](std::int32_t code, std::int32_t virtualKey, std::int32_t keyFlags) {
            return KeyboardHookProc(ctx, code, virtualKey, keyFlags);
        });
}

void ReleaseKeyboardHook(EditorContext& ctx) {
    KeyboardHook* hook = ctx.services.keyboardHook.get();
    if (hook == nullptr || ctx.editor.KeyboardHookHandle == 0) return;
    hook->Remove(ctx.editor.KeyboardHookHandle);
    ctx.editor.KeyboardHookHandle = 0;
}

std::int32_t KeyboardHookProc(EditorContext& ctx, std::int32_t code, std::int32_t virtualKey,
                              std::int32_t keyFlags) {
    KeyboardHook* hook = ctx.services.keyboardHook.get();
    const std::int32_t handle = ctx.editor.KeyboardHookHandle;
    auto next = [&] { return hook != nullptr ? hook->CallNext(handle, code, virtualKey, keyFlags) : 0; };
    // A message the hook may not act on goes straight on.
    if (code < 0) return next();
    if (virtualKey == HookKey::Escape) {
        ctx.frmMain.ToolMenuOpen = false;
        ctx.frmMain.MenuHeaderOpen = false;
        // Returning 0 here skips CallNext, so Esc is not passed along the hook chain as other keys
        // are.
        return 0;
    }
    return next();
}
