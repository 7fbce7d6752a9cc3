#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The handle by which windows are named to the outside libraries (owner of a
// message, of a dialog). 0 is no window.
using WindowHandle = std::int32_t;

// A top-level window as the procedures see it: its handle, its enabled state
// and its caption. The widget that shows it listens to the change hooks.
class WindowModel {
public:
    WindowHandle hWnd = 0;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // The pointer shown over the whole window (a cursor code; 11 the
    // hourglass, 0 each control's own).
    std::int16_t MousePointer() const { return mousePointer_; }
    void SetMousePointer(std::int16_t pointer);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // The inner size of the window's client (inside its bars) in pixels,
    // kept by the widget.
    float ScaleWidth = 0, ScaleHeight = 0;
    // Has the window repainted: the paint comes from the event loop, with
    // whatever else the command that asked for it changed.
    void Refresh() const {
        if (refreshRequested) refreshRequested();
    }
    // Gives the window itself the keyboard focus: the control that had it
    // loses it (and a tool box applies what was typed into it).
    void SetFocus() {
        if (focusRequested) focusRequested();
    }

    std::function<void(bool)> enabledChanged;
    std::function<void(const QString&)> captionChanged;
    std::function<void(std::int16_t)> mousePointerChanged;
    std::function<void()> refreshRequested;
    std::function<void()> focusRequested;

private:
    bool enabled_ = true;
    std::int16_t mousePointer_ = 0;
    QString caption_;
};
