#pragma once

#include <cstdint>

struct EditorContext;

// The main window's handlers of the work area, its field and vague-area
// elements, its pan window and the rulers: each turns the event into a call of the
// mouse state machine, the key procedures or the view procedures. Event
// points of the work area are twips of its client; those of an element are
// pixels of the element. Both become display pixels (from the displayed
// image's top-left corner) with the display offset read anew at each event.

// Connects the handlers to the work area's events, to every field and
// vague-area element, present and future, and to the rulers' clicks.
void ConnectWorkAreaEvents(EditorContext& ctx);
// Takes them away again (the window closes).
void DisconnectWorkAreaEvents(EditorContext& ctx);

void ledWorkArea_MouseDown(EditorContext& ctx, std::int16_t button, std::int16_t shift, float x, float y);
void ledWorkArea_MouseMove(EditorContext& ctx, std::int16_t button, std::int16_t shift, float x, float y);
void ledWorkArea_MouseUp(EditorContext& ctx, std::int16_t button, std::int16_t shift, float x, float y);
void ledWorkArea_KeyDown(EditorContext& ctx, std::int16_t keyCode, std::int16_t shift);
void ledWorkArea_KeyUp(EditorContext& ctx, std::int16_t keyCode, std::int16_t shift);
void ledWorkArea_BeginScroll(EditorContext& ctx);
void MarkScrollStarted(EditorContext& ctx);
void ledWorkArea_PaintNotification(EditorContext& ctx);
void ledWorkArea_EndScroll(EditorContext& ctx);
void ledWorkArea_PanWin(EditorContext& ctx, std::int32_t flag);

// The field elements' events (the vague-area element raises the same mouse
// and delete events, with `vague` set).
void Element_MouseDown(EditorContext& ctx, bool vague, std::int16_t index, std::int16_t button,
                       std::int16_t shift, float x, float y);
void Element_MouseMove(EditorContext& ctx, bool vague, std::int16_t index, std::int16_t button, float x,
                       float y, std::int16_t shift);
void Element_MouseUp(EditorContext& ctx, bool vague, std::int16_t index, std::int16_t button,
                     std::int16_t shift, float x, float y);
void LayoutField_KeyDownCursor(EditorContext& ctx, std::int16_t keyCode);
void LayoutField_ChangeShift(EditorContext& ctx, std::int16_t shift);
void Element_Delete(EditorContext& ctx);

// A click on either ruler gives the keyboard focus back to the work area,
// so the arrow, Delete and Shift keys reach it again.
void RulerX_Click(EditorContext& ctx);
void RulerY_Click(EditorContext& ctx);
