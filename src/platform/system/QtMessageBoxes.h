#pragma once

#include "platform/system/MessageBoxes.h"

// Fixed message boxes as Qt message boxes, owned by the active window or by
// the program's window they name.
class QtMessageBoxes final : public MessageBoxes {
public:
    void ShowExclamation(const QString& title, const QString& text) override;
    void ShowError(const QString& title, const QString& text) override;
    void ShowExclamationOver(WindowHandle owner, const QString& title, const QString& text) override;
};
