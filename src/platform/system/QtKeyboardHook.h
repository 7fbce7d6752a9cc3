#pragma once

#include "platform/system/KeyboardHook.h"

#include <QObject>

#include <memory>

// The keyboard hook as an application event filter: every key press and
// release of the application reaches the procedure (code 0) before its
// widget; the event always goes on to the widget.
class QtKeyboardHook final : public KeyboardHook {
public:
    QtKeyboardHook();
    ~QtKeyboardHook() override;
    std::int32_t Install(WindowHandle window, Procedure procedure) override;
    bool Remove(std::int32_t handle) override;
    std::int32_t CallNext(std::int32_t handle, std::int32_t code, std::int32_t virtualKey,
                          std::int32_t keyFlags) override;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
    std::int32_t handle_ = 0;
    std::int32_t nextHandle_ = 1;
};
