#include "fields/FieldNudge.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "fields/FieldDisplay.h"
#include "overlays/GuidelineSnap.h"

// Least version: the three passes of the guideline-following move, without
// the arrow-key nudge of fields (MoveFieldByKey, GetOuterframeOfGroup) that
// belongs beside it, and without tests of its own.
bool MoveAbsorbField(EditorContext& ctx, const std::vector<std::int16_t>& guideNos,
                     std::int16_t guideCount, std::int32_t dx, std::int32_t dy) {
    return Guarded(ctx, "MoveAbsorbField", [&] {
        struct Pass {
            bool horizontal, vertical;
        };
        for (const Pass pass : {Pass{true, false}, Pass{false, true}, Pass{true, true}}) {
            std::vector<std::int16_t> fields;
            std::int16_t n = 0;
            Require(GetAbsorbField(ctx, guideNos, guideCount, fields, n, pass.horizontal, pass.vertical));
            if (n == 0) continue;
            std::vector<FieldShowPos> pos;
            std::int16_t count = 0;
            Require(GetShowPos(ctx, fields, pos, count));
            for (FieldShowPos& p : pos) {
                const bool line = ctx.frmMain.LayoutField[p.index].FieldKind == FieldKindCode::Line;
                if (pass.vertical) {
                    p.x += dx;
                    if (line) p.width += dx;
                }
                if (pass.horizontal) {
                    p.y += dy;
                    if (line) p.height += dy;
                }
            }
            Require(ShowField(ctx, pos, false, false));
        }
    });
}
