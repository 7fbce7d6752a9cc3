#pragma once

#include <QString>

struct EditorContext;

// Turns the states of the six new-field tools into EditMode; with an empty
// tool ID it first releases all six.
bool SetMakeFieldMode(EditorContext& ctx, const QString& toolId);
