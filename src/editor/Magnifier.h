#pragma once

struct EditorContext;

// Starts and stops the work area's magnifier lens without touching the
// editing mode: the commands that reload or lay out the base image anew
// suspend the lens around their work while the magnifier is on. A failure
// is reported (message 301) and the caller goes on.
void StartMagGlass(EditorContext& ctx);
void StopMagGlass(EditorContext& ctx);
