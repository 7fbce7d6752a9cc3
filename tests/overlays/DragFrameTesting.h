#pragma once

#include "context/EditorContext.h"
#include "fakes/FrameRecorder.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"

#include <gtest/gtest.h>

// A rectangle in display pixels.
struct PxRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PxRect&) const = default;
};

inline void PrintTo(const PxRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
}

// An A4 layout at 200 dpi and 100 % (794 x 1123 display pixels) whose image
// is scrolled to (-40, -12) in the work area, and a recorder on the drag
// frame. Fields and vague areas get show rectangles of the test's choice.
class DragFrameTest : public ::testing::Test {
protected:
    DragFrameTest() : recorder(t.ctx.frmMain.WorkFrameArea) {
        SetUpWorkArea(t);
        Area().ImageDisplayLeft = -40;
        Area().ImageDisplayTop = -12;
    }

    ImagingControlModel& Area() { return t.ctx.frmMain.ledWorkArea; }
    WorkFrameAreaModel& Frame() { return t.ctx.frmMain.WorkFrameArea; }
    OverlayState& Overlays() { return t.ctx.overlays; }
    DragFrameState& Drag() { return t.ctx.overlays.dragFrames; }

    void MouseDown(int x, int y) {
        t.ctx.editor.mouse.MouseDownX = x;
        t.ctx.editor.mouse.MouseDownY = y;
    }

    // A field of `kind` whose show rectangle is the given one.
    std::int16_t Field(PxRect show, bool selected = true, std::int32_t kind = FieldKindCode::Rectangle) {
        const std::int16_t n = AddField(t, kind, 10, 10, 20, 20);
        FieldSlot& s = FieldSlotAt(t.ctx, n);
        s.ShowLeft = show.left;
        s.ShowTop = show.top;
        s.ShowWidth = show.width;
        s.ShowHeight = show.height;
        s.Selected = selected;
        return n;
    }

    // A guideline whose ScreenPos is `screenPos` display pixels.
    std::int16_t Guideline(std::int32_t direction, std::int32_t screenPos, bool selected = false) {
        const std::int16_t slot = AddGuideline(t, direction, 10);
        GuidelineInfo& g = GuidelineAt(t.ctx, slot);
        g.ScreenPos = screenPos;
        g.Selected = selected;
        return slot;
    }

    // Where the frame lies, in display pixels.
    PxRect Placed() {
        return PxRect{static_cast<int>(Frame().Left() / 15 - Area().ImageDisplayLeft),
                      static_cast<int>(Frame().Top() / 15 - Area().ImageDisplayTop),
                      static_cast<int>(Frame().Width() / 15), static_cast<int>(Frame().Height() / 15)};
    }

    TestContext t;
    FrameRecorder recorder;
};
