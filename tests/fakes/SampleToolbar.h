#pragma once

#include "platform/controls/ToolbarModel.h"

// A small toolbar of the editor's own tools for tests: the menu bar with the
// view menu, the standard bar, the field-creation group, the view toggles,
// the zoom, size and field-name combos, the display-text edit box, the
// drop-down menus of the composition pattern, stamp type and text colour,
// the arrange menu (with a separator) and the context menu.
void BuildSampleToolbar(ToolbarModel& toolbar);
