#pragma once

// The editor as a program: the session's context on the real services, the
// start-up, then the main window's events until it closes; the exit code.
// With `untilLoaded` it returns as soon as the main window's load handler
// has finished (the splash still up, the window not yet shown): what the
// start-up benchmark times.
int RunEditor(int argc, char* argv[], bool untilLoaded);
