/*
 * Turns the mouse, key, scroll and paint events of the work area, its layout fields and its vague
 * areas into calls on the editor's selection, drag and redraw code. ConnectWorkAreaEvents installs
 * the handlers; the mouse handlers convert the event point to display pixels first, so a press on
 * an element and one on the bare work area end in the same MouseDownWorkArea.
 * ctx.frmMain.workAreaEvents carries state from one event to the next: the Shift state last acted
 * on and the scroll and paint flags. BeginScroll must clear those flags before Scroll and the
 * paint set them, because EndScroll decides by them.
 */
#include "mainwindow/WorkAreaEvents.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "editor/BaseImage.h"
#include "editor/Rulers.h"
#include "editor/WorkAreaMouse.h"
#include "fields/FieldNudge.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "mainwindow/EditCommands.h"
#include "mainwindow/ViewCommands.h"
#include "overlays/Guidelines.h"
#include "overlays/VagueArea.h"
#include "platform/controls/Twips.h"
#include "properties/ToolProtocol.h"

namespace {

namespace KeyCode {
// The arrow keys have the consecutive codes 37 to 40 (left, up, right, down), so the key handler
// tests the range from Left to Down and the two between need no names.
inline constexpr std::int16_t Left = 37;
inline constexpr std::int16_t Down = 40;
inline constexpr std::int16_t Delete = 46;
}  // namespace KeyCode

// Tests a single bit of the mask, so Shift still counts when other modifier keys are held with it.
bool ShiftIn(std::int16_t shift) { return (shift & ShiftMask::Shift) != 0; }
bool LeftIn(std::int16_t button) { return (button & MouseButton::Left) != 0; }
bool RightIn(std::int16_t button) { return (button & MouseButton::Right) != 0; }

// An event point as display pixels: the client (or element) position less
// the display offset, each sum taken as a single before the offset goes.
struct DisplayPoint {
    std::int32_t x = 0, y = 0;
};

// Takes x and y in twips. If 15 twips make a pixel, x = 1500 is client pixel 100; with
// ImageDisplayLeft at -40 (the picture scrolled 40 pixels to the left) the result is 100 - (-40) =
// 140.
DisplayPoint FromWorkArea(const EditorContext& ctx, float x, float y) {
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    const float cx = x / kTwipsPerPixelX;
    const float cy = y / kTwipsPerPixelY;
    return {Vb::ToInt32(static_cast<double>(cx - area.ImageDisplayLeft)),
            Vb::ToInt32(static_cast<double>(cy - area.ImageDisplayTop))};
}

// Returns a reference into the control array, so what a caller writes goes to the element itself.
LayoutFieldModel& ElementOf(EditorContext& ctx, bool vague, std::int16_t index) {
    return vague ? ctx.frmMain.VagueArea[index] : ctx.frmMain.LayoutField[index];
}

// Here x and y are pixels inside the element and are not divided; only the element's own position
// is in twips. At 15 twips to the pixel, Left = 3000 and x = 5 give client pixel 205, and with
// ImageDisplayLeft at -40 display pixel 245.
DisplayPoint FromElement(EditorContext& ctx, bool vague, std::int16_t index, float x, float y) {
    const LayoutFieldModel& e = ElementOf(ctx, vague, index);
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    const float cx = e.Left / kTwipsPerPixelX + x;
    const float cy = e.Top / kTwipsPerPixelY + y;
    return {Vb::ToInt32(static_cast<double>(cx - area.ImageDisplayLeft)),
            Vb::ToInt32(static_cast<double>(cy - area.ImageDisplayTop))};
}

// The Shift state the mouse event reports is the live one. When it differs
// from what the key events left (Shift released over another window), the
// drag frame follows it now, as the key-up would have made it.
void FollowLiveShift(EditorContext& ctx, std::int16_t shift) {
    WorkAreaEventFlags& flags = ctx.frmMain.workAreaEvents;
    if (ShiftIn(shift) == flags.ShiftHeld) return;
    Require(CheckShift(ctx, shift));
    // Stored only after CheckShift has succeeded, so after a failure the states still differ and
    // the next mouse move tries again.
    flags.ShiftHeld = ShiftIn(shift);
}

void ShowContextMenu(EditorContext& ctx, float x, float y) {
    ToolbarModel& toolbar = ctx.frmMain.SSActiveToolBars1;
    // A toolbar without the popup tool simply shows no menu; this is not treated as an error.
    if (!toolbar.Tools().Contains(ToolId::mnuPopup)) return;
    toolbar.PopupMenu(ToolId::mnuPopup, x, y);
}

// Whether anything that autoscrolling would carry is selected.
bool AnythingSelected(EditorContext& ctx) {
    std::vector<std::int16_t> fields;
    std::int16_t fieldCount = 0;
    // Both lookups run before the answer is formed, so a failing guideline lookup is raised even
    // when a field is selected.
    Require(GetTrgField(ctx, true, fields, fieldCount, true));
    std::vector<std::int16_t> guides;
    std::int16_t guideCount = 0;
    Require(GetTrgGuideline(ctx, true, guides, guideCount));
    return fieldCount > 0 || guideCount > 0;
}

// Gives the elements of one control array their handlers. The element is not captured: a handler
// gets the index from the event and looks the element up again, with the captured `vague` telling
// which array the index belongs to. The cursor key and Shift handlers go to layout fields only.
template <class Array>
void ConnectElements(EditorContext& ctx, Array& elements, bool vague) {
    const auto connect = [&ctx, vague](LayoutFieldModel& e) {
        FieldControlEvents& ev = e.events;
        ev.MouseDownUserControl = [&ctx, vague](std::int16_t i, std::int16_t b, std::int16_t s, float x, float y) {
            Element_MouseDown(ctx, vague, i, b, s, x, y);
        };
        // The element's move event delivers the Shift state last, unlike its press and release
        // events, so the parameter order differs here on purpose of the signature.
        ev.MouseMoveUserControl = [&ctx, vague](std::int16_t i, std::int16_t b, float x, float y, std::int16_t s) {
            Element_MouseMove(ctx, vague, i, b, x, y, s);
        };
        ev.MouseUpUserControl = [&ctx, vague](std::int16_t i, std::int16_t b, std::int16_t s, float x, float y) {
            Element_MouseUp(ctx, vague, i, b, s, x, y);
        };
        ev.Delete = [&ctx](std::int16_t) { Element_Delete(ctx); };
        if (!vague) {
            ev.KeyDownCursor = [&ctx](std::int16_t, std::int16_t key) { LayoutField_KeyDownCursor(ctx, key); };
            ev.ChangeShift = [&ctx](std::int16_t, std::int16_t shift) { LayoutField_ChangeShift(ctx, shift); };
        }
    };
    elements.ForEachLoaded(connect);
    // Elements loaded later get the handlers too, after whatever else
    // watches the array.
    auto previous = elements.elementLoaded;
    // `previous` and `connect` are captured by value because they are locals and this handler runs
    // after the function has returned. `previous` may be empty, hence the test before the call.
    elements.elementLoaded = [previous, connect](LayoutFieldModel& e) {
        if (previous) previous(e);
        connect(e);
    };
}

}  // namespace

