#pragma once

#include <QString>

#include <cstdint>

struct EditorContext;

// Making new fields. Each is one editing command: an undo snapshot first
// (kept also when no field results), the kind's defaults from
// DefPropTable, the zoom of the zoom tool, the modified flag, the new field
// shown on top of the stacking as the only selected field, and the menu and
// tool refresh.

// A string, line, rectangle or circle field, by EditMode (2, 4, 5, 6), from
// a dragged band in display pixels: two opposite corners in either order,
// or a line's start and end point. Without Shift (bit 1 of `flags`) the
// edges caught by the drag's snap state are laid onto their guidelines and
// the field is attached to them. No field, and no message, when the band
// comes to nothing in whole millimetres (a line's ends on one point, a
// rectangle 0 x 0) or snapping would turn it inside out; a string field
// beyond StringFieldMaxSize is refused with message 1208. True in all these
// cases.
bool MakeField(EditorContext& ctx, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::int32_t flags);

// The same for a stamp field; the field display makes it square.
bool MakeStampField(EditorContext& ctx, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2, std::int32_t flags);

// An image field showing the picture at `path`, sized from the picture as
// if it had the base image's resolution (whole millimetres, rounded up), cut
// silently to the base image and, with message 1208, to ImageFieldMaxSize,
// and centred in the visible work area. False (message 301) when the
// picture's size cannot be read; no slot stays reserved on any failure.
bool MakeImgField(EditorContext& ctx, const QString& path);
