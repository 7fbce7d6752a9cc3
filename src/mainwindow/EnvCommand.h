#pragma once

struct EditorContext;

// "ID_Env": the print composition settings dialog. Reports its own failures.
void mnuEnv_Click(EditorContext& ctx);
