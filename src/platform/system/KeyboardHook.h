#pragma once

#include "platform/controls/WindowModel.h"

#include <cstdint>
#include <functional>

// A keyboard hook on the thread of a window: the procedure sees every key
// message of that thread (code, virtual key, key flags: bit 31 set for a
// key release, bits 0 to 15 the repeat count) before the window does.
// Whatever it returns, the keystroke then reaches the window as usual.
class KeyboardHook {
public:
    using Procedure = std::function<std::int32_t(std::int32_t code, std::int32_t virtualKey, std::int32_t keyFlags)>;
    virtual ~KeyboardHook() = default;
    // The handle of the installed hook; 0 when it cannot be installed.
    virtual std::int32_t Install(WindowHandle window, Procedure procedure) = 0;
    // Removes the hook of that handle; false when there is none.
    virtual bool Remove(std::int32_t handle) = 0;
    // Hands the key message on to the next hook of the chain.
    virtual std::int32_t CallNext(std::int32_t handle, std::int32_t code, std::int32_t virtualKey,
                                  std::int32_t keyFlags) = 0;
};

// Values of the key flags.
namespace KeyFlag {
inline constexpr std::uint32_t Released = 0x80000000u;
inline constexpr std::uint32_t RepeatMask = 0xFFFFu;
}  // namespace KeyFlag
