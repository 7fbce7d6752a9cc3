#pragma once

#include "common/CoordinateConversion.h"

#include <cstdint>
#include <optional>
#include <vector>

struct EditorContext;
struct FieldSlot;

// The slot of field n; a number outside the table is the runtime's
// subscript error.
FieldSlot& FieldSlotAt(EditorContext& ctx, std::int16_t n);

// Lists the used and reserved field slots (with selectedOnly, only the
// selected ones), in slot order or, with sortByOrder, bottom-most first.
bool GetTrgField(EditorContext& ctx, bool selectedOnly, std::vector<std::int16_t>& list,
                 std::int16_t& count, bool sortByOrder);

// Lists the used vague-area slots in slot order; the last argument is not
// used.
bool GetTrgVagueArea(EditorContext& ctx, bool selectedOnly, std::vector<std::int16_t>& list,
                     std::int16_t& count, bool unused);

// The fields under the point (x, y) (x2 and y2 null) or wholly inside the
// rectangle (x, y)-(x2, y2), top-most first. The list is left as it was
// when nothing is hit.
bool GetHitField(EditorContext& ctx, std::int32_t x, std::int32_t y, std::optional<double> x2,
                 std::optional<double> y2, bool firstOnly, std::vector<std::int16_t>& list,
                 std::int16_t& count);

// The rectangle in which a click hits field n: its show rectangle, widened
// by 3 pixels across a vertical or horizontal line.
bool CheckUpdImageCombo(EditorContext& ctx, std::int16_t n, PosRect& rect);

// Reserves the lowest free slot and readies its element; slot -1 and ok
// false when all slots are taken.
bool ReserveNewField(EditorContext& ctx, std::int16_t& slot, bool& ok);

// Selects or unselects field n: its element's look, its slot, the toolbar's
// field-name combos and the hit zones of its sizing handles.
bool ChangeSelectMode(EditorContext& ctx, std::int16_t n, bool selected);

// Unselects every field and vague area, and the guidelines when asked.
bool ClrSelected(EditorContext& ctx, bool alsoGuidelines);
