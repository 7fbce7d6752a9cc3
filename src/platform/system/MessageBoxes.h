#pragma once

#include "platform/controls/WindowModel.h"

#include <QString>

// The system's fixed message boxes (not the numbered messages): an
// exclamation icon and an OK button, modal, returning when closed.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void ShowExclamation(const QString& title, const QString& text) = 0;
    // The same with the error (stop) icon; shown with no window of the
    // program open, as start-up's errors are.
    virtual void ShowError(const QString& title, const QString& text) = 0;
    // The exclamation box owned by the program's window `owner` (its
    // handle): it stands over that window, which takes no input while the
    // box is up. Boxes that are never seen need not tell owners apart.
    virtual void ShowExclamationOver(WindowHandle owner, const QString& title, const QString& text) {
        static_cast<void>(owner);
        ShowExclamation(title, text);
    }
};
