#pragma once

struct EditorContext;

// The ten-level undo of fields and guidelines.

// Pushes a snapshot of every field and guideline onto the undo store,
// dropping the oldest of ten. An empty layout is a snapshot like any other.
// A snapshot that fails half-way leaves the store as it was.
bool StockUndo(EditorContext& ctx);

// Replaces every field and guideline by the newest snapshot and drops it:
// fields numbered 0, 1, 2 ... in stored z-order at the zoom of the zoom
// tool, each guideline in the slot of its UniqueNo; nothing selected. With
// an empty store nothing changes.
bool SetUndo(EditorContext& ctx);
