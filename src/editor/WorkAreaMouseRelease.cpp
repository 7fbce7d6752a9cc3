// The release of the work-area mouse: the gesture's result applied.

#include "editor/WorkAreaMouse.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "editor/MenuRefresh.h"
#include "editor/NewFieldTools.h"
#include "editor/WorkAreaMouseShared.h"
#include "fields/FieldCreation.h"
#include "fields/FieldMove.h"
#include "fields/FieldResize.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/VagueArea.h"
#include "platform/controls/Twips.h"

#include <cstdlib>

namespace {

// Where the drag frame lies at the release, in display pixels.
struct ReleasedFrame {
    double left = 0, top = 0, right = 0, bottom = 0;  // unrounded
    std::int32_t width = 0, height = 0;               // the frame's own extent
    std::int32_t moveX = 0, moveY = 0;                // the move box's offset since the drag began

    std::int32_t Left() const { return Vb::ToInt32(left); }
    std::int32_t Top() const { return Vb::ToInt32(top); }
    std::int32_t Right() const { return Vb::ToInt32(right); }
    std::int32_t Bottom() const { return Vb::ToInt32(bottom); }
};

ReleasedFrame ReadFrame(const EditorContext& ctx) {
    const WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    const DragFrameState& drag = ctx.overlays.dragFrames;
    const double tppx = kTwipsPerPixelX;
    const double tppy = kTwipsPerPixelY;
    ReleasedFrame r;
    r.left = frame.Left() / tppx - area.ImageDisplayLeft;
    r.top = frame.Top() / tppy - area.ImageDisplayTop;
    r.right = (static_cast<double>(frame.Left()) + frame.Width()) / tppx - area.ImageDisplayLeft;
    r.bottom = (static_cast<double>(frame.Top()) + frame.Height()) / tppy - area.ImageDisplayTop;
    r.width = frame.FrameWidth();
    r.height = frame.FrameHeight();
    r.moveX = Vb::ToInt32(frame.Left() / tppx - drag.DragBoxLeft);
    r.moveY = Vb::ToInt32(frame.Top() / tppy - drag.DragBoxTop);
    return r;
}

bool NotMoved(const MouseFacts& mouse, std::int32_t x, std::int32_t y) {
    return x == mouse.MouseDownX && y == mouse.MouseDownY;
}

// The rubber band: the fields wholly inside it, with their groups, are
// selected (with Shift: toggled).
void ReleaseBand(EditorContext& ctx, std::int16_t shift) {
    MouseFacts& mouse = ctx.editor.mouse;
    if (!ctx.frmMain.WorkFrameArea.Visible()) {
        mouse.EditMode = EditMode::Idle;
        return;
    }
    if ((shift & ShiftMask::Shift) == 0) Require(ClrSelected(ctx, true));
    const ReleasedFrame f = ReadFrame(ctx);
    std::vector<std::int16_t> inside;
    std::int16_t count = 0;
    Require(GetHitField(ctx, f.Left(), f.Top(), f.right, f.bottom, false, inside, count));
    if (count > 0) Require(ChangeSelectModeGroup(ctx, inside, count, 2));
    RefreshMenusAndTools(ctx);
    mouse.EditMode = EditMode::Idle;
}

// A new line from the press point; with Shift across or down.
void ReleaseNewLine(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t shift) {
    const MouseFacts& mouse = ctx.editor.mouse;
    if (!NotMoved(mouse, x, y) && mouse.PressPending) {
        std::int32_t endX = x, endY = y;
        if ((shift & ShiftMask::Shift) != 0) {
            if (std::abs(static_cast<std::int64_t>(mouse.MouseDownX) - x) >
                std::abs(static_cast<std::int64_t>(mouse.MouseDownY) - y)) {
                endY = mouse.MouseDownY;
            } else {
                endX = mouse.MouseDownX;
            }
        }
        Require(MakeField(ctx, mouse.MouseDownX, mouse.MouseDownY, endX, endY, shift));
    }
    Require(SetMakeFieldMode(ctx, QString()));
}

// A new string, image, rectangle, circle or stamp field from the band.
void ReleaseNewField(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t shift) {
    const MouseFacts& mouse = ctx.editor.mouse;
    // A press forgotten by a cancelled drag, or a band never drawn, makes
    // nothing.
    if (!NotMoved(mouse, x, y) && mouse.PressPending && ctx.frmMain.WorkFrameArea.Visible()) {
        const ReleasedFrame f = ReadFrame(ctx);
        if (ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::NewStp).State() == 1) {
            Require(MakeStampField(ctx, f.Left(), f.Top(), f.Right(), f.Bottom(), shift));
        } else {
            Require(MakeField(ctx, f.Left(), f.Top(), f.Right(), f.Bottom(), shift));
        }
    }
    Require(SetMakeFieldMode(ctx, QString()));
}

