/*
 * Binds each property-tool procedure to its name and to the applicability slot that governs it, in
 * one constant list whose order is the order of execution. Some tools leave state that later ones
 * read, so moving a row can change what a later tool shows, even though the code still compiles.
 * The compile-time check covers the slot numbers only, not the order.
 */
#include "properties/PropertyToolTable.h"

#include "properties/ColorTools.h"
#include "properties/CompPatternTool.h"
#include "properties/FontTools.h"
#include "properties/GeneralTools.h"
#include "properties/ImageTools.h"
#include "properties/LineTools.h"
#include "properties/PositionTools.h"
#include "properties/PropertyTables.h"
#include "properties/StampColorTool.h"
#include "properties/StampDateTypeTool.h"
#include "properties/StampFontShapeTools.h"
#include "properties/StampRowNameTools.h"
#include "properties/StampRowTextTools.h"
#include "properties/TextLayoutTools.h"
#include "properties/VagueTool.h"

namespace {

// Slots may repeat: size, bold and italic all use FontSize, and both arrow tools use Arrows.
// StringOnly and StampOnly have no row because no tool belongs to them.
constexpr PropertyToolRow kRows[] = {
    {"CtlPicAttr", CtlPicAttr, PropSlot::FieldType},
    {"CtlCboOrigin", CtlCboOrigin, PropSlot::Origin},
    {"CtlTxtPosX", CtlTxtPosX, PropSlot::PosX},
    {"CtlTxtPosY", CtlTxtPosY, PropSlot::PosY},
    {"CtlTxtWidth", CtlTxtWidth, PropSlot::Width},
    {"CtlTxtHeight", CtlTxtHeight, PropSlot::Height},
    {"CtlCboCompPattern", CtlCboCompPattern, PropSlot::CompPattern},
    {"CtlCboFrame", CtlCboFrame, PropSlot::Frame},
    {"CtlCboFieldName", CtlCboFieldName, PropSlot::FieldName},

    // The font, colour, text layout, image and line tools; the size
    // priority before the alignment buttons, which read it.
    {"CtlCboFontName", CtlCboFontName, PropSlot::FontName},
    {"CtlCboFontSize", CtlCboFontSize, PropSlot::FontSize},
    {"CtlOptFontBold", CtlOptFontBold, PropSlot::FontSize},
    {"CtlOptFontItalic", CtlOptFontItalic, PropSlot::FontSize},
    {"CtlCboForeColor", CtlCboForeColor, PropSlot::ForeColor},
    {"CtlCboBackColor", CtlCboBackColor, PropSlot::BackColor},
    {"CtlCboSizePriority", CtlCboSizePriority, PropSlot::SizePriority},
    {"CtlOptAlign", CtlOptAlign, PropSlot::Align},
    {"CtlTxtValue", CtlTxtValue, PropSlot::Value},
    {"CtlCboSpinAngle", CtlCboSpinAngle, PropSlot::SpinAngle},
    {"CtlCboFitMode", CtlCboFitMode, PropSlot::FitMode},
    {"CtlTxtSrcPath", CtlTxtSrcPath, PropSlot::SrcPath},
    {"CtlCboLineSize", CtlCboLineSize, PropSlot::LineSize},
    {"CtlCboLineColor", CtlCboLineColor, PropSlot::LineColor},
    {"CtlOptStArrow", CtlOptStArrow, PropSlot::Arrows},
    {"CtlOptEdArrow", CtlOptEdArrow, PropSlot::Arrows},

    // The stamp tools, last: shape, font, colour, the row texts, the vague
    // flag, the row field names and the date type.
    {"CtlCboStampType", CtlCboStampType, PropSlot::StampType},
    {"CtlCboStampFontName", CtlCboStampFontName, PropSlot::StampFontName},
    {"CtlCboStampForeColor", CtlCboStampForeColor, PropSlot::StampForeColor},
    {"CtlStampTopString", CtlStampTopString, PropSlot::StampTopString},
    {"CtlStampCenterString", CtlStampCenterString, PropSlot::StampCenterString},
    {"CtlStampBottomString", CtlStampBottomString, PropSlot::StampBottomString},
    {"CtlOptVague", CtlOptVague, PropSlot::Vague},
    {"CtlCboTopFieldName", CtlCboTopFieldName, PropSlot::TopFieldName},
    {"CtlCboCenterFieldName", CtlCboCenterFieldName, PropSlot::CenterFieldName},
    {"CtlCboBottomFieldName", CtlCboBottomFieldName, PropSlot::BottomFieldName},
    {"CtlCboStampDateType", CtlCboStampDateType, PropSlot::StampDateType},
};

// Only the range is tested, since the rows follow the refresh order and not the slot order. Slot
// 34 passes and 35 fails, as a PropApplicable row has 35 flags.
constexpr bool SlotsInRange() {
    for (const PropertyToolRow& row : kRows) {
        // The sign is tested before the cast, because a negative number would turn into a huge
        // unsigned one.
        if (row.slot < 0 || static_cast<std::size_t>(row.slot) >= kPropToolSlotCount) return false;
    }
    return true;
}
static_assert(SlotsInRange());

}  // namespace

// The span views static data and stays valid for the whole run; callers must walk it from front to
// back to keep the order above.
std::span<const PropertyToolRow> PropertyToolsInRefreshOrder() { return kRows; }
