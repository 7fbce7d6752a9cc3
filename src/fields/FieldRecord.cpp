#include "fields/FieldRecord.h"

#include "fields/FieldSlot.h"
#include "layoutfile/DefProp.h"
#include "platform/controls/LayoutFieldModel.h"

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
