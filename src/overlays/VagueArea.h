#pragma once

#include "common/CoordinateConversion.h"

#include <cstdint>
#include <optional>
#include <vector>

struct EditorContext;

// The vague area: one rectangle on the base image, in whole millimetres,
// in which the print engine may place data wherever there is room. Slot i
// of VagueAreaTable belongs to element i of the VagueArea control array;
// the menus allow one area, which lives in slot 0. Pixels are display
// pixels from the displayed image's top-left corner.

// Reserves the first free slot with a fresh element (element 0 is reset,
// others are loaded). Slot -1 and ok false when every slot is used.
bool ReserveNewVagueArea(EditorContext& ctx, std::int16_t& slot, bool& ok);

// Creates the area from the dragged rectangle with corners (x1, y1) and
// (x2, y2) in any order, shows and selects it and marks the layout
// modified. A rectangle that comes to 0 mm wide or high makes nothing: its
// slot is freed again. The fifth argument is not used.
bool MakeVagueArea(EditorContext& ctx, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   std::int32_t);

// Shows the listed vague areas from their records (mm from the image's
// top-left corner): each brought inside the base image (written back into
// its record), measured from the vague-area origin corner, laid out at its
// element's zoom, placed in twips and shown. An area whose element refuses
// to be laid out is removed and its slot freed; the others are still shown,
// and the call reports once and returns false. The two flags are not used.
bool ShowVagueArea(EditorContext& ctx, std::vector<FieldShowPos>& pos, bool, bool);

// Gives the listed areas the rectangle (left, top, width, height) in
// display pixels, after the snap test of the drag (whose result only stays
// in the snap state). A rectangle that comes to 0 mm wide or high, or whose
// left or top edge lands on the image's right or bottom edge, is refused:
// nothing changes. The last two arguments are not used.
bool ResizeVagueArea(EditorContext& ctx, const std::vector<std::int16_t>& areaNos, std::int32_t left,
                     std::int32_t top, std::int32_t width, std::int32_t height, std::int16_t, std::int16_t);

// The areas under the point (x, y), edges included, the highest slot first
// (with firstOnly, only that one). A rectangle (x2 or y2 given) hits no
// area. `areaNos` is written only when something is hit.
bool GetHitVague(EditorContext& ctx, std::int32_t x, std::int32_t y, std::optional<double> x2,
                 std::optional<double> y2, bool firstOnly, std::vector<std::int16_t>& areaNos,
                 std::int16_t& count);

// Moves the listed areas by (dx, dy) display pixels, turned into whole
// millimetres; an edge moved past the image's left or top edge stops there,
// one past the right or bottom edge is brought back by the showing.
bool MoveVague(EditorContext& ctx, const std::vector<std::int16_t>& areaNos, std::int32_t dx,
               std::int32_t dy);

// Select and unselect the vague area when there is one.
bool SelectVague(EditorContext& ctx);
bool UnselectVague(EditorContext& ctx);

// Selects or unselects vague area `areaNo`: its element's look, its slot and
// the hit zones of its sizing handles.
bool ChangeVagueSelectMode(EditorContext& ctx, std::int16_t areaNo, bool selected);

// Deletes every vague area; with one, the layout is marked modified and the
// menus and tools are refreshed. Without any, nothing changes.
bool DelteVagueArea(EditorContext& ctx);

// Places every area's element again after the work area scrolled.
bool ScrollVagueArea(EditorContext& ctx);
