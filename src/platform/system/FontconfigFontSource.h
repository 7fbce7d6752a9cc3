#pragma once

#include "platform/system/FontSource.h"

#include <QString>

// The fonts that fontconfig knows, one report per family and character set.
// A family is named by its Japanese name when it has one, else by its first
// name; a name that code page 932 cannot hold is left out, since no layout
// could store it. Scalable TrueType and OpenType (CFF) faces are reported
// as TrueType, bitmap faces as raster, other outlines (Type 1) as neither.
// The character sets follow the family's coverage: the Latin letters give
// ANSI, Japanese Shift-JIS, symbol-encoded glyphs symbol, and the other
// languages their own sets.
class FontconfigFontSource final : public FontSource {
public:
    void EnumerateFonts(const std::function<bool(const FontReport&)>& report) override;
};

// Whether an installed face (the program's own added faces among them) has
// `name` as one of its family names, in any of its languages, compared
// without regard to case as Windows compares face names. A family that
// fontconfig would only put in the name's place does not count, nor one
// whose name differs from it in its blanks.
bool FontconfigHasFamily(const QString& name);