// Moves the selected fields by the move frame's offset and the carried
// guidelines by the drag's snapped pointer.
void ReleaseMove(EditorContext& ctx, std::int32_t x, std::int32_t y) {
    MouseFacts& mouse = ctx.editor.mouse;
    OverlayState& ov = ctx.overlays;
    if (NotMoved(mouse, x, y)) {
        mouse.EditMode = EditMode::Idle;
        return;
    }
    std::vector<std::int16_t> fields;
    std::int16_t count = 0;
    Require(GetTrgField(ctx, true, fields, count, true));
    // Only a drag step makes the move frame (and loads the carried
    // guidelines): a release with none since the press moves nothing, for
    // the frame still holds the offset of the move before.
    const bool framed = ctx.frmMain.WorkFrameArea.FrameActive() || ov.SelGuideCount > 0;
    if ((count == 0 && ov.SelGuideCount == 0) || !framed) {
        mouse.EditMode = EditMode::Idle;
        return;
    }
    const ReleasedFrame f = ReadFrame(ctx);
    Require(StockUndo(ctx));
    if (count > 0) Require(MoveField(ctx, fields, f.moveX, f.moveY));
    if (ov.SelGuideCount > 0) {
        Require(MoveGuideline(ctx, Vb::ToInt32(static_cast<std::int64_t>(ov.absorbWork.CurX) - mouse.MouseDownX),
                              Vb::ToInt32(static_cast<std::int64_t>(ov.absorbWork.CurY) - mouse.MouseDownY)));
    }
    ctx.editor.LayoutModified = true;
    RefreshMenusAndTools(ctx);
    mouse.EditMode = EditMode::Idle;
}

// Resizes the hovered field to the resize frame.
void ReleaseResize(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t shift) {
    MouseFacts& mouse = ctx.editor.mouse;
    if (NotMoved(mouse, x, y) || !ctx.frmMain.WorkFrameArea.FrameActive()) {
        mouse.EditMode = EditMode::Idle;
        return;
    }
    const ReleasedFrame f = ReadFrame(ctx);
    Require(StockUndo(ctx));
    Require(ResizeField(ctx, {mouse.HoverFieldIndex}, f.Left(), f.Top(), f.width, f.height,
                        mouse.HoverFieldHandle, shift));
    ctx.editor.LayoutModified = true;
    RefreshMenusAndTools(ctx);
    mouse.EditMode = EditMode::Idle;
}

void ReleaseField(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t shift) {
    switch (ctx.editor.mouse.EditMode) {
        case EditMode::RubberBand: ReleaseBand(ctx, shift); return;
        case EditMode::NewLine: ReleaseNewLine(ctx, x, y, shift); return;
        case EditMode::NewString:
        case EditMode::NewImage:
        case EditMode::NewRectangle:
        case EditMode::NewCircle:
        case EditMode::NewStamp: ReleaseNewField(ctx, x, y, shift); return;
        case EditMode::Move: ReleaseMove(ctx, x, y); return;
        case EditMode::Resize: ReleaseResize(ctx, x, y, shift); return;
        case EditMode::Idle:
        case EditMode::Magnifier: return;
    }
}

