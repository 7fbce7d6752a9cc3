#include "properties/Applicability.h"

#include "common/ToolCatalogue.h"
#include "fakes/TestContext.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using Kind = std::optional<std::int32_t>;
constexpr std::int32_t S = 0, I = 1, L = 2, R = 3, C = 4, St = 5;

// The slots each kind has, as the tools of the other properties rely on
// them: every kind has the field type, composition, size, origin and
// position slots; the rest by kind.
QSet<int> SlotsOf(std::int32_t kind) {
    QSet<int> has{0, 4, 12, 15, 16, 17, 22};
    switch (kind) {
        case S: has += {1, 3, 5, 7, 8, 9, 10, 11, 13, 14, 18, 19, 21}; break;
        case I: has += {5, 6, 19, 20}; break;
        case L: has += {2, 13, 14}; break;
        case R:
        case C: has += {13, 14}; break;
        case St:
            has += {5, 19};
            for (int s = 23; s <= 34; ++s) has += s;
            break;
        default: break;
    }
    return has;
}

QSet<int> On(const PropApplicableRow& row) {
    QSet<int> on;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i]) on += static_cast<int>(i);
    }
    return on;
}

class ApplicabilityTest : public ::testing::Test {
protected:
    QSet<int> Enabled(const std::vector<Kind>& kinds) {
        PropApplicableRow enabled;
        enabled.fill(true);
        EXPECT_TRUE(GetCtlProp(t.ctx, kinds, enabled));
        return On(enabled);
    }

    // Loads one field element per kind given and lists them.
    std::vector<std::int16_t> Fields(std::initializer_list<std::int32_t> kinds) {
        std::vector<std::int16_t> list;
        for (const std::int32_t kind : kinds) {
            const auto n = static_cast<std::int16_t>(++last_);
            t.ctx.frmMain.LayoutField.Load(n).FieldKind = kind;
            list.push_back(n);
        }
        return list;
    }

    std::uint8_t Condition(std::initializer_list<std::int32_t> kinds, std::uint8_t start = 99) {
        std::uint8_t cond = start;
        EXPECT_TRUE(GetAttrCondition(t.ctx, Fields(kinds), cond));
        return cond;
    }

    TestContext t;
    int last_ = 0;
};

TEST_F(ApplicabilityTest, EachKindAloneHasItsSlots) {
    for (std::int32_t kind = S; kind <= St; ++kind) {
        EXPECT_EQ(Enabled({kind}), SlotsOf(kind)) << "kind " << kind;
        // Several fields of one kind are the same as one.
        EXPECT_EQ(Enabled({kind, kind, kind}), SlotsOf(kind)) << "kind " << kind;
    }
    // The rectangle and circle rows are equal; slots 9 and 30 follow strings and stamps.
    EXPECT_EQ(t.ctx.properties.PropApplicable[R], t.ctx.properties.PropApplicable[C]);
}

TEST_F(ApplicabilityTest, EveryMixHasTheSlotsCommonToItsKinds) {
    for (int mask = 1; mask < (1 << 6); ++mask) {
        std::vector<Kind> kinds;
        QSet<int> expected;
        bool first = true;
        for (std::int32_t kind = S; kind <= St; ++kind) {
            if ((mask & (1 << kind)) == 0) continue;
            kinds.push_back(kind);
            expected = first ? SlotsOf(kind) : expected.intersect(SlotsOf(kind));
            first = false;
        }
        EXPECT_EQ(Enabled(kinds), expected) << "mask " << mask;
    }
    // A string field and a stamp: field type, composition, field name,
    // height, origin, X, Y, rotation, width.
    EXPECT_EQ(Enabled({S, St}), QSet<int>({0, 4, 5, 12, 15, 16, 17, 19, 22}));
    EXPECT_EQ(Enabled({R, C}), QSet<int>({0, 4, 12, 13, 14, 15, 16, 17, 22}));
}

TEST_F(ApplicabilityTest, NothingSelectedTurnsEverySlotOff) {
    EXPECT_TRUE(Enabled({std::nullopt}).isEmpty());
    // A list without any kind is no selection either (it used to enable every tool).
    EXPECT_TRUE(Enabled({}).isEmpty());
    EXPECT_TRUE(Enabled({std::nullopt, std::nullopt}).isEmpty());
    // A null among kinds is skipped.
    EXPECT_EQ(Enabled({std::nullopt, L}), SlotsOf(L));
}

