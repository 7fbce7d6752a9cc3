#pragma once

#include "common/CoordinateConversion.h"
#include "context/ToolValues.h"
#include "editor/MenuRefresh.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "properties/PropToolCache.h"
#include "properties/ToolProtocol.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <vector>

// The property tools on a layout: an A4 page at 200 dpi and 100 %, the
// toolbar of the design layout, fields added with AddField and selected the
// way a click selects them (the tools refreshed after).
class PropertyToolFixture : public ::testing::Test {
protected:
    PropertyToolFixture() { SetUpWorkArea(t); }

    using List = std::vector<std::int16_t>;

    std::int16_t Add(std::int32_t kind, std::int32_t x = 20, std::int32_t y = 30, std::int32_t w = 40,
                     std::int32_t h = 20, std::int32_t origin = 0) {
        return AddField(t, kind, x, y, w, h, origin);
    }

    LayoutFieldModel& E(std::int16_t n) { return t.ctx.frmMain.LayoutField[n]; }
    Tool& T(const QString& id) { return t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id); }
    const QString& Text(const QString& id) { return ToolText(t.ctx, id); }
    std::optional<PropToolValue>& Entry(std::int16_t entry) { return PropToolCacheAt(t.ctx, entry); }

    // Makes exactly `fields` the selection and refreshes the tools.
    void Select(const List& fields) {
        ASSERT_TRUE(ClrSelected(t.ctx, false));
        for (const std::int16_t n : fields) ASSERT_TRUE(ChangeSelectMode(t.ctx, n, true));
        ASSERT_TRUE(CtlToolBar(t.ctx));
    }

    // The selected fields in z-order, as the commands list them.
    List Selected() {
        List list;
        std::int16_t count = 0;
        EXPECT_TRUE(GetTrgField(t.ctx, true, list, count, true));
        return list;
    }

    // What the user types into a box or combo (refused when it is disabled).
    void Type(const QString& id, const QString& text) {
        ASSERT_TRUE(T(id).Enabled()) << qPrintable(id);
        t.ctx.frmMain.SSActiveToolBars1.UserEditText(id, text);
    }

    // A field's place in whole millimetres from the image's top-left corner
    // (a line: start and end point).
    struct Mm {
        std::int32_t x, y, w, h;
        bool operator==(const Mm&) const = default;
        friend void PrintTo(const Mm& m, std::ostream* os) {
            *os << "(" << m.x << ", " << m.y << ", " << m.w << ", " << m.h << ")";
        }
    };
    Mm Place(std::int16_t n) {
        std::vector<FieldShowPos> pos;
        std::int16_t count = 0;
        EXPECT_TRUE(GetShowPos(t.ctx, {n}, pos, count));
        const FieldShowPos& p = pos.at(0);
        return Mm{static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y),
                  static_cast<std::int32_t>(p.width), static_cast<std::int32_t>(p.height)};
    }

    std::vector<std::int32_t> Messages() { return t.messages->Numbers(); }

    TestContext t;
};

// An entry of the tool cache holding a number.
inline std::optional<PropToolValue> Number(double value) { return PropToolValue{value}; }
