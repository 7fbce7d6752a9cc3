/*
 * Copies a field's properties between its on-screen element and a DefProp record, one assignment
 * per property and without conversion. Reading merges two sources, the element and its slot, while
 * writing reaches the element alone. A property survives the round trip only if both functions
 * name it, so a new one has to be added to each.
 */
#include "fields/FieldRecord.h"

#include "context/DefProp.h"
#include "fields/FieldSlot.h"
#include "platform/controls/LayoutFieldModel.h"

// HGuideNo, VGuideNo and GroupNo come from the slot, the rest from the element. Zoom and selection
// are not recorded, so positions and sizes go in just as the element holds them.
void ReadFieldRecord(const LayoutFieldModel& e, const FieldSlot& s, DefProp& r) {
    r.AbsorbState = e.AbsorbState;
    r.HGuideNo = s.HGuideNo;
    r.VGuideNo = s.VGuideNo;
    r.TextAlign = e.TextAlign;
    r.ArrowType = e.ArrowType;
    r.BackColor = e.BackColor;
    r.BackStyle = e.BackStyle;
    r.CompPattern = e.CompPattern;
    r.PosX = e.PosX;
    r.PosY = e.PosY;
    r.FieldWidth = e.FieldWidth;
    r.FieldHeight = e.FieldHeight;
    r.FieldName = e.FieldName;
    r.FieldKind = e.FieldKind;
    r.FitMode = e.FitMode;
    r.ForeColor = e.ForeColor;
    r.FontName = e.FontName;
    r.FontBold = e.FontBold;
    r.FontItalic = e.FontItalic;
    r.FontSize = e.FontSize;
    r.DispFontSize = e.DispFontSize;
    r.FieldFrame = e.FieldFrame;
    r.GroupNo = s.GroupNo;
    r.LineColor = e.LineColor;
    r.LineWidth = e.LineWidth;
    r.Origin = e.Origin;
    r.SizePriority = e.SizePriority;
    r.RotationAngle = e.RotationAngle;
    r.DispImage = e.DispImage;
    r.DispString = e.DispString;
    r.StampType = e.StampType;
    r.VagueFlag = e.VagueFlag;
    r.TopString = e.TopString;
    r.CenterString = e.CenterString;
    r.BottomString = e.BottomString;
    r.TopFieldName = e.TopFieldName;
    r.CenterFieldName = e.CenterFieldName;
    r.BottomFieldName = e.BottomFieldName;
    r.StampDateType = e.StampDateType;
}

// Everything but the zoom and the selection comes from the record, so one record can be given to
// elements at different zooms.
void WriteFieldRecord(LayoutFieldModel& e, const DefProp& r, std::int16_t zoom) {
    e.AbsorbState = r.AbsorbState;
    e.TextAlign = r.TextAlign;
    e.ArrowType = r.ArrowType;
    e.BackColor = r.BackColor;
    e.BackStyle = r.BackStyle;
    e.CompPattern = r.CompPattern;
    e.FieldHeight = r.FieldHeight;
    e.PosX = r.PosX;
    e.PosY = r.PosY;
    e.FieldWidth = r.FieldWidth;
    e.FieldName = r.FieldName;
    e.FieldKind = r.FieldKind;
    e.FitMode = r.FitMode;
    e.FontBold = r.FontBold;
    e.FontItalic = r.FontItalic;
    e.FontName = r.FontName;
    e.FontSize = r.FontSize;
    e.DispFontSize = r.DispFontSize;
    e.ForeColor = r.ForeColor;
    e.FieldFrame = r.FieldFrame;
    e.LineColor = r.LineColor;
    e.LineWidth = r.LineWidth;
    e.Origin = r.Origin;
    // The record holds no selection, so the element's look is set here; the slot's Selected flag
    // is not touched.
    e.SetSelectMode(false);
    e.SizePriority = r.SizePriority;
    e.RotationAngle = r.RotationAngle;
    e.DispString = r.DispString;
    e.DispImage = r.DispImage;
    e.Zoom = zoom;
    e.StampType = r.StampType;
    e.VagueFlag = r.VagueFlag;
    e.TopString = r.TopString;
    e.CenterString = r.CenterString;
    e.BottomString = r.BottomString;
    e.TopFieldName = r.TopFieldName;
    e.CenterFieldName = r.CenterFieldName;
    e.BottomFieldName = r.BottomFieldName;
    e.StampDateType = r.StampDateType;
}
