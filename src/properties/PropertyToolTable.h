#pragma once

#include "properties/ToolProtocol.h"

#include <cstdint>
#include <span>

// The property-tool procedures of the toolbars in the order in which the
// tool refresh (CtlToolBar) runs them, each with the applicability slot
// (PropSlot) that chooses its mode: 2 when the slot is on for every
// selected kind, 1 otherwise. The field-type tool comes first: the width
// and height tools read the kind-mix code it keeps.
//
// After the origin, position, size, composition pattern, frame and field
// name come the font name, font size, bold and italic (all three on the
// font-size slot), text colour, background colour, size priority (before
// the alignment buttons, which read it), alignment, display text, rotation,
// fit mode, picture path, line width, line colour, start and end arrows
// (both on the arrow slot), and last the stamp tools (type, font, colour,
// the three row texts, the vague flag, the three row field names, the date
// type). The zoom and colour-mode tools have no row: the refresh never runs
// them.
struct PropertyToolRow {
    const char* name;
    PropertyTool tool;
    std::int16_t slot;
};

std::span<const PropertyToolRow> PropertyToolsInRefreshOrder();
