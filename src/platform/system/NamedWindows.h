#pragma once

// The program names its top-level windows to the procedures and the engines
// by a property that holds the window's handle; a window is found again by
// that name.

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <cstdint>

inline constexpr const char* kWindowHandleProperty = "lxWindowHandle";

// The top-level window named `handle`; none for 0 or a handle that no
// window carries.
inline QWidget* WindowNamed(std::int32_t handle) {
    if (handle == 0) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QVariant named = w->property(kWindowHandleProperty);
        if (named.isValid() && named.toInt() == handle) return w;
    }
    return nullptr;
}
