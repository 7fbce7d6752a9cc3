#pragma once

#include <QString>

// The system's fixed message boxes (not the numbered messages): an
// exclamation icon and an OK button, modal, returning when closed.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void ShowExclamation(const QString& title, const QString& text) = 0;
};
