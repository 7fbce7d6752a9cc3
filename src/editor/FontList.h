#pragma once

#include "platform/system/FontSource.h"

#include <QString>

#include <cstdint>
#include <vector>

struct EditorContext;

// Appends the TrueType fonts of the machine to the lists of the font combos
// "ID_Font" and "ID_StampFont", sorted code unit by code unit (capitals
// before small letters) and each name once; neither list is emptied first.
// With no font found the lists stay as they are. Runs once, at start-up.
bool SetTrueTypeFont(EditorContext& ctx);

// The enumeration's callback: takes a reported face into `fontList` when it
// is TrueType, of the ANSI, symbol or Shift-JIS character set, and not the
// vertical-writing variant of a face (a name beginning with "@"); the name
// is cut at its first NUL. 1 to go on; 0 after an unexpected error, which it
// has reported, to end the enumeration. `fontCount` is the list's length,
// a 16-bit count.
std::int32_t EnumFontFamExProc(EditorContext& ctx, const FontReport& report, std::vector<QString>& fontList,
                               std::int16_t& fontCount);
