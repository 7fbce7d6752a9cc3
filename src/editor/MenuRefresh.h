#pragma once

struct EditorContext;

// Recomputes the enabled state and check mark of every menu item and tool
// from the editor state.
bool CtlMenuBar(EditorContext& ctx);

// Makes every property tool show the common value of the selected fields,
// or disables it: each tool procedure of the refresh order
// (PropertyToolsInRefreshOrder) runs in mode 2 when its applicability slot
// is on for every selected kind, else in mode 1. A call while this or the
// menu refresh runs returns true at once; the toolbar repaints once, at the
// end. A tool that fails ends the refresh with false, leaving the tools
// after it as they were; the re-entry flag and the repainting are restored
// on every way out.
bool CtlToolBar(EditorContext& ctx);

// Shows (true) or hides (false) every floating toolbar of the six, around
// the preview and print engines; docked toolbars stay as they are.
void SetToolBarsEnabled(EditorContext& ctx, bool show);
