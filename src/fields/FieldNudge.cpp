#include "fields/FieldNudge.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldMove.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/GuidelineSnap.h"
#include "overlays/Guidelines.h"


NudgeStep ArrowKeyStep(EditorContext& ctx) {
    NudgeStep step{ctx.editor.MovePx, DisplayPxToMm(ctx, ctx.editor.MovePx)};
    if (step.mm == 0) {
        double up = 0;
        Require(CalcDecPoint(ctx, ctx.editor.baseImage.DotsPerMm * ctx.editor.view.DisplayScale, up,
                             RoundMode::Up, 0));
        step.px = Vb::ToInt32(up);
        step.mm = DisplayPxToMm(ctx, step.px);
    }
    return step;
}

bool ArrowKeyDelta(std::int16_t keyCode, std::int32_t stepPx, std::int32_t& dx, std::int32_t& dy) {
    dx = 0;
    dy = 0;
    switch (keyCode) {
        case ArrowKey::Left: dx = -stepPx; return true;
        case ArrowKey::Right: dx = stepPx; return true;
        case ArrowKey::Up: dy = -stepPx; return true;
        case ArrowKey::Down: dy = stepPx; return true;
        default: return false;
    }
}

bool NudgeLeavesImage(const EditorContext& ctx, std::int16_t keyCode, std::int32_t stepMm,
                      const PosRect& frame) {
    const std::int64_t step = stepMm;
    switch (keyCode) {
        case ArrowKey::Left: return frame.left - step < 0;
        case ArrowKey::Right: return frame.right + step > ctx.editor.baseImage.BaseImageWidthMm;
        case ArrowKey::Up: return frame.top - step < 0;
        case ArrowKey::Down: return frame.bottom + step > ctx.editor.baseImage.BaseImageHeightMm;
        default: return false;
    }
}

namespace {

// The step of MoveFieldByKey alone: the selected fields moved by one step
// (MoveField, with its snapping) unless refused, `moved` set when they
// were; no snapshot, no flag, no refresh.
bool NudgeFieldsByKey(EditorContext& ctx, std::int16_t keyCode, bool& moved) {
    moved = false;
    return Guarded(ctx, "MoveFieldByKey", [&] {
        std::vector<std::int16_t> fields;
        std::int16_t count = 0;
        Require(GetTrgField(ctx, true, fields, count, true));
        if (count == 0) return;
        const NudgeStep step = ArrowKeyStep(ctx);
        std::int32_t dx = 0, dy = 0;
        if (!ArrowKeyDelta(keyCode, step.px, dx, dy)) return;
        PosRect frame;
        Require(GetOuterframeOfGroup(ctx, frame.left, frame.top, frame.right, frame.bottom));
        if (NudgeLeavesImage(ctx, keyCode, step.mm, frame)) return;
        moved = true;  // also when MoveField fails part way
        Require(MoveField(ctx, fields, dx, dy));
    });
}

}  // namespace

bool MoveByArrowKey(EditorContext& ctx, const char* name, std::int16_t keyCode, ArrowKeyTargets targets) {
    return Guarded(ctx, name, [&] {
        // Without a selection nothing can move: no snapshot to take.
        std::vector<std::int16_t> fields, guides;
        std::int16_t fieldCount = 0, guideCount = 0;
        if (targets.fields) Require(GetTrgField(ctx, true, fields, fieldCount, false));
        if (targets.guidelines) Require(GetTrgGuideline(ctx, true, guides, guideCount));
        if (fieldCount == 0 && guideCount == 0) return;

        // The snapshot is held until the moves have run: a key that moved
        // nothing leaves the undo store as it was. After a move that
        // failed, what moved before it can still be undone. A field step
        // that was not refused has moved its fields; only guidelines, which
        // stop at the image's edge, need the layout compared.
        Require(HoldUndo(ctx));
        bool changed = false;
        const bool done = (!targets.fields || NudgeFieldsByKey(ctx, keyCode, changed)) &&
                          (!targets.guidelines || NudgeGuidelinesByKey(ctx, keyCode));
        if (changed || targets.guidelines) Require(KeepHeldUndo(ctx, changed));
        Require(done);
        if (!changed) return;
        ctx.editor.LayoutModified = true;
        Require(ctx.Refresh().CtlMenuBar());
        Require(ctx.Refresh().CtlToolBar());
    });
}

bool MoveFieldByKey(EditorContext& ctx, std::int16_t keyCode) {
    return MoveByArrowKey(ctx, "MoveFieldByKey", keyCode, ArrowKeyTargets{true, false});
}

bool MoveSelectionByKey(EditorContext& ctx, std::int16_t keyCode) {
    return MoveByArrowKey(ctx, "MoveSelectionByKey", keyCode, ArrowKeyTargets{true, true});
}

bool GetOuterframeOfGroup(EditorContext& ctx, std::int32_t& left, std::int32_t& top,
                          std::int32_t& right, std::int32_t& bottom) {
    return Guarded(ctx, "GetOuterframeOfGroup", [&] {
        std::vector<std::int16_t> fields;
        std::int16_t count = 0;
        Require(GetTrgField(ctx, true, fields, count, true));
        if (count == 0) return;
        std::vector<FieldShowPos> pos;
        std::int16_t posCount = 0;
        Require(GetShowPos(ctx, fields, pos, posCount));
        PosRect frame;
        Require(GetOuterFrame(ctx, pos, frame));
        left = frame.left;
        top = frame.top;
        right = frame.right;
        bottom = frame.bottom;
    });
}

bool MoveAbsorbField(EditorContext& ctx, const std::vector<std::int16_t>& guideNos,
                     std::int16_t guideCount, std::int32_t dx, std::int32_t dy) {
    return Guarded(ctx, "MoveAbsorbField", [&] {
        // Fields only on horizontal guidelines, only on vertical ones, on
        // both; each pass reads the positions the one before it showed.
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
                    if (line) p.width += dx;  // the end X
                }
                if (pass.horizontal) {
                    p.y += dy;
                    if (line) p.height += dy;  // the end Y
                }
            }
            Require(ShowField(ctx, pos, false, false));
        }
    });
}
