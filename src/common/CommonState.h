#pragma once

#include <QString>

#include <cstdint>

// The common services' module-level state.
struct CommonState {
    // The button that closed the last numbered message.
    std::int32_t MsgResult = 0;
    // How many values the user typed, chose or drew were refused with a
    // message (out of their range or too long, a field too large, a text
    // that would leave the base image): a caller that must know whether the
    // value a step applied was refused compares it before and after the
    // step. A message that tells of anything else does not count.
    std::uint32_t ValuesRefused = 0;

    // The caption of the file-open dialog shown last.
    QString FileDialogTitle;
};
