/*
 * Table-driven checks of the three conversions from Qt input values to 16-bit codes: modifier
 * mask, button mask and key code. Each test loops over its own rows and shares no state with the
 * others, so a new case is just one more row.
 */
#include "platform/controls/widgets/InputCodes.h"

#include <gtest/gtest.h>

namespace {

// Bits add up, so Shift with Alt is 1 + 4 = 5. An unreported modifier must not disturb the rest:
// Keypad with Control stays 2.
TEST(InputCodes, TheShiftMaskHasOneBitPerModifier) {
    const struct {
        Qt::KeyboardModifiers modifiers;
        std::int16_t mask;
    } cases[] = {
        {Qt::NoModifier, 0},
        {Qt::ShiftModifier, 1},
        {Qt::ControlModifier, 2},
        {Qt::AltModifier, 4},
        {Qt::ShiftModifier | Qt::ControlModifier, 3},
        {Qt::ControlModifier | Qt::AltModifier, 6},
        {Qt::ShiftModifier | Qt::AltModifier, 5},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 7},
        // Modifiers the controls do not report.
        {Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier, 0},
        {Qt::KeypadModifier | Qt::ControlModifier, 2},
    };
    for (const auto& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch; the streamed flags tell which row
        // failed.
        EXPECT_EQ(ShiftMaskOf(c.modifiers), c.mask) << c.modifiers.toInt();
    }
}

// Right is 2 and middle 4, so both together give 6. Back and Forward add no higher bits.
TEST(InputCodes, TheButtonMaskHasOneBitPerButton) {
    const struct {
        Qt::MouseButtons buttons;
        std::int16_t mask;
    } cases[] = {
        {Qt::NoButton, 0},
        {Qt::LeftButton, 1},
        {Qt::RightButton, 2},
        {Qt::MiddleButton, 4},
        {Qt::LeftButton | Qt::RightButton, 3},
        {Qt::RightButton | Qt::MiddleButton, 6},
        {Qt::LeftButton | Qt::RightButton | Qt::MiddleButton, 7},
        {Qt::BackButton | Qt::ForwardButton, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ButtonMaskOf(c.buttons), c.mask) << c.buttons.toInt();
    }
}

// Return and Enter share 13, so the code cannot tell them apart. Function keys end at F12 = 123;
// F13 gives 0, just like an unknown key.
TEST(InputCodes, KeysBecomeTheirVirtualKeyCodes) {
    const struct {
        int key;
        std::int16_t code;
    } cases[] = {
        {Qt::Key_A, 65},         {Qt::Key_Z, 90},        {Qt::Key_0, 48},        {Qt::Key_9, 57},
        {Qt::Key_F1, 112},       {Qt::Key_F12, 123},     {Qt::Key_Left, 37},     {Qt::Key_Up, 38},
        {Qt::Key_Right, 39},     {Qt::Key_Down, 40},     {Qt::Key_Delete, 46},   {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13},     {Qt::Key_Escape, 27},   {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},
        {Qt::Key_Alt, 18},       {Qt::Key_F13, 0},       {Qt::Key_unknown, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VirtualKeyCode(c.key), c.code) << c.key;
    }
}

}  // namespace
