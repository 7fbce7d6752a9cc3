#include "properties/PropertyToolTable.h"

#include "properties/CompPatternTool.h"
#include "properties/GeneralTools.h"
#include "properties/PositionTools.h"
#include "properties/PropertyTables.h"

namespace {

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
};

constexpr bool SlotsInRange() {
    for (const PropertyToolRow& row : kRows) {
        if (row.slot < 0 || static_cast<std::size_t>(row.slot) >= kPropToolSlotCount) return false;
    }
    return true;
}
static_assert(SlotsInRange());

}  // namespace

std::span<const PropertyToolRow> PropertyToolsInRefreshOrder() { return kRows; }
