#include "overlays/VagueArea.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "fields/HandleZones.h"

bool ChangeVagueSelectMode(EditorContext& ctx, std::int16_t areaNo, bool selected) {
    return Guarded(ctx, "ChangeVagueSelectMode", [&] {
        // The element exists only for a number within the table.
        LayoutFieldModel& element = ctx.frmMain.VagueArea[areaNo];
        FieldSlot& slot = ctx.overlays.VagueAreaTable[static_cast<std::size_t>(areaNo)];
        HandleZoneSet& zones = ctx.editor.mouse.VagueHandleZones[static_cast<std::size_t>(areaNo)];
        element.SetSelectMode(selected);
        slot.Selected = selected;
        if (selected) {
            if (!element.ShowSelection(zones)) throw AlreadyReported{};
            OffsetHandleZones(zones, slot.CtlX, slot.CtlY);
        } else {
            zones.Clear();
        }
    });
}
