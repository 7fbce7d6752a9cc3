/*
 * Turns Qt's keys, modifiers and mouse buttons into the numbers the controls' events carry, and
 * pointer codes into Qt cursor shapes. The functions keep no state and can be called in any order.
 * A key is looked up in the table first and then tried against the ranges of characters and
 * function keys.
 */
#include "platform/controls/widgets/InputCodes.h"

#include <array>
#include <utility>

namespace {

// Keys whose code is not their character.
constexpr std::array<std::pair<int, std::int16_t>, 28> kKeys{{
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},       {Qt::Key_Return, 13},  {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},     {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},     {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},  {Qt::Key_Escape, 27},   {Qt::Key_Space, 32},   {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},  {Qt::Key_End, 35},      {Qt::Key_Home, 36},    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},        {Qt::Key_Right, 39},    {Qt::Key_Down, 40},    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},    {Qt::Key_Plus, 107},    {Qt::Key_Minus, 109},  {Qt::Key_Asterisk, 106},
    {Qt::Key_Slash, 111},    {Qt::Key_Period, 190},  {Qt::Key_Comma, 188},  {Qt::Key_Menu, 93},
}};

}  // namespace

std::int16_t VirtualKeyCode(int qtKey) {
    for (const auto& [key, code] : kKeys) {
        if (key == qtKey) return code;
    }
    // Qt numbers these keys by their ASCII characters, capitals for the letters, so Key_A gives 65
    // with or without Shift.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
        return static_cast<std::int16_t>(qtKey);  // the character's own code
    }
    // F5 gives 112 + 4 = 116; F13 and above fall through to 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return static_cast<std::int16_t>(112 + (qtKey - Qt::Key_F1));
    }
    return 0;
}

// The bits add up: Shift with Ctrl gives 1 | 2 = 3.
std::int16_t ShiftMaskOf(Qt::KeyboardModifiers modifiers) {
    std::int16_t mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= 1;
    if (modifiers & Qt::ControlModifier) mask |= 2;
    if (modifiers & Qt::AltModifier) mask |= 4;
    return mask;
}

// Takes a single button as well as a set of held ones; left and right together give 3.
std::int16_t ButtonMaskOf(Qt::MouseButtons buttons) {
    std::int16_t mask = 0;
    if (buttons & Qt::LeftButton) mask |= 1;
    if (buttons & Qt::RightButton) mask |= 2;
    if (buttons & Qt::MiddleButton) mask |= 4;
    return mask;
}

Qt::CursorShape CursorShapeOf(std::int16_t mousePointer) {
    switch (mousePointer) {
        case 2: return Qt::CrossCursor;
        case 6: return Qt::SizeBDiagCursor;
        case 7: return Qt::SizeVerCursor;
        case 8: return Qt::SizeFDiagCursor;
        case 9: return Qt::SizeHorCursor;
        case 15: return Qt::SizeAllCursor;
        default: return Qt::ArrowCursor;
    }
}
