// The drag steps and the hover of the work-area mouse.

#include "editor/WorkAreaMouse.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "editor/MouseCapture.h"
#include "editor/NewFieldTools.h"
#include "editor/PointerDisplay.h"
#include "editor/WorkAreaCursor.h"
#include "editor/WorkAreaMouseShared.h"
#include "fields/FieldTable.h"
#include "overlays/MoveFrame.h"
#include "overlays/SelectResizeFrame.h"
#include "overlays/VagueFrames.h"

namespace {

bool BeyondImage(const EditorContext& ctx, std::int32_t x, std::int32_t y) {
    return x > ctx.overlays.ViewImageWidth || y > ctx.overlays.ViewImageHeight;
}

// A drag step of the vague area (moved or resized). False when the step
// cancelled the gesture before its frame existed.
bool VagueAreaStep(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t shift, bool force) {
    MouseFacts& mouse = ctx.editor.mouse;
    WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
    switch (mouse.VagueEditMode) {
        case VagueEditMode::Move:
            if (frame.FrameActive() || ctx.overlays.SelGuideCount > 0) {
                Require(MoveMoveFrame2(ctx, x, y));
            } else {
                Require(MakeMoveFrame2(ctx));
            }
            return true;
        case VagueEditMode::Resize:
            if (frame.Visible()) {
                Require(ResizeResizeFrame2(ctx, mouse.HoverVagueIndex, x, y, mouse.HoverVagueHandle, shift, force));
            } else if (BeyondImage(ctx, x, y)) {
                // Started beyond the image: the press is forgotten, the mode
                // stays, and a later step inside the image makes the frame.
                mouse.ForgetPress();
                return false;
            } else {
                bool made = false;
                Require(MakeResizeFrame2(ctx, mouse.HoverVagueIndex, made));
            }
            return true;
        case VagueEditMode::Idle:
        case VagueEditMode::NewArea: return true;
    }
    return true;
}

// A drag step of the field gestures. False when the step cancelled the
// gesture before its frame existed.
bool FieldStep(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t shift, bool force) {
    MouseFacts& mouse = ctx.editor.mouse;
    WorkFrameAreaModel& frame = ctx.frmMain.WorkFrameArea;
    const EditMode mode = mouse.EditMode;
    switch (mode) {
        case EditMode::RubberBand:
            if (frame.FrameActive()) {
                Require(ResizeSelectFrame(ctx, BandTool::Selection, x, y, false, shift, false));
            } else {
                Require(MakeSelectFrame(ctx));
            }
            return true;
        case EditMode::NewString:
        case EditMode::NewImage:
        case EditMode::NewLine:
        case EditMode::NewRectangle:
        case EditMode::NewCircle:
        case EditMode::NewStamp:
            if (frame.Visible()) {
                Require(ResizeSelectFrame(ctx, static_cast<std::int32_t>(mode), x, y, true, shift, force));
            } else if (BeyondImage(ctx, x, y)) {
                // A new field that starts beyond the image is abandoned.
                Require(SetMakeFieldMode(ctx, QString()));
                mouse.ForgetPress();
                return false;
            } else {
                Require(MakeSelectFrame(ctx));
            }
            return true;
        case EditMode::Move:
            if (ctx.overlays.SelGuideCount > 0 || frame.FrameActive()) {
                Require(MoveMoveFrame(ctx, x, y));
            } else {
                Require(MakeMoveFrame(ctx));
            }
            return true;
        case EditMode::Resize:
            if (frame.FrameActive()) {
                Require(ResizeResizeFrame(ctx, mouse.HoverFieldIndex, x, y, mouse.HoverFieldHandle, shift, force));
            } else {
                bool made = false;
                Require(MakeResizeFrame(ctx, mouse.HoverFieldIndex, made));
            }
            return true;
        case EditMode::Idle:
        case EditMode::Magnifier: return true;
    }
    return true;
}

// One drag step with the left button held. False when it cancelled the
// gesture (the pointer then counts as off the work area).
bool DragStep(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t shift, bool force,
              std::int16_t selectedVague) {
    MouseFacts& mouse = ctx.editor.mouse;
    ctx.frmMain.ToolMenuOpen = false;

    if (mouse.VagueEditMode == VagueEditMode::NewArea) {
        if (ctx.frmMain.WorkFrameArea.Visible()) {
            Require(ResizeSelectFrame(ctx, BandTool::VagueArea, x, y, true, shift, force));
        } else if (BeyondImage(ctx, x, y)) {
            mouse.VagueEditMode = VagueEditMode::Idle;
            mouse.ForgetPress();
            return false;
        } else {
            Require(MakeSelectFrame(ctx));
        }
    }
    // While the vague area is selected no field frame is drawn.
    if (selectedVague > 0) return VagueAreaStep(ctx, x, y, shift, force);
    return FieldStep(ctx, x, y, shift, force);
}

// The hover: the cursor for what a press would do here, and the capture
// that lets the work area see the pointer leave. Gives whether the pointer
// is over the work area's uncovered drawing area.
bool Hover(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t selectedVague) {
    const MouseFacts& mouse = ctx.editor.mouse;
    std::int16_t cursor = CursorCode::Default;
    if (IsNewFieldMode(mouse.EditMode) || mouse.VagueEditMode == VagueEditMode::NewArea) {
        cursor = CursorCode::Cross;
    } else {
        Require(CtlMousePointer2(ctx, x, y, cursor));
        if (selectedVague == 0) Require(CtlMousePointer(ctx, x, y, cursor));
    }
    ctx.frmMain.ledWorkArea.MousePointer = cursor;
    bool inside = false;
    Require(CtlCapture(ctx, x, y, inside));
    return inside;
}

}  // namespace

bool MouseMoveWorkArea(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t button,
                       std::int16_t shift, bool force) {
    return Guarded(ctx, "MouseMoveWorkArea", [&] {
        MouseFacts& mouse = ctx.editor.mouse;
        mouse.LastMove = LastMouseMove{x, y, button};
        if (mouse.EditMode == EditMode::Magnifier) return;

        std::vector<std::int16_t> areas;
        std::int16_t selectedVague = 0;
        Require(GetTrgVagueArea(ctx, true, areas, selectedVague, false));

        bool inside = false;
        if ((button & MouseButton::Left) != 0) {
            // A drag begins only once the pointer has left the press point.
            if (x == mouse.MouseDownX && y == mouse.MouseDownY) return;
            inside = DragStep(ctx, x, y, shift, force, selectedVague);
        } else {
            inside = Hover(ctx, x, y, selectedVague);
        }
        Require(DrawGuideLine(ctx, inside, x, y));
        Require(SetPointInfo(ctx, inside, x, y));
    });
}

bool CheckShift(EditorContext& ctx, std::int16_t shift) {
    return Guarded(ctx, "CheckShift", [&] {
        const MouseFacts& mouse = ctx.editor.mouse;
        switch (mouse.EditMode) {
            case EditMode::NewString:
            case EditMode::NewImage:
            case EditMode::NewLine:
            case EditMode::NewRectangle:
            case EditMode::NewCircle:
            case EditMode::Resize:
                Require(MouseMoveWorkArea(ctx, mouse.LastMove.X, mouse.LastMove.Y, mouse.LastMove.Button, shift, true));
                return;
            // A stamp's frame is square whatever Shift says; a move and a
            // band do not follow Shift.
            case EditMode::Idle:
            case EditMode::RubberBand:
            case EditMode::Move:
            case EditMode::Magnifier:
            case EditMode::NewStamp: return;
        }
    });
}