TEST_F(ApplicabilityTest, AKindOutsideTheTableIsAnUnexpectedError) {
    PropApplicableRow enabled{};
    EXPECT_FALSE(GetCtlProp(t.ctx, {S, 6}, enabled));
    EXPECT_FALSE(GetCtlProp(t.ctx, {-1}, enabled));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>({301, 301}));
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" GetCtlProp"));
}

TEST_F(ApplicabilityTest, TheSlotsNameTheirToolsOfTheCatalogue) {
    int governed = 0;
    for (const ApplicabilitySlot& slot : ApplicabilityTable()) {
        for (const QString* tool : slot.tools) {
            EXPECT_NE(FindCatalogueTool(*tool), nullptr) << qPrintable(*tool);
            ++governed;
        }
    }
    EXPECT_EQ(governed, 38);  // slots 1 and 8 govern three tools, slot 2 two, 9 and 30 none
    for (const ToolCacheEntry& entry : ToolCacheTable()) {
        for (const QString* tool : entry.tools) EXPECT_NE(FindCatalogueTool(*tool), nullptr) << qPrintable(*tool);
        EXPECT_EQ(entry.tools.empty(), entry.entry == 2 || entry.entry == 13) << entry.entry;
    }
}

TEST_F(ApplicabilityTest, AttrConditionCondensesTheKinds) {
    struct Case {
        std::initializer_list<std::int32_t> kinds;
        std::uint8_t cond;
    };
    const Case cases[] = {
        {{S}, 0},          {{I, I}, 1},       {{L}, 2},           {{R}, 3},
        {{C}, 4},          {{St}, 5},         {{S, I}, 10},       {{S, I, L, R, C, St}, 10},
        {{I, C, S}, 10},   {{S, L}, 11},      {{S, R, St}, 11},   {{I, C}, 12},
        {{I, C, St}, 12},  {{R, C}, 13},      {{L, R, St}, 13},   {{St, L}, 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Condition(c.kinds), c.cond) << "first kind " << *c.kinds.begin();
    }
    // No field, or no field of a known kind: the code stays as the caller set it.
    EXPECT_EQ(Condition({}, 77), 77);
    EXPECT_EQ(Condition({9}, 77), 77);
    EXPECT_EQ(Condition({9, L}), 2);
}

TEST_F(ApplicabilityTest, AttrConditionOfAFieldWithoutElementIsAnUnexpectedError) {
    std::uint8_t cond = 0;
    EXPECT_FALSE(GetAttrCondition(t.ctx, {150}, cond));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" GetAttrCondition"));
}

TEST_F(ApplicabilityTest, WidthAndHeightLimitsByCondition) {
    struct Case {
        std::uint8_t cond;
        double widthMin, widthMax, heightMin, heightMax;
    };
    // The start-up limits: strings 597 x 104, images 250 x 250; the callers pass 32767.
    const Case cases[] = {
        {0, 1, 597, 1, 104},       {11, 1, 597, 1, 104},     {1, 1, 250, 1, 250},
        {12, 1, 250, 1, 250},      {10, 1, 250, 1, 104},     {2, 0, 32767, 0, 32767},
        {3, 1, 32767, 1, 32767},   {4, 1, 32767, 1, 32767},  {5, 1, 32767, 1, 32767},
        {13, 1, 32767, 1, 32767},  {99, 1, 32767, 1, 32767},
    };
    for (const Case& c : cases) {
        std::optional<double> min = 0.0, max = 32767.0;
        ASSERT_TRUE(SetLimitWidth(t.ctx, c.cond, min, max));
        EXPECT_EQ(min, c.widthMin) << int(c.cond);
        EXPECT_EQ(max, c.widthMax) << int(c.cond);
        min = 0.0;
        max = 32767.0;
        ASSERT_TRUE(SetLimitHeight(t.ctx, c.cond, min, max));
        EXPECT_EQ(min, c.heightMin) << int(c.cond);
        EXPECT_EQ(max, c.heightMax) << int(c.cond);
    }
    // Equal maxima: the string maximum.
    t.ctx.editor.ImageFieldMaxSize = {597, 104};
    std::optional<double> min, max = 32767.0;
    ASSERT_TRUE(SetLimitWidth(t.ctx, 10, min, max));
    EXPECT_EQ(max, 597);
}

}  // namespace
