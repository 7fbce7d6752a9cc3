#pragma once

// Lets the windows repaint while a long step runs on the window thread, or
// while the window thread waits for a step that runs beside it (RunBeside),
// and nothing else: only the pending repaint requests are delivered, and the
// windows put their pictures on the screen again (see PumpPaintEvents).
// Input, timers, queued calls and the window system's other events wait
// until the step is over, so no command or other handler can run in between.
void PumpPaintEvents();

// How often PumpPaintEvents puts the windows' pictures on the screen again
// at most: a part of a window that another window uncovered meanwhile is
// whole again within this time.
inline constexpr int kWindowPicturesAgainMs = 200;
