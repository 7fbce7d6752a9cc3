#pragma once

#include "platform/controls/WindowModel.h"

#include <QString>

#include <cstdint>
#include <vector>

struct EditorContext;

// Text-fit checks that refuse a property edit before it is applied.

// Whether a text in the given font (size in pixels at 96 per inch, not
// rounded) fits the largest string field; when it does not, message 1208
// with the size limits, owned by `owner`, and ok false.
bool CheckFieldSize(EditorContext& ctx, double fontSize, const QString& fontName, bool bold, bool italic,
                    const QString& text, WindowHandle owner, bool& ok);

// Whether the listed string fields that size themselves from their text
// (the size priority tool showing "文字優先") would stay on the base image at
// the font size the font size tool shows (with useFieldSize, at their own
// size and with the text of the display text tool). The placeholder names
// are measured as the date and the user's name they stand for.
//
// Every field that would reach past the right or bottom edge puts the size
// priority and font size tools back to their remembered values and shows
// message 1218; the result is then false. A font size tool value that is
// refused (below or above the sizes the tool takes) gives false; one that is
// no number (empty, "abc", "12PT") uses the remembered font size, and with
// none remembered the check passes unless the fields' own sizes are used.
// A priority tool without a valid entry passes untested.
//
// It has no trap of its own: it throws under the error convention, and the
// caller's trap reports what it throws.
bool CheckStringFieldInBaseImg(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, bool useFieldSize);
