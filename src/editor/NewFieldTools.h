#pragma once

#include <QString>

struct EditorContext;

// Presses the new-field tool `toolId` and releases the other five, and sets
// the editing mode that tool makes fields in; "" releases all six and sets
// the idle mode.
bool SetMakeFieldMode(EditorContext& ctx, const QString& toolId);
