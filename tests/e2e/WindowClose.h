#pragma once

// Asks the X client that owns `window` to close it, as a window manager does
// when the user clicks the window's close box: a WM_DELETE_WINDOW message
// of the WM_PROTOCOLS kind, sent to the window. 0 when it was sent, -1 when
// the display cannot be opened, 1 when the server refused the message (the
// window is gone, say).
int AskWindowToClose(const char* display, unsigned long window);
