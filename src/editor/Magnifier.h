#pragma once

struct EditorContext;

// Switches the magnifier after a click on "ID_MagGlass": with the tool
// down the new-field tools are released, the lens starts and EditMode
// becomes Magnifier; with it up the lens stops and EditMode becomes Idle.
// The menus follow the new mode.
bool CtlMagGlass(EditorContext& ctx);

// Whether the editing mode is the magnifier's.
bool Magnifying(const EditorContext& ctx);

// Starts and stops the work area's magnifier lens without touching the
// editing mode: the commands that reload or lay out the base image anew
// suspend the lens around their work while the magnifier is on. A failure
// is reported (message 301) and the caller goes on.
void StartMagGlass(EditorContext& ctx);
void StopMagGlass(EditorContext& ctx);
