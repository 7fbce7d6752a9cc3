#pragma once

#include <QString>

#include <cstdint>

// The common services' module-level state.
struct CommonState {
    // The button that closed the last numbered message.
    std::int32_t MsgResult = 0;
    // How many numbered messages have been put up: a caller that must know
    // whether a step it ran told the user something (a value refused, a
    // failure) compares it before and after the step.
    std::uint32_t MessagesShown = 0;

    // The caption of the file-open dialog shown last.
    QString FileDialogTitle;
};
