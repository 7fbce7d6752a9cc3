/*
 * Reads the server's keyboard mapping once, then walks it upwards, giving each missing keysym the
 * next keycode whose entries are all NoSymbol.
 */
#include "KeyBindings.h"

// Xlib's names (None, Bool, Status ...) stay in this file.
#include <X11/Xlib.h>

int BindFreeKeys(const char* display, const std::vector<std::uint32_t>& keysyms) {
    ::Display* connection = XOpenDisplay(display);
    if (connection == nullptr) return -1;
    int first = 0, last = 0;
    XDisplayKeycodes(connection, &first, &last);
    int perKey = 0;
    KeySym* map = XGetKeyboardMapping(connection, static_cast<KeyCode>(first), last - first + 1, &perKey);
    const auto givesNothing = [&](int code) {
        for (int i = 0; i < perKey; ++i) {
            // The map holds perKey entries for each keycode, starting at first: with first 8 and
            // perKey 7, keycode 10 begins at index 14.
            if (map[(code - first) * perKey + i] != NoSymbol) return false;
        }
        return true;
    };
    // Kept across the keysyms, so the search never returns to a keycode already passed or filled.
    int code = first;
    int unbound = 0;
    for (const std::uint32_t keysym : keysyms) {
        KeySym sym = keysym;
        if (XKeysymToKeycode(connection, sym) != 0) continue;
        while (code <= last && !givesNothing(code)) ++code;
        if (code > last) {
            ++unbound;
            continue;
        }
        XChangeKeyboardMapping(connection, code, 1, &sym, 1);
        map[(code - first) * perKey] = sym;
        ++code;
    }
    XFree(map);
    XSync(connection, False);
    XCloseDisplay(connection);
    return unbound;
}
