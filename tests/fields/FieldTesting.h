#pragma once

// What the tests of making, moving, resizing and nudging fields share:
// positions in whole millimetres, a field's snap state, and a fixture over a
// work area set up as the editor has it (an A4 page at 200 dpi, 100 %).

#include "common/CoordinateConversion.h"
#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"

#include <gtest/gtest.h>

#include <ostream>

// A position in whole millimetres from the image's top-left corner (a
// line: start and end point).
struct Mm {
    std::int32_t x, y, w, h;
    bool operator==(const Mm&) const = default;
};

inline void PrintTo(const Mm& m, std::ostream* os) {
    *os << "(" << m.x << ", " << m.y << ", " << m.w << ", " << m.h << ")";
}

// A field's snap state: its AbsorbState and its two guideline links.
struct Snap {
    std::int32_t absorb;
    std::int16_t h, v;
    bool operator==(const Snap&) const = default;
};

inline void PrintTo(const Snap& s, std::ostream* os) {
    *os << "{" << s.absorb << ", H " << s.h << ", V " << s.v << "}";
}

class FieldEngineTest : public ::testing::Test {
protected:
    FieldEngineTest() { SetUpWorkArea(t); }

    FieldSlot& Slot(std::int16_t n) { return t.ctx.fields.FieldTable[static_cast<std::size_t>(n)]; }
    LayoutFieldModel& E(std::int16_t n) { return t.ctx.frmMain.LayoutField[n]; }

    // The drag start: every guideline is a candidate, in ascending Order.
    void AllGuidelinesAreCandidates() {
        AbsorbWork& work = t.ctx.overlays.absorbWork;
        std::int16_t count = 0;
        ASSERT_TRUE(GetTrgGuideline(t.ctx, false, work.GuideList, count));
        work.GuideCount = count;
    }

    void SetSnap(std::int16_t n, Snap s) {
        E(n).AbsorbState = s.absorb;
        Slot(n).HGuideNo = s.h;
        Slot(n).VGuideNo = s.v;
    }
    Snap SnapOf(std::int16_t n) { return Snap{E(n).AbsorbState, Slot(n).HGuideNo, Slot(n).VGuideNo}; }

    Mm Pos(std::int16_t n) {
        std::vector<FieldShowPos> pos;
        std::int16_t count = 0;
        EXPECT_TRUE(GetShowPos(t.ctx, {n}, pos, count));
        const FieldShowPos& p = pos.at(0);
        return Mm{static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y),
                  static_cast<std::int32_t>(p.width), static_cast<std::int32_t>(p.height)};
    }

    TestContext t;
};
