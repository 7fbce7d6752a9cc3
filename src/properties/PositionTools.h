#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The position, size and origin tools of the common field toolbar, on the
// property-tool protocol (ToolProtocol.h). Positions are whole millimetres
// as the field stores them, from its own origin corner; for a line, X and Y
// are its start point and width and height its end point.

// The origin-corner combo "ID_StartPoint": its list index is the origin
// code. Applying a corner leaves each field where it is on the image and
// counts its position from the new corner from then on.
bool CtlCboOrigin(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The X and Y boxes "ID_PosX", "ID_PosY" (0 to 32767; above that the
// field-size message). Applying moves each field by the whole millimetres
// between its place and the typed one, with a mouse move's clamping to the
// image and snapping, then selects the fields again.
bool CtlTxtPosX(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
bool CtlTxtPosY(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The width and height boxes "ID_Width", "ID_Height", limited by the kind
// mix that the field-type tool keeps in its Tag (SetLimitWidth,
// SetLimitHeight) and by each selected string or image field's ceiling.
// Applying keeps each field's top-left corner unless the image edge moves
// it; a field sized by its text (size priority 2) keeps its size; a line
// gets the end point; a stamp becomes square from the value (the width tool
// leaves StampSizeFromWidth set until the next call of either tool, which
// clears it on entry).
bool CtlTxtWidth(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
bool CtlTxtHeight(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
