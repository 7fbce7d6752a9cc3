/*
 * Checks that the 39-slot tool cache starts without values, raises SubscriptOutOfRange for an
 * index outside it, and yields its values as numbers through PropToolNumber, which raises
 * TypeMismatch for text that is no number.
 */
#include "properties/PropToolCache.h"

#include "common/Errors.h"
#include "context/ToolValues.h"
#include "fakes/TestContext.h"

#include <gtest/gtest.h>

namespace {

TEST(PropToolCache, EveryEntryStartsEmptyAndOnlyTheThirtyNineExist) {
    TestContext t;
    for (std::int16_t entry = 0; entry < static_cast<std::int16_t>(kPropToolCacheCount); ++entry) {
        EXPECT_FALSE(PropToolCacheAt(t.ctx, entry).has_value()) << entry;
    }
    PropToolCacheAt(t.ctx, PropCacheEntry::StampDateType) = 3.0;
    // The assignment above goes through the accessor's result into the stored slot; StampDateType
    // is the last entry, so its index is 39 - 1 = 38.
    EXPECT_EQ(t.ctx.properties.PropToolCache[38], PropToolValue{3.0});
    for (const std::int16_t outside : {std::int16_t{-1}, std::int16_t{39}}) {
        try {
            PropToolCacheAt(t.ctx, outside);
            ADD_FAILURE() << outside;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, VbError::SubscriptOutOfRange);
        }
    }
}

TEST(PropToolCache, EntriesReadAsNumbers) {
    struct Case {
        std::optional<PropToolValue> value;
        std::optional<double> number;
    };
    // An empty entry stays empty rather than becoming 0, and true becomes -1, not 1.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {12.0, 12.0},
        {10.5, 10.5},
        {true, -1.0},
        {false, 0.0},
        {QStringLiteral("12.5"), 12.5},
    };
    for (const Case& c : cases) EXPECT_EQ(PropToolNumber(c.value), c.number);
    try {
        PropToolNumber(PropToolValue{QStringLiteral("ＭＳ 明朝")});
        ADD_FAILURE();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, VbError::TypeMismatch);
    }
}

}  // namespace
