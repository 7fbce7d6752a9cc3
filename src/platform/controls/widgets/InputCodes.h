#pragma once

#include <Qt>

#include <cstdint>

// The codes the controls' events carry: virtual key codes, the shift mask
// (1 Shift, 2 Ctrl, 4 Alt) and the button mask (1 left, 2 right, 4 middle).

// The virtual key code of a Qt key; 0 for a key without one.
std::int16_t VirtualKeyCode(int qtKey);

std::int16_t ShiftMaskOf(Qt::KeyboardModifiers modifiers);

std::int16_t ButtonMaskOf(Qt::MouseButtons buttons);

// Which mouse event a control passes on.
enum class MouseKind { Down, Move, Up };

// The cursor a MousePointer code stands for (0 default arrow, 2 cross,
// 6-9 the sizing arrows, 15 the four-way arrow); the arrow for any other.
Qt::CursorShape CursorShapeOf(std::int16_t mousePointer);