// The handlers keep a reference to ctx, so ctx has to outlive them or DisconnectWorkAreaEvents has
// to run first.
void ConnectWorkAreaEvents(EditorContext& ctx) {
    ImagingControlEvents& ev = ctx.frmMain.ledWorkArea.events;
    ev.MouseDown = [&ctx](std::int16_t b, std::int16_t s, float x, float y) { ledWorkArea_MouseDown(ctx, b, s, x, y); };
    ev.MouseMove = [&ctx](std::int16_t b, std::int16_t s, float x, float y) { ledWorkArea_MouseMove(ctx, b, s, x, y); };
    ev.MouseUp = [&ctx](std::int16_t b, std::int16_t s, float x, float y) { ledWorkArea_MouseUp(ctx, b, s, x, y); };
    // The event hands over the key code by reference, but the handler takes a copy, so the control
    // finds its code unchanged afterwards.
    ev.KeyDown = [&ctx](std::int16_t& key, std::int16_t s) { ledWorkArea_KeyDown(ctx, key, s); };
    ev.KeyUp = [&ctx](std::int16_t& key, std::int16_t s) { ledWorkArea_KeyUp(ctx, key, s); };
    ev.BeginScroll = [&ctx] { ledWorkArea_BeginScroll(ctx); };
    ev.Scroll = [&ctx] { MarkScrollStarted(ctx); };
    ev.PaintNotification = [&ctx](std::int32_t, std::int32_t) { ledWorkArea_PaintNotification(ctx); };
    ev.EndScroll = [&ctx] { ledWorkArea_EndScroll(ctx); };
    ev.PanWin = [&ctx](std::int32_t, std::int32_t flag) { ledWorkArea_PanWin(ctx, flag); };
    ConnectElements(ctx, ctx.frmMain.LayoutField, false);
    ConnectElements(ctx, ctx.frmMain.VagueArea, true);
    ctx.frmMain.RulerX.Click = [&ctx] { RulerX_Click(ctx); };
    ctx.frmMain.RulerY.Click = [&ctx] { RulerY_Click(ctx); };
}

