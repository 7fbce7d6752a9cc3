#pragma once

#include <cstdint>
#include <vector>

// Binds each of `keysyms` that no key of the keyboard of the X server of
// `display` gives yet to a key that gives nothing, as a client of its own.
// The result is the number of keysyms left unbound for want of a free key,
// or -1 when the display cannot be opened.
int BindFreeKeys(const char* display, const std::vector<std::uint32_t>& keysyms);
