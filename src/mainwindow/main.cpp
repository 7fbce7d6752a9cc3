// The editor program: builds the session's context on the real services,
// then runs the start-up (one instance, the work folder, the splash, the
// main window) and the main window's events.

#include "mainwindow/EditorProgram.h"

int main(int argc, char* argv[]) { return RunEditor(argc, argv); }