// Replaces whole event sets with empty ones. Clearing elementLoaded also drops the earlier handler
// that ConnectElements had chained into it, and elements loaded from then on get no handlers.
void DisconnectWorkAreaEvents(EditorContext& ctx) {
    ctx.frmMain.ledWorkArea.events = ImagingControlEvents{};
    const auto disconnect = [](LayoutFieldModel& e) { e.events = FieldControlEvents{}; };
    ctx.frmMain.LayoutField.ForEachLoaded(disconnect);
    ctx.frmMain.VagueArea.ForEachLoaded(disconnect);
    ctx.frmMain.LayoutField.elementLoaded = nullptr;
    ctx.frmMain.VagueArea.elementLoaded = nullptr;
    ctx.frmMain.RulerX.Click = nullptr;
    ctx.frmMain.RulerY.Click = nullptr;
}

void ledWorkArea_MouseDown(EditorContext& ctx, std::int16_t button, std::int16_t shift, float x, float y) {
    HandleEvent(ctx, "ledWorkArea_MouseDown", [&] {
        if (!WorkAreaShowsPicture(ctx) || !LeftIn(button)) return;
        // Cleared before the press is passed on, so the flag is down even if MouseDownWorkArea
        // fails.
        ctx.frmMain.ToolMenuOpen = false;
        const DisplayPoint p = FromWorkArea(ctx, x, y);
        Require(MouseDownWorkArea(ctx, shift, p.x, p.y));
    });
}

// There is no button test: moves without a pressed button are passed on too, and MouseMoveWorkArea
// receives the button mask to tell them apart.
void ledWorkArea_MouseMove(EditorContext& ctx, std::int16_t button, std::int16_t shift, float x, float y) {
    HandleEvent(ctx, "ledWorkArea_MouseMove", [&] {
        if (!WorkAreaShowsPicture(ctx)) return;
        const DisplayPoint p = FromWorkArea(ctx, x, y);
        Require(MouseMoveWorkArea(ctx, p.x, p.y, button, shift, false));
        FollowLiveShift(ctx, shift);
    });
}

// Unlike the press and the move, a left release is passed on without asking whether a picture is
// shown, so a press is still followed by its release if the picture has gone in between.
void ledWorkArea_MouseUp(EditorContext& ctx, std::int16_t button, std::int16_t shift, float x, float y) {
    const bool ok = HandleEvent(ctx, "ledWorkArea_MouseUp", [&] {
        if (!LeftIn(button)) return;
        const DisplayPoint p = FromWorkArea(ctx, x, y);
        // Comes before the AutoScroll decision, which therefore goes by the selection as it stands
        // after the release.
        Require(MouseUpWorkArea(ctx, p.x, p.y, shift));
        // The view scrolls by itself to follow the pointer only while
        // nothing is selected that a drag would carry.
        ctx.frmMain.ledWorkArea.AutoScroll = !AnythingSelected(ctx);
    });
    // A release of the right button alone leaves the lambda at its first test and does its work
    // from here on. After a failed handling no menu is shown.
    if (!ok || !RightIn(button)) return;
    MainForm& flags = ctx.frmMain;
    // Raised before the menu is requested, so code that runs while it opens already sees the flag.
    flags.ToolMenuOpen = true;
    try {
        ShowContextMenu(ctx, x, y);
    } catch (...) {
        // A menu that cannot be shown is no failure of the work area.
    }
    // Also reached when showing the menu threw. While MenuHeaderOpen is set the flag stays up; the
    // paint handler keeps to the same condition.
    if (!flags.MenuHeaderOpen) flags.ToolMenuOpen = false;
}

