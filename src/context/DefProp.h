#pragma once

#include "common/FieldKind.h"

#include <QString>

#include <cstdint>

// One field's persistent properties: the field control's members plus the
// field-table facts that the undo store needs. The one record of the per-kind
// defaults, the copy buffer and the undo store. Colours are colour values
// (red + green * 256 + blue * 65536); positions and sizes whole millimetres
// from the `Origin` corner (a line: start and end point).
struct DefProp {
    std::int32_t AbsorbState = 0;  // snap bits: 1, 2 X edges; 4, 8 Y edges
    std::int16_t HGuideNo = 0;     // horizontal guideline snapped to, -1 none
    std::int16_t VGuideNo = 0;     // vertical guideline snapped to, -1 none
    std::int32_t TextAlign = 0;    // 0 left, 1 centre, 2 right
    std::int32_t ArrowType = 0;    // 0 none, 1 start, 2 end, 3 both
    std::int32_t BackColor = 0;
    std::int32_t BackStyle = 0;    // 0 transparent, 1 opaque
    std::int32_t CompPattern = 0;  // 0 to 6
    std::int32_t PosX = 0;
    std::int32_t PosY = 0;
    std::int32_t FieldWidth = 0;
    std::int32_t FieldHeight = 0;
    QString FieldName;
    std::int32_t FieldKind = 0;
    std::int32_t FitMode = 0;    // 0 fixed ratio, 1 same size, 2 free
    std::int32_t ForeColor = 0;  // text colour; a stamp's colour
    QString FontName;
    bool FontBold = false;
    bool FontItalic = false;
    std::int32_t FontSize = 0;  // pixels
    float DispFontSize = 0;     // points
    bool FieldFrame = false;
    std::int16_t GroupNo = 0;  // 0 none
    std::int32_t LineColor = 0;
    std::int16_t LineWidth = 0;     // pixels
    std::int32_t Origin = 0;        // corner 0 to 3
    std::int32_t SizePriority = 0;  // 0 none, 1 field size, 2 text size
    std::int16_t RotationAngle = 0;
    QString DispImage;
    QString DispString;
    std::int16_t StampType = 0;  // 0 to 2
    bool VagueFlag = false;      // the stamp is placed in the vague area
    QString TopString;
    QString CenterString;
    QString BottomString;
    QString TopFieldName;
    QString CenterFieldName;
    QString BottomFieldName;
    std::int32_t StampDateType = 0;  // 0 to 4

    bool operator==(const DefProp&) const = default;
};
