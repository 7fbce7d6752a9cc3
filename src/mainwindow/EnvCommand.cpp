#include "mainwindow/EnvCommand.h"

#include "context/EditorContext.h"

// Least version: does nothing yet. Still missing: the print composition
// settings dialog.
void mnuEnv_Click(EditorContext&) {}
