#pragma once

// How far the editor runs. The program runs to the end; the start-up
// benchmarks stop it early:
// - UntilLoaded: the process ends as soon as the main window's load handler
//   has finished (the splash still up, the window not yet shown), without
//   taking the session down;
// - ShowWhenLoaded: the splash ends and the main window is shown as soon as
//   its load handler has finished, as the splash's timer would show it, so
//   that its first paint (the page and its fields) can be timed from the
//   process start without the splash's two seconds.
enum class EditorRun { ToTheEnd, UntilLoaded, ShowWhenLoaded };

// The editor as a program: the session's context on the real services, the
// start-up, then the main window's events until it closes; the exit code.
int RunEditor(int argc, char* argv[], EditorRun run = EditorRun::ToTheEnd);
