#pragma once

// Lets the windows repaint while a long step runs on the window thread,
// and nothing else: only the pending repaint requests are delivered. Input,
// timers and queued calls wait until the step is over, so no command can run
// in between.
void PumpPaintEvents();
