#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The font tools of the string toolbar, on the property-tool protocol
// (ToolProtocol.h). They apply to string fields only.

// The font-name combo "ID_Font", whose list holds the fonts of the machine
// (SetTrueTypeFont). Only a name of the list is accepted, and it is written
// every time, also when it equals the name shown. A shared name that is not
// in the list shows as the combo's text, with no entry chosen. Cache entry:
// the list index shown (-1 for a name not in the list).
bool CtlCboFontName(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The font-size combo "ID_Size": points in half-point steps from 0.5 to
// 294, shown as "10.5pt"; a typed value is rounded to the nearest half point
// (below 0.5 down, above 294 up, so that both are refused with message
// 1203). Writes DispFontSize (points) and FontSize (pixels at 96 per inch,
// points / 0.75 rounded half up). Before anything is written every listed
// field's text must still fit the largest string field at the new size;
// the first that does not shows message 1208 and nothing is written. Cache
// entry: the points shown.
bool CtlCboFontSize(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The toggles "ID_Bold" and "ID_Italic" (FontBold, FontItalic): down for
// true. Applying runs the same size check with the new style; a refusal
// leaves the button as the user set it, for the refresh that follows to
// put back. Cache entry: the truth value shown.
bool CtlOptFontBold(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
bool CtlOptFontItalic(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
