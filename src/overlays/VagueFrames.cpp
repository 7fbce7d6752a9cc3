/*
 * Lays an outline over vague areas at the start of a drag and reshapes it at each pointer step.
 * The two Make functions take position and size from the slots of VagueAreaTable; the two step
 * functions then work out a new box from the pointer and place the outline there. The slots are
 * only read here, so a drag leaves the areas' records as they were.
 */
#include "overlays/VagueFrames.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldTable.h"
#include "overlays/DragFrameSteps.h"

#include <algorithm>

namespace {

// The check comes before the cast because a negative number turned into size_t would index far
// past the table.
const FieldSlot& ReadVagueSlot(EditorContext& ctx, std::int16_t areaNo) {
    if (areaNo < 0 || areaNo >= kFieldSlotCount) Raise(VbError::SubscriptOutOfRange);
    return ctx.overlays.VagueAreaTable[static_cast<std::size_t>(areaNo)];
}

}  // namespace

bool MakeMoveFrame2(EditorContext& ctx) {
    return Guarded(ctx, "MakeMoveFrame2", [&] {
        std::vector<std::int16_t> areas;
        std::int16_t count = 0;
        Require(GetTrgVagueArea(ctx, true, areas, count, false));
        if (count == 0) return;
        // The box is the first area's; another area's rectangle may lie
        // outside it.
        const FieldSlot& first = ReadVagueSlot(ctx, areas.front());
        // Held in 64 bits so that the subtractions below cannot wrap before ToInt32 narrows them.
        // With the first area at 100 and another at 130, the inner rectangles start at 0 and 30;
        // an area further left gets a negative start.
        const std::int64_t left = first.ShowLeft;
        const std::int64_t top = first.ShowTop;
        std::vector<FrameRect> rects;
        for (std::int16_t i = 0; i < count; ++i) {
            const FieldSlot& s = ReadVagueSlot(ctx, areas[static_cast<std::size_t>(i)]);
            rects.push_back(FrameRect{Vb::ToInt32(s.ShowLeft - left), Vb::ToInt32(s.ShowTop - top),
                                      Vb::ToInt32(static_cast<std::int64_t>(s.ShowWidth) + 1),
                                      Vb::ToInt32(static_cast<std::int64_t>(s.ShowHeight) + 1)});
        }
        ShowMoveOutline(ctx, first.ShowLeft, first.ShowTop, Vb::ToInt32(static_cast<std::int64_t>(first.ShowWidth) + 1),
                        Vb::ToInt32(static_cast<std::int64_t>(first.ShowHeight) + 1), std::move(rects));
    });
}

bool MoveMoveFrame2(EditorContext& ctx, std::int32_t x, std::int32_t y) {
    return Guarded(ctx, "MoveMoveFrame2", [&] {
        LastMousePos& last = ctx.overlays.dragFrames.lastMousePos;
        if (!IsNewStep(last.VagueMoveX, last.VagueMoveY, x, y)) return;
        WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
        if (!frame.FrameActive()) return;
        const FrameBox box = MovedBox(ctx, x, y);
        frame.SetLeft(TwipsX(box.left));
        // Only the position changes; the size stays as MakeMoveFrame2 laid it out.
        frame.SetTop(TwipsY(box.top));
    });
}

bool MakeResizeFrame2(EditorContext& ctx, std::int16_t areaNo, bool& made) {
    // Set ahead of the guarded body, so it is true whatever happens there.
    made = true;
    return Guarded(ctx, "MakeResizeFrame2", [&] {
        const FieldSlot& slot = ReadVagueSlot(ctx, areaNo);
        ShowResizeOutline(ctx, slot);
        // Reaching an element that is not loaded raises an error, by which time the outline has
        // been laid out. For a Line the start size keeps its earlier values.
        if (ctx.frmMain.VagueArea[areaNo].FieldKind != FieldKindCode::Line) {
            DragFrameState& drag = ctx.overlays.dragFrames;
            drag.ResizeStartWidth = slot.ShowWidth;
            drag.ResizeStartHeight = slot.ShowHeight;
        }
    });
}

bool ResizeResizeFrame2(EditorContext& ctx, std::int16_t areaNo, std::int32_t x, std::int32_t y,
                        std::int16_t handle, std::int16_t, bool force) {
    return Guarded(ctx, "ResizeResizeFrame2", [&] {
        LastMousePos& last = ctx.overlays.dragFrames.lastMousePos;
        if (!IsNewStep(last.VagueResizeX, last.VagueResizeY, x, y, force)) return;
        const HandlePoints p = ResizeHandlePoints(ReadVagueSlot(ctx, areaNo), handle, x, y);
        FrameBox box = ResizedBox(ctx, p);
        // A box that comes out with a negative size, say -12, is placed with size 0; its left and
        // top stay as computed.
        box.width = std::max(box.width, 0);
        box.height = std::max(box.height, 0);
        PlaceResizeOutline(ctx, box);
    });
}
