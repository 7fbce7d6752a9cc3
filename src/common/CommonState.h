#pragma once

#include <cstdint>

// The common services' module-level state.
struct CommonState {
    // The button that closed the last numbered message.
    std::int32_t MsgResult = 0;
};
