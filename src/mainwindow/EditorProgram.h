#pragma once

// The editor as a program: the session's context on the real services, the
// start-up, then the main window's events until it closes; the exit code.
// With `untilLoaded` the process ends as soon as the main window's load
// handler has finished (the splash still up, the window not yet shown),
// without taking the session down: what the start-up benchmark times.
int RunEditor(int argc, char* argv[], bool untilLoaded);