void ledWorkArea_KeyDown(EditorContext& ctx, std::int16_t keyCode, std::int16_t shift) {
    HandleEvent(ctx, "ledWorkArea_KeyDown", [&] {
        // Delete does not end the handler: the Shift step below still runs for the same key press.
        if (keyCode == KeyCode::Delete) mnuFieldDelete_Click(ctx);
        WorkAreaEventFlags& flags = ctx.frmMain.workAreaEvents;
        // A held key repeats its key-down event; the ShiftHeld test lets CheckShift run once per
        // press. The flag is set after the call, so a failed check is repeated at the next
        // key-down.
        if (ShiftIn(shift) && !flags.ShiftHeld) {
            Require(CheckShift(ctx, shift));
            flags.ShiftHeld = true;
        }
        // The selected fields, then the selected guidelines: one undo
        // level for the key, none when it moves nothing.
        if (keyCode >= KeyCode::Left && keyCode <= KeyCode::Down) Require(MoveSelectionByKey(ctx, keyCode));
    });
}

void ledWorkArea_KeyUp(EditorContext& ctx, std::int16_t, std::int16_t shift) {
    HandleEvent(ctx, "ledWorkArea_KeyUp", [&] {
        WorkAreaEventFlags& flags = ctx.frmMain.workAreaEvents;
        // If Shift is still down, another key was released and nothing changes. If ShiftHeld is
        // already false, a mouse move has followed the release before this event.
        if (ShiftIn(shift) || !flags.ShiftHeld) return;
        Require(CheckShift(ctx, shift));
        flags.ShiftHeld = false;
    });
}

// Starts the record of one scroll; flags left over from the scroll before would mislead
// ledWorkArea_EndScroll.
void ledWorkArea_BeginScroll(EditorContext& ctx) {
    WorkAreaEventFlags& flags = ctx.frmMain.workAreaEvents;
    flags.ScrollStarted = false;
    flags.PaintSeen = false;
}

void MarkScrollStarted(EditorContext& ctx) { ctx.frmMain.workAreaEvents.ScrollStarted = true; }

void ledWorkArea_PaintNotification(EditorContext& ctx) {
    HandleEvent(ctx, "ledWorkArea_PaintNotification", [&] {
        WorkAreaEventFlags& flags = ctx.frmMain.workAreaEvents;
        // Cleared first and set again only once the work area is ready, so an earlier paint does
        // not count as one that has placed the elements.
        flags.PaintSeen = false;
        if (!flags.WorkAreaReady) return;
        flags.PaintSeen = true;
        if (!ctx.frmMain.MenuHeaderOpen) ctx.frmMain.ToolMenuOpen = false;

        const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        // Paints at an unchanged offset stop here. With -40 and 0 stored, a paint at -40, 0
        // returns, while one at -55, 0 places fields, vague areas, guidelines and rulers anew.
        if (static_cast<double>(area.ImageDisplayLeft) == flags.LastDisplayLeft &&
            static_cast<double>(area.ImageDisplayTop) == flags.LastDisplayTop) {
            return;
        }
        // Read before the steps below: if the offset changes while they run, the stored values
        // differ from it and the next paint places everything again.
        const std::int32_t left = Vb::ToInt32(static_cast<double>(area.ImageDisplayLeft));
        const std::int32_t top = Vb::ToInt32(static_cast<double>(area.ImageDisplayTop));
        Require(ScrollField(ctx));
        Require(ScrollVagueArea(ctx));
        Require(ScrollGuideline(ctx));
        Require(DrawRuler(ctx));
        // Stored only once everything stands at the new offset, so a failed
        // re-placing is tried again at the next paint.
        flags.LastDisplayLeft = left;
        flags.LastDisplayTop = top;
    });
}

