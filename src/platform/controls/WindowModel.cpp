/*
 * Stores a window's enabled state, caption and pointer, then calls the matching hook if one is
 * set.
 */
#include "platform/controls/WindowModel.h"

void WindowModel::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabledChanged) enabledChanged(enabled);
}

// Calls its hook even when the caption is unchanged.
void WindowModel::SetCaption(const QString& caption) {
    caption_ = caption;
    if (captionChanged) captionChanged(caption);
}

void WindowModel::SetMousePointer(std::int16_t pointer) {
    if (mousePointer_ == pointer) return;
    mousePointer_ = pointer;
    if (mousePointerChanged) mousePointerChanged(pointer);
}
