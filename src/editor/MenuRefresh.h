#pragma once

struct EditorContext;

// Recomputes the enabled state and check mark of every menu item and tool
// from the editor state.
bool CtlMenuBar(EditorContext& ctx);

// Makes every property tool show the common value of the selected fields.
bool CtlToolBar(EditorContext& ctx);