// The vague area: moved, resized or drawn. No undo level (the undo store
// keeps fields and guidelines only).
void ReleaseVague(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t shift) {
    MouseFacts& mouse = ctx.editor.mouse;
    const WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
    // The frame is this gesture's own only while it is shown: every release
    // hides it, and a drag cancelled before its frame forgets the press.
    const bool ownFrame = frame.Visible() && frame.FrameActive() && mouse.PressPending;
    // Every vague-area gesture ends idle; the new area is made while the
    // mode still says what it is.
    struct EndsIdle {
        MouseFacts& mouse;
        ~EndsIdle() { mouse.VagueEditMode = VagueEditMode::Idle; }
    } endsIdle{mouse};
    switch (mouse.VagueEditMode) {
        case VagueEditMode::Move: {
            if (NotMoved(mouse, x, y) || !ownFrame) return;
            std::vector<std::int16_t> areas;
            std::int16_t count = 0;
            Require(GetTrgVagueArea(ctx, true, areas, count, false));
            if (count == 0) return;
            const ReleasedFrame f = ReadFrame(ctx);
            Require(MoveVague(ctx, areas, f.moveX, f.moveY));
            Require(ChangeVagueSelectMode(ctx, 0, true));
            ctx.editor.LayoutModified = true;
            RefreshMenusAndTools(ctx);
            return;
        }
        case VagueEditMode::Resize: {
            if (NotMoved(mouse, x, y) || !ownFrame) return;
            const ReleasedFrame f = ReadFrame(ctx);
            Require(ResizeVagueArea(ctx, {mouse.HoverVagueIndex}, f.Left(), f.Top(), f.width, f.height,
                                    mouse.HoverVagueHandle, shift));
            Require(ChangeVagueSelectMode(ctx, 0, true));
            ctx.editor.LayoutModified = true;
            RefreshMenusAndTools(ctx);
            return;
        }
        case VagueEditMode::NewArea: {
            // EditMode keeps the band mode the press set, so the next press
            // skips the field hit tests.
            if (NotMoved(mouse, x, y) || !ownFrame) return;
            const ReleasedFrame f = ReadFrame(ctx);
            Require(MakeVagueArea(ctx, f.Left(), f.Top(), f.Right(), f.Bottom(), shift));
            return;
        }
        case VagueEditMode::Idle: return;
    }
}

// Ends every gesture, whatever happened before: the new-vague-area tool up,
// the drag frame and the guideline frames away, the press forgotten.
void EndGesture(EditorContext& ctx) {
    ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::NewVagueArea).SetState(0);
    WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
    if (frame.FrameActive()) {
        frame.ClearFrame();
        frame.ZOrder(1);
        frame.SetVisible(false);
        frame.SetFrameActive(false);
    }
    OverlayState& ov = ctx.overlays;
    auto& guideFrames = ctx.frmMain.GuidelineWorkFrame;
    for (std::int16_t i = 1; i < guideFrames.Size(); ++i) {
        if (guideFrames.Exists(i)) guideFrames.Unload(i);
    }
    if (guideFrames.Exists(0)) guideFrames[0].SetVisible(false);
    ov.SelGuideList.clear();
    ov.SelGuideCount = 0;
    ctx.editor.mouse.ForgetPress();
    frame.SetVisible(false);
}

// After a failed release the selection, move and resize gestures end as
// well, so the next press starts from the idle state; a drawing tool stays
// down.
void AbandonGesture(MouseFacts& mouse) {
    switch (mouse.EditMode) {
        case EditMode::RubberBand:
        case EditMode::Move:
        case EditMode::Resize: mouse.EditMode = EditMode::Idle; break;
        case EditMode::Idle:
        case EditMode::NewString:
        case EditMode::NewImage:
        case EditMode::NewLine:
        case EditMode::NewRectangle:
        case EditMode::NewCircle:
        case EditMode::NewStamp:
        case EditMode::Magnifier: break;
    }
    mouse.VagueEditMode = VagueEditMode::Idle;
}

}  // namespace

bool MouseUpWorkArea(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t shift) {
    const bool applied = Guarded(ctx, "MouseUpWorkArea", [&] {
        if (ctx.editor.mouse.VagueEditMode == VagueEditMode::Idle) ReleaseField(ctx, x, y, shift);
        ReleaseVague(ctx, x, y, shift);
    });
    // The gesture ends also after a failure, so no frame stays shown and no
    // guideline frame stays loaded for the next drag to trip over.
    const bool ended = Guarded(ctx, "MouseUpWorkArea", [&] {
        if (!applied) AbandonGesture(ctx.editor.mouse);
        EndGesture(ctx);
    });
    return applied && ended;
}
