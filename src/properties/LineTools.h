#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The line tools of the figure toolbar, on the property-tool protocol
// (ToolProtocol.h).

// The line-width combo "ID_LineWidth": whole pixels from 1 to 655, typed
// with or without "px" (a fraction is cut off), shown as "3px" (the list
// entry when there is one). Cache entry: the width shown.
bool CtlCboLineSize(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The line colour: button "ID_LineColor", menu "ID_mnuLineColor" with the
// eight colours of ColorMenus.h, item global CurLineColorItem, member
// LineColor. Cache entry: the item's position, 1 to 8. A shared colour that
// is none of the eight shows as mixed, like a mix of colours.
bool CtlCboLineColor(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The arrow buttons "ID_StPosArrow" and "ID_EdPosArrow" of line fields:
// ArrowType 0 none, 1 start, 2 end, 3 both. A button is down when every
// listed line has its arrow; a mix shows it up. Applying one end writes,
// for the other end, the state of the other button, or, while that button
// shows a mix, each line's own arrow at that end. Shares the toggle-group
// guard with the alignment buttons. Cache entries: the truth value shown.
bool CtlOptStArrow(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
bool CtlOptEdArrow(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