void ledWorkArea_EndScroll(EditorContext& ctx) {
    HandleEvent(ctx, "ledWorkArea_EndScroll", [&] {
        const WorkAreaEventFlags& flags = ctx.frmMain.workAreaEvents;
        // A paint seen during the scroll has already brought the elements to the new offset. Only
        // a scroll that started without such a paint needs the refresh and the forced repaint.
        if (!flags.ScrollStarted || flags.PaintSeen) return;
        Require(RefreshField(ctx));
        ctx.frmMain.ledWorkArea.ForceRepaint();
    });
}

void ledWorkArea_PanWin(EditorContext& ctx, std::int32_t flag) {
    HandleEvent(ctx, "ledWorkArea_PanWin", [&] {
        if (flag != kPanWinClosed) return;
        {
            // The tool must be up before mnuViewThumbnail_Click runs, because that command reads
            // its state: 0 makes it close the thumbnail rather than open it. The inner block ends
            // the write scope before the command starts.
            ToolWriteScope writing(ctx);
            ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Thumbnail).SetState(0);
        }
        mnuViewThumbnail_Click(ctx);
    });
}

// `vague` selects both the array that `index` refers to and the event name given to HandleEvent.
void Element_MouseDown(EditorContext& ctx, bool vague, std::int16_t index, std::int16_t button,
                       std::int16_t shift, float x, float y) {
    HandleEvent(ctx, vague ? "VagueArea_MouseDownUserControl" : "LayoutField_MouseDownUserControl", [&] {
        if (!WorkAreaShowsPicture(ctx) || !LeftIn(button)) return;
        const DisplayPoint p = FromElement(ctx, vague, index, x, y);
        Require(MouseDownWorkArea(ctx, shift, p.x, p.y));
    });
}

void Element_MouseMove(EditorContext& ctx, bool vague, std::int16_t index, std::int16_t button, float x,
                       float y, std::int16_t shift) {
    HandleEvent(ctx, vague ? "VagueArea_MouseMoveUserControl" : "LayoutField_MouseMoveUserControl", [&] {
        if (!WorkAreaShowsPicture(ctx)) return;
        const DisplayPoint p = FromElement(ctx, vague, index, x, y);
        // Runs before the cursor is copied, so the element takes the cursor that holds after this
        // move.
        Require(MouseMoveWorkArea(ctx, p.x, p.y, button, shift, false));
        // Over an element the cursor is the one the work area chose.
        ElementOf(ctx, vague, index).MousePointer = ctx.frmMain.ledWorkArea.MousePointer;
        FollowLiveShift(ctx, shift);
    });
}

void Element_MouseUp(EditorContext& ctx, bool vague, std::int16_t index, std::int16_t button,
                     std::int16_t shift, float x, float y) {
    const bool ok = HandleEvent(ctx, vague ? "VagueArea_MouseUpUserControl" : "LayoutField_MouseUpUserControl", [&] {
        if (!LeftIn(button)) return;
        const DisplayPoint p = FromElement(ctx, vague, index, x, y);
        Require(MouseUpWorkArea(ctx, p.x, p.y, shift));
    });
    // A release without the right button, or one whose handling failed, ends here without a menu.
    if (!ok || !RightIn(button)) return;
    try {
        ShowContextMenu(ctx, x, y);
    } catch (...) {
        // A menu that cannot be shown is no failure of the element.
    }
    ctx.frmMain.ToolMenuOpen = false;
}

// Moves by MoveFieldByKey, whereas an arrow key in the work area itself goes through
// MoveSelectionByKey, which takes the selected guidelines along.
void LayoutField_KeyDownCursor(EditorContext& ctx, std::int16_t keyCode) {
    HandleEvent(ctx, "LayoutField_KeyDownCursor", [&] { Require(MoveFieldByKey(ctx, keyCode)); });
}

void LayoutField_ChangeShift(EditorContext& ctx, std::int16_t shift) {
    HandleEvent(ctx, "LayoutField_ChangeShift", [&] { Require(CheckShift(ctx, shift)); });
}

// Runs the same command as the Delete key in the work area, whichever element raised the event.
void Element_Delete(EditorContext& ctx) { mnuFieldDelete_Click(ctx); }

// Hands the keyboard focus to the work area, so the next keys reach its key handlers.
void RulerX_Click(EditorContext& ctx) { ctx.frmMain.ledWorkArea.SetFocus(); }

void RulerY_Click(EditorContext& ctx) { ctx.frmMain.ledWorkArea.SetFocus(); }
