#pragma once

#include <QString>

#include <cstdint>

// The common services' module-level state.
struct CommonState {
    // The button that closed the last numbered message.
    std::int32_t MsgResult = 0;

    // The caption of the file-open dialog shown last.
    QString FileDialogTitle;
};
