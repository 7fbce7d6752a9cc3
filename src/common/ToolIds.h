/*
 * Defines, as shared QString constants, the keys by which code looks up toolbar tools and menus,
 * and the names of the bars. A caller hands a tool id to a function such as CheckHitCombo, which
 * finds the tool in the catalogue and then uses the same id as the key into the toolbar's Tools()
 * collection. The keys are compared as whole, case-sensitive strings, so changing one character
 * makes a different key. Because the constants are inline, the source files that include this
 * header share one object for each, with one address.
 */
#pragma once

#include <QString>

// The IDs of the tools of the toolbar control and the names of its bars:
// the one place where they are spelled. The tool catalogue (ToolCatalogue.h)
// says what each tool is; code names a tool by these constants.
namespace ToolId {

// Files.
inline const QString New = QStringLiteral("ID_New");
// The text is the constant's own name with "ID_" in front, here and throughout ToolId; keep to
// this when adding one. A misspelt constant stops the build, while a misspelt literal in a caller
// compiles and simply matches no tool.
inline const QString Open = QStringLiteral("ID_Open");
inline const QString Save = QStringLiteral("ID_Save");
inline const QString SaveAs = QStringLiteral("ID_SaveAs");
inline const QString LoadBaseImg = QStringLiteral("ID_LoadBaseImg");
inline const QString Preview = QStringLiteral("ID_Preview");
inline const QString Print = QStringLiteral("ID_Print");
inline const QString Exit = QStringLiteral("ID_Exit");
inline const QString ColorMode = QStringLiteral("ID_ColorMode");
// A menu has an id of its own, because CheckHitCombo fetches a drop-down menu from the same
// Tools() collection as a combo box. Menu ids and tool ids therefore share one set of keys and
// must not clash; the "mnu" keeps pairs such as mnuColorMode and ColorMode apart.
inline const QString mnuFile = QStringLiteral("ID_mnuFile");

// Editing.
inline const QString Undo = QStringLiteral("ID_Undo");
inline const QString Cut = QStringLiteral("ID_Cut");
inline const QString Copy = QStringLiteral("ID_Copy");
inline const QString Paste = QStringLiteral("ID_Paste");
inline const QString mnuEdit = QStringLiteral("ID_mnuEdit");

// View.
inline const QString ZoomIn = QStringLiteral("ID_ZoomIn");
inline const QString ZoomOut = QStringLiteral("ID_ZoomOut");
inline const QString Refresh = QStringLiteral("ID_Refresh");
inline const QString Zoom = QStringLiteral("ID_Zoom");
inline const QString Ruler = QStringLiteral("ID_Ruler");
inline const QString Statusbar = QStringLiteral("ID_Statusbar");
inline const QString Thumbnail = QStringLiteral("ID_Thumbnail");
inline const QString MagGlass = QStringLiteral("ID_MagGlass");
// This is the key "ID_Standard", not the bar's name, which is ToolBarName::Standard. Six names,
// from Standard to StampProp, exist in both namespaces with different texts, so keep the
// qualifier: with using directives for both, the plain name would be ambiguous.
inline const QString Standard = QStringLiteral("ID_Standard");
inline const QString CommonProp = QStringLiteral("ID_CommonProp");
inline const QString StringProp = QStringLiteral("ID_StringProp");
inline const QString ImageProp = QStringLiteral("ID_ImageProp");
inline const QString FigureProp = QStringLiteral("ID_FigureProp");
inline const QString StampProp = QStringLiteral("ID_StampProp");
inline const QString DefToolBar = QStringLiteral("ID_DefToolBar");
// Compare ids whole, never by their beginning: "ID_ColorMode" also starts "ID_ColorModeM" and
// "ID_ColorModeC", just as "ID_Zoom" starts "ID_ZoomIn".
inline const QString ColorModeM = QStringLiteral("ID_ColorModeM");
inline const QString ColorModeC = QStringLiteral("ID_ColorModeC");
inline const QString ScalingNormal = QStringLiteral("ID_ScalingNormal");
inline const QString ScalingHigh = QStringLiteral("ID_ScalingHigh");
inline const QString mnuView = QStringLiteral("ID_mnuView");
inline const QString mnuToolBar = QStringLiteral("ID_mnuToolBar");
inline const QString mnuScale = QStringLiteral("ID_mnuScale");
inline const QString mnuColorMode = QStringLiteral("ID_mnuColorMode");

// Fields.
inline const QString NewStr = QStringLiteral("ID_NewStr");
inline const QString NewImg = QStringLiteral("ID_NewImg");
inline const QString NewLin = QStringLiteral("ID_NewLin");
inline const QString NewSqr = QStringLiteral("ID_NewSqr");
inline const QString NewCrc = QStringLiteral("ID_NewCrc");
inline const QString NewStp = QStringLiteral("ID_NewStp");
inline const QString NewVagueArea = QStringLiteral("ID_NewVagueArea");
inline const QString NewGuidelineV = QStringLiteral("ID_NewGuidelineV");
inline const QString NewGuidelineH = QStringLiteral("ID_NewGuidelineH");
inline const QString DeleteField = QStringLiteral("ID_DeleteField");
inline const QString ForeFront = QStringLiteral("ID_ForeFront");
inline const QString MaximumBack = QStringLiteral("ID_MaximumBack");
inline const QString Front = QStringLiteral("ID_Front");
inline const QString Back = QStringLiteral("ID_Back");
inline const QString Refer = QStringLiteral("ID_Refer");
inline const QString StageRatio = QStringLiteral("ID_StageRatio");
inline const QString FieldType = QStringLiteral("ID_FieldType");
inline const QString PosX = QStringLiteral("ID_PosX");
inline const QString PosY = QStringLiteral("ID_PosY");
inline const QString Width = QStringLiteral("ID_Width");
inline const QString Height = QStringLiteral("ID_Height");
inline const QString DispString = QStringLiteral("ID_DispString");
inline const QString DispImg = QStringLiteral("ID_DispImg");
inline const QString StampTopString = QStringLiteral("ID_StampTopString");
inline const QString StampCenterString = QStringLiteral("ID_StampCenterString");
inline const QString StampBottomString = QStringLiteral("ID_StampBottomString");
inline const QString StartPoint = QStringLiteral("ID_StartPoint");
inline const QString FieldName = QStringLiteral("ID_FieldName");
inline const QString Font = QStringLiteral("ID_Font");
// NormaliseComboNumber tests for this id and, when Unit is not 1, rounds a value outside the
// limits away from the range, so that rounding cannot bring it back in. With Unit 0.5 and Upper
// 100, 100.1 is 200.2 units, goes up to 201 and becomes 100.5, which is refused; rounding half up
// would give 200 units, or 100, and accept it. Below Lower it rounds down for the same reason.
inline const QString Size = QStringLiteral("ID_Size");
inline const QString PrioritySize = QStringLiteral("ID_PrioritySize");
inline const QString FieldFrame = QStringLiteral("ID_FieldFrame");
inline const QString ChgMag = QStringLiteral("ID_ChgMag");
inline const QString LineWidth = QStringLiteral("ID_LineWidth");
inline const QString TopFieldName = QStringLiteral("ID_TopFieldName");
inline const QString CenterFieldName = QStringLiteral("ID_CenterFieldName");
inline const QString BottomFieldName = QStringLiteral("ID_BottomFieldName");
inline const QString StampDateType = QStringLiteral("ID_StampDateType");
inline const QString Bold = QStringLiteral("ID_Bold");
inline const QString Italic = QStringLiteral("ID_Italic");
inline const QString StPosArrow = QStringLiteral("ID_StPosArrow");
inline const QString EdPosArrow = QStringLiteral("ID_EdPosArrow");
inline const QString Vague = QStringLiteral("ID_Vague");
inline const QString Right = QStringLiteral("ID_Right");
inline const QString Left = QStringLiteral("ID_Left");
inline const QString Center = QStringLiteral("ID_Center");
inline const QString PriorityNone = QStringLiteral("ID_PriorityNone");
inline const QString PriorityField = QStringLiteral("ID_PriorityField");
inline const QString PriorityString = QStringLiteral("ID_PriorityString");
inline const QString FrameNone = QStringLiteral("ID_FrameNone");
inline const QString FrameExist = QStringLiteral("ID_FrameExist");
inline const QString ChgMagFix = QStringLiteral("ID_ChgMagFix");
inline const QString ChgMagEqual = QStringLiteral("ID_ChgMagEqual");
inline const QString ChgMagChange = QStringLiteral("ID_ChgMagChange");
inline const QString mnuField = QStringLiteral("ID_mnuField");
inline const QString mnuOrder = QStringLiteral("ID_mnuOrder");

// Composition pattern.
inline const QString CompPattern = QStringLiteral("ID_CompPattern");
// For an item of a drop-down menu, CheckHitCombo finds the position from the item's id alone; the
// text passed with it is compared only for combo boxes. The caller must therefore pass the id of
// the item itself, not that of the menu.
inline const QString CompAnd = QStringLiteral("ID_CompAnd");
inline const QString CompCopy = QStringLiteral("ID_CompCopy");
inline const QString CompOr = QStringLiteral("ID_CompOr");
inline const QString CompXor = QStringLiteral("ID_CompXor");
inline const QString CompAlfaDark = QStringLiteral("ID_CompAlfaDark");
inline const QString CompAlfaLight = QStringLiteral("ID_CompAlfaLight");
inline const QString CompAlfaMiddle = QStringLiteral("ID_CompAlfaMiddle");
inline const QString mnuCompPattern = QStringLiteral("ID_mnuCompPattern");

// Rotation angle.
inline const QString RotationAngle = QStringLiteral("ID_RotationAngle");
// The result of a look-up by CheckHitCombo is a place in the menu, not an angle: the second item
// of a drop-down menu gives 2, whatever its id says.
inline const QString Angle0 = QStringLiteral("ID_Angle0");
inline const QString Angle90 = QStringLiteral("ID_Angle90");
inline const QString Angle180 = QStringLiteral("ID_Angle180");
inline const QString Angle270 = QStringLiteral("ID_Angle270");
inline const QString mnuRotationAngle = QStringLiteral("ID_mnuRotationAngle");

// Text, background and line colours.
inline const QString StrColor = QStringLiteral("ID_StrColor");
inline const QString BackColor = QStringLiteral("ID_BackColor");
inline const QString LineColor = QStringLiteral("ID_LineColor");
// The same colours come back under Back, Line and StampStr with ids of their own. DropDownMenuOf
// returns the first drop-down menu that holds an id, so one id shared by two such menus would
// always lead to the first of them.
inline const QString StrWhite = QStringLiteral("ID_StrWhite");
inline const QString StrBlack = QStringLiteral("ID_StrBlack");
inline const QString StrRed = QStringLiteral("ID_StrRed");
inline const QString StrGreen = QStringLiteral("ID_StrGreen");
inline const QString StrBlue = QStringLiteral("ID_StrBlue");
inline const QString StrCyan = QStringLiteral("ID_StrCyan");
inline const QString StrMagenta = QStringLiteral("ID_StrMagenta");
inline const QString StrYellow = QStringLiteral("ID_StrYellow");
inline const QString BackTransparent = QStringLiteral("ID_BackTransparent");
inline const QString BackWhite = QStringLiteral("ID_BackWhite");
inline const QString BackBlack = QStringLiteral("ID_BackBlack");
inline const QString BackRed = QStringLiteral("ID_BackRed");
inline const QString BackGreen = QStringLiteral("ID_BackGreen");
inline const QString BackBlue = QStringLiteral("ID_BackBlue");
inline const QString BackCyan = QStringLiteral("ID_BackCyan");
inline const QString BackMagenta = QStringLiteral("ID_BackMagenta");
inline const QString BackYellow = QStringLiteral("ID_BackYellow");
inline const QString LineWhite = QStringLiteral("ID_LineWhite");
inline const QString LineBlack = QStringLiteral("ID_LineBlack");
inline const QString LineRed = QStringLiteral("ID_LineRed");
inline const QString LineGreen = QStringLiteral("ID_LineGreen");
inline const QString LineBlue = QStringLiteral("ID_LineBlue");
inline const QString LineCyan = QStringLiteral("ID_LineCyan");
inline const QString LineMagenta = QStringLiteral("ID_LineMagenta");
inline const QString LineYellow = QStringLiteral("ID_LineYellow");
inline const QString mnuStrColor = QStringLiteral("ID_mnuStrColor");
inline const QString mnuBackColor = QStringLiteral("ID_mnuBackColor");
inline const QString mnuLineColor = QStringLiteral("ID_mnuLineColor");

// Stamps.
inline const QString StampType = QStringLiteral("ID_StampType");
inline const QString StampStrColor = QStringLiteral("ID_StampStrColor");
inline const QString StampFont = QStringLiteral("ID_StampFont");
// Positions of the stamp shapes are shape codes and count from 0: the third item of that menu
// gives 3 - 1 = 2, where the third item of another drop-down menu gives 3.
inline const QString StampTypeA = QStringLiteral("ID_StampTypeA");
inline const QString StampTypeB = QStringLiteral("ID_StampTypeB");
inline const QString StampTypeC = QStringLiteral("ID_StampTypeC");
inline const QString StampStrWhite = QStringLiteral("ID_StampStrWhite");
inline const QString StampStrBlack = QStringLiteral("ID_StampStrBlack");
inline const QString StampStrRed = QStringLiteral("ID_StampStrRed");
inline const QString StampStrGreen = QStringLiteral("ID_StampStrGreen");
inline const QString StampStrBlue = QStringLiteral("ID_StampStrBlue");
inline const QString StampStrCyan = QStringLiteral("ID_StampStrCyan");
inline const QString StampStrMagenta = QStringLiteral("ID_StampStrMagenta");
inline const QString StampStrYellow = QStringLiteral("ID_StampStrYellow");
// ItemOffset compares the menu's id with this constant to choose the offset of -1. Moving the
// shapes to a menu with another id would raise their codes by one unless ItemOffset changes too.
inline const QString mnuStampType = QStringLiteral("ID_mnuStampType");
inline const QString mnuStampStrColor = QStringLiteral("ID_mnuStampStrColor");

// Help.
inline const QString Help = QStringLiteral("ID_Help");
inline const QString Version = QStringLiteral("ID_Version");
inline const QString mnuHelp = QStringLiteral("ID_mnuHelp");

// Groups.
inline const QString GroupOn = QStringLiteral("ID_GroupOn");
inline const QString GroupOff = QStringLiteral("ID_GroupOff");
inline const QString mnuGroup = QStringLiteral("ID_mnuGroup");

// Alignment.
inline const QString ArrangeLeft = QStringLiteral("ID_ArrangeLeft");
inline const QString ArrangeRight = QStringLiteral("ID_ArrangeRight");
inline const QString ArrangeLREqual = QStringLiteral("ID_ArrangeLREqual");
inline const QString ArrangeTop = QStringLiteral("ID_ArrangeTop");
inline const QString ArrangeBottom = QStringLiteral("ID_ArrangeBottom");
inline const QString ArrangeTBEqual = QStringLiteral("ID_ArrangeTBEqual");
inline const QString mnuArrange = QStringLiteral("ID_mnuArrange");

// Tools.
inline const QString Env = QStringLiteral("ID_Env");
inline const QString mnuTool = QStringLiteral("ID_mnuTool");

// General.
inline const QString DeleteVagueArea = QStringLiteral("ID_DeleteVagueArea");
// An id that is neither a combo box nor an item of a drop-down menu is no error for CheckHitCombo:
// the index keeps the -1 set at its start. CheckCboDataProp then still accepts the value unless
// ListOnly is set, so test the index before using it as a position.
inline const QString Different = QStringLiteral("ID_Different");
// Being an entry of some menu is not enough to have a position: DropDownMenuOf searches only the
// menus that CatalogueDropDowns() names.
inline const QString mnuPopup = QStringLiteral("ID_mnuPopup");

}  // namespace ToolId

// The names of the bars.
namespace ToolBarName {
// Bar names do not follow the "ID_" rule of the tool ids, so neither can be derived from the
// other.
inline const QString MenuBar = QStringLiteral("MenuBar");
inline const QString Standard = QStringLiteral("標準");
// The katakana are half-width, where a voiced sound takes two characters: "ﾌﾟ" is two code units
// and the full-width "プ" is one. QString's comparison does not fold the widths, so retyping the
// name in full-width form makes a different name. The compiler must also read this file in the
// encoding it is saved in, or the text changes.
inline const QString CommonProp = QStringLiteral("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 共通");
inline const QString StringProp = QStringLiteral("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字");
inline const QString ImageProp = QStringLiteral("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 画像");
inline const QString FigureProp = QStringLiteral("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 図形");
inline const QString StampProp = QStringLiteral("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ ｽﾀﾝﾌﾟ");
}  // namespace ToolBarName
