#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The text layout tools, on the property-tool protocol (ToolProtocol.h).

// The size-priority combo "ID_PrioritySize": "なし", "ﾌｨｰﾙﾄﾞ優先",
// "文字優先"; the list index is SizePriority. Cache entry: the index shown.
bool CtlCboSizePriority(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The alignment buttons "ID_Left", "ID_Center", "ID_Right" (TextAlign 0,
// 1, 2). They apply only while the size-priority tool shows "なし": for any
// other priority, a mixed or a disabled size-priority tool they are
// disabled with "ID_Left" down. A shared value outside 0 to 2 is kept with
// no button down. Applying reads "ID_Left", then "ID_Center", else right.
// Shares the toggle-group guard with the arrow buttons. Cache entry: the
// value shown.
bool CtlOptAlign(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The rotation tool: button "ID_RotationAngle" and menu
// "ID_mnuRotationAngle" with "0°", "90°", "180°", "270°"; the item clicked
// or last shown is CurRotationItem. A shared angle that is none of the four
// shows as mixed. Applying an angle ends the guideline snapping of the
// string, image and stamp fields that had one and brings each field back
// onto the base image, where its turned extent would leave it. Cache entry:
// the item's position, 1 to 4.
bool CtlCboSpinAngle(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The display-text box "ID_DispString" (DispString, compared exactly). A
// text over 128 characters is cut to 128 after message 1203; a text that
// would make any listed field larger than the largest string field, in that
// field's own font, is refused with message 1208 and written to none.
// Cache entry: the text shown.
bool CtlTxtValue(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
