#pragma once

struct EditorContext;

// The ten-level undo of fields and guidelines.

// Pushes a snapshot of every field and guideline onto the undo store,
// dropping the oldest of ten. An empty layout is a snapshot like any other.
// A snapshot that fails half-way leaves the store as it was.
bool StockUndo(EditorContext& ctx);

// For an editing step that may turn out to change nothing (an arrow key
// against the image's edge): HoldUndo takes StockUndo's snapshot before the
// step changes anything but keeps it aside; KeepHeldUndo, once the step has
// run, makes it the newest level when the fields or guidelines differ from
// it (`changed` true) and otherwise drops it, the store as it was. A caller
// that knows the step changed something passes `changed` true: the level is
// then kept without comparing. No other snapshot may be taken between the
// two.
bool HoldUndo(EditorContext& ctx);
bool KeepHeldUndo(EditorContext& ctx, bool& changed);

// Replaces every field and guideline by the newest snapshot and drops it:
// fields numbered 0, 1, 2 ... in stored z-order at the zoom of the zoom
// tool, each guideline in the slot of its UniqueNo; nothing selected. With
// an empty store nothing changes.
bool SetUndo(EditorContext& ctx);
