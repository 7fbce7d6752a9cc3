#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The image tools of the image toolbar, on the property-tool protocol
// (ToolProtocol.h). They apply to image fields only.

// The scaling combo "ID_ChgMag": "比固定変倍", "等倍", "変倍"; the list
// index is FitMode. Cache entry: the index shown.
bool CtlCboFitMode(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The picture box "ID_DispImg" and its browse button "ID_Refer", enabled
// and disabled together: DispImage, the path as typed or browsed, compared
// exactly. The file is not tested here. A path over 128 characters is
// refused after message 1203 and the box shows the path in force again: a
// path cut short would name another file. Cache entry: the path shown.
bool CtlTxtSrcPath(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
