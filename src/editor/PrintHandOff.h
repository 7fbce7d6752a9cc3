#pragma once

struct EditorContext;

// The save prompt before the open layout is replaced or closed. `proceed`
// true: the caller may go on; false: the user chose to keep the layout.
// An unchanged layout goes on without asking. False after an unexpected
// error.
bool CheckUpdate(EditorContext& ctx, bool& proceed);
