// The editor's start-up as one process, for whole-process timing: from the
// process start to the end of the main window's load handler (the splash
// up, the main window loaded but not yet shown), then it exits. Started
// like the editor, with the sample page on the command line.

#include "mainwindow/EditorProgram.h"

int main(int argc, char* argv[]) { return RunEditor(argc, argv, EditorRun::UntilLoaded); }
