#pragma once

#include <vector>

struct EditorContext;
struct ToolWrite;

// Marks the menu or tool refresh as running (MenuUpdateBusy): a refresh
// that finds it set returns at once. Cleared on every way out, so a failed
// refresh never leaves every later one refused.
class MenuUpdateScope {
public:
    explicit MenuUpdateScope(EditorContext& ctx);
    ~MenuUpdateScope();
    MenuUpdateScope(const MenuUpdateScope&) = delete;
    MenuUpdateScope& operator=(const MenuUpdateScope&) = delete;

private:
    EditorContext& ctx_;
};

// Holds the toolbar's repainting (RedrawTools false) while tools are
// written; the bars repaint once, on every way out.
class RedrawToolsScope {
public:
    explicit RedrawToolsScope(EditorContext& ctx);
    ~RedrawToolsScope();
    RedrawToolsScope(const RedrawToolsScope&) = delete;
    RedrawToolsScope& operator=(const RedrawToolsScope&) = delete;

private:
    EditorContext& ctx_;
};

// Recomputes the enabled state of every command tool and the check marks of
// the toolbar menu from the document (MenuToolStates). Without a base image
// the zoom combo is emptied and the zoom last applied forgotten; an empty
// zoom combo shows the zoom last applied. A call while this or the tool
// refresh runs returns true at once and changes nothing.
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

// Writes the refresh's decisions to the toolbar's tools, in order.
void ApplyToolWrites(EditorContext& ctx, const std::vector<ToolWrite>& writes);

// Around the preview and print engines: with false, every floating toolbar
// that is visible is hidden and remembered; with true, the toolbars hidden
// so are shown again (and no other). Docked toolbars are never touched. An
// error reaches the caller.
void SetToolBarsEnabled(EditorContext& ctx, bool show);

// SetToolBarsEnabled(false) for the life of the scope, and (true) on every
// way out.
class FloatingToolBarsHidden {
public:
    explicit FloatingToolBarsHidden(EditorContext& ctx);
    ~FloatingToolBarsHidden();
    FloatingToolBarsHidden(const FloatingToolBarsHidden&) = delete;
    FloatingToolBarsHidden& operator=(const FloatingToolBarsHidden&) = delete;

private:
    EditorContext& ctx_;
};

// Installs the editor's refreshes in the session (EditorContext::refresh):
// the two procedures above and the field-name lists of the property tools.
void InstallEditorRefresh(EditorContext& ctx);
