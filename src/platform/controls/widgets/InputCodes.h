#pragma once

#include <Qt>

#include <cstdint>

// The codes the controls' events carry: virtual key codes, the shift mask
// (1 Shift, 2 Ctrl, 4 Alt) and the button mask (1 left, 2 right, 4 middle).

// The virtual key code of a Qt key; 0 for a key without one.
std::int16_t VirtualKeyCode(int qtKey);

std::int16_t ShiftMaskOf(Qt::KeyboardModifiers modifiers);

std::int16_t ButtonMaskOf(Qt::MouseButtons buttons);
