#pragma once

#include <functional>

// The imaging control that shows the base image (the work area). Only the
// keyboard focus is modelled so far.
class ImagingControlModel {
public:
    // Gives the control the keyboard focus.
    void SetFocus() {
        ++focusRequests;
        if (focusRequested) focusRequested();
    }

    int focusRequests = 0;
    std::function<void()> focusRequested;
};
