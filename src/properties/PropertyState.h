#pragma once

#include "properties/PropToolCache.h"
#include "properties/PropertyTables.h"

#include <QString>

#include <cstdint>

// Who may write tool values now (`ToolUpdateState`): the toolbar's events
// are the user's edits only while it is Idle.
namespace ToolUpdateCode {
inline constexpr std::int32_t BeforeFirstLayout = 0;
inline constexpr std::int32_t Idle = 1;
inline constexpr std::int32_t ProgramWrites = 2;
}  // namespace ToolUpdateCode

// The module-level state of property editing.
struct PropertyState {
    // A stamp is made square from its width (true) or its height (false).
    bool StampSizeFromWidth = false;

    // Per field kind, which property tools apply; built once, at start-up,
    // from the applicability table.
    PropApplicableRows PropApplicable = BuildPropApplicable();

    // What each property tool showed or applied last; every entry empty
    // until the tools first show the selection.
    PropToolCacheEntries PropToolCache{};

    // 2 while the program itself writes tool values, so that the toolbar's
    // events on those writes start no command; 1 while the toolbar is idle;
    // 0 before the first layout set-up.
    std::int32_t ToolUpdateState = ToolUpdateCode::BeforeFirstLayout;

    // The tool ID of the item last clicked in each drop-down menu (the
    // composition pattern and the rotation angle: or last shown); empty at
    // start and never cleared.
    QString CurCompPatternItem;
    QString CurStrColorItem;
    QString CurBackColorItem;
    QString CurRotationItem;
    QString CurLineColorItem;
    QString CurStampTypeItem;
    QString CurStampColorItem;

    // Set while one of the toggle groups (alignment, start and end arrows)
    // runs its procedure; a call that finds it set clears it and does
    // nothing (ToggleGroupScope).
    bool ToggleGroupBusy = false;
};
