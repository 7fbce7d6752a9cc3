#pragma once

// A work area as the editor has it (an A4 page at 200 dpi, 100 %, 794 x
// 1123 display pixels in an 800 x 600 client) driven by the mouse state
// machine against the real field engine, guidelines, vague area and drag
// frames.

#include "common/FieldKind.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "editor/WorkAreaMouse.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"
#include "overlays/VagueArea.h"
#include "platform/controls/CursorCodes.h"

#include <gtest/gtest.h>

struct Px {
    std::int32_t x = 0, y = 0;
};

class WorkAreaMouseTest : public ::testing::Test {
protected:
    WorkAreaMouseTest() { SetUpWorkArea(t); }

    MouseFacts& Mouse() { return t.ctx.editor.mouse; }
    FieldSlot& Slot(std::int16_t n) { return t.ctx.fields.FieldTable.at(static_cast<std::size_t>(n)); }
    FieldSlot& VagueSlot() { return t.ctx.overlays.VagueAreaTable.at(0); }
    std::int16_t Cursor() const { return t.ctx.frmMain.ledWorkArea.MousePointer; }
    Tool& ToolNamed(const QString& id) { return t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id); }
    std::int16_t UndoLevel() const { return t.ctx.fields.undo.UndoLevel; }

    // The centre of a field's show rectangle, and of one of its handle zones.
    Px Centre(std::int16_t n) {
        const FieldSlot& s = Slot(n);
        return {s.ShowLeft + s.ShowWidth / 2, s.ShowTop + s.ShowHeight / 2};
    }
    static Px ZoneCentre(const HandleZoneSet& zones, int code) {
        const HandleZone& z = zones[code];
        EXPECT_TRUE(z.Present()) << "handle " << code;
        if (!z.Present()) return {};
        return {(*z.Left + *z.Right) / 2, (*z.Top + *z.Bottom) / 2};
    }
    Px Handle(std::int16_t n, int code) {
        return ZoneCentre(Mouse().FieldHandleZones.at(static_cast<std::size_t>(n)), code);
    }
    Px VagueHandle(int code) { return ZoneCentre(Mouse().VagueHandleZones.at(0), code); }

    void Select(std::int16_t n) { ASSERT_TRUE(ChangeSelectMode(t.ctx, n, true)); }
    std::vector<std::int16_t> SelectedFields() {
        std::vector<std::int16_t> list;
        std::int16_t count = 0;
        EXPECT_TRUE(GetTrgField(t.ctx, true, list, count, false));
        return list;
    }
    bool GuideSelected(std::int16_t slot) { return GuidelineAt(t.ctx, slot).Selected; }

    // One event each, as the main window hands them on.
    void Hover(Px p) { ASSERT_TRUE(MouseMoveWorkArea(t.ctx, p.x, p.y, 0, 0, false)); }
    void Press(Px p, std::int16_t shift = 0) { ASSERT_TRUE(MouseDownWorkArea(t.ctx, shift, p.x, p.y)); }
    void Drag(Px p, std::int16_t shift = 0) { ASSERT_TRUE(MouseMoveWorkArea(t.ctx, p.x, p.y, 1, shift, false)); }
    void Release(Px p, std::int16_t shift = 0) { ASSERT_TRUE(MouseUpWorkArea(t.ctx, p.x, p.y, shift)); }

    // Hover, press, two drag steps and the release.
    void Gesture(Px from, Px to, std::int16_t shift = 0) {
        Hover(from);
        Press(from, shift);
        Drag({(from.x + to.x) / 2, (from.y + to.y) / 2}, shift);
        Drag(to, shift);
        Release(to, shift);
    }

    // A new-field tool pressed, as the toolbar dispatch leaves it.
    void ToolDown(const QString& id, EditMode mode) {
        ToolNamed(id).SetState(1);
        Mouse().EditMode = mode;
    }

    // A vague area of the given rectangle in display pixels.
    void AddVagueArea(Px a, Px b) {
        ASSERT_TRUE(MakeVagueArea(t.ctx, a.x, a.y, b.x, b.y, 0));
        ASSERT_TRUE(VagueSlot().Used());
        ASSERT_TRUE(ClrSelected(t.ctx, true));
    }

    TestContext t;
};
