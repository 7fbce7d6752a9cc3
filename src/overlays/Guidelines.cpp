#include "overlays/Guidelines.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"

// Guidelines are drawn by the work area's overlay layer. Until that layer
// draws the selected look, selecting a guideline sets its flag only.
bool SelectGuideline(EditorContext& ctx, bool selected, std::int16_t& guideNo) {
    return Guarded(ctx, "SelectGuideline", [&] {
        auto& table = ctx.overlays.GuidelineTable;
        if (guideNo < 0 || static_cast<std::size_t>(guideNo) >= table.size()) {
            Raise(VbError::SubscriptOutOfRange);
        }
        table[static_cast<std::size_t>(guideNo)].Selected = selected;
    });
}
